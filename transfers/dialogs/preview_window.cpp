// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#include "transfers/dialogs/preview_window.h"

#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

namespace morvil {

namespace {

// A warm tint that reads on light and dark palettes alike, mixed from the
// palette's own base so the text stays legible.
QColor CutColor(const QPalette& palette) {
  const QColor base = palette.color(QPalette::Base);
  const QColor warn(255, 140, 0);
  return QColor((base.red() * 2 + warn.red()) / 3, (base.green() * 2 + warn.green()) / 3,
                (base.blue() * 2 + warn.blue()) / 3);
}

}  // namespace

TPreviewWindow::TPreviewWindow(QWidget* owner) : QDialog(owner) {
  setObjectName(QStringLiteral("Apercu"));
  setWindowTitle(QStringLiteral("Aperçu"));
  setModal(false);
  Table = new QTableWidget(this);
  Table->setObjectName(QStringLiteral("Table"));
  Table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  Table->setSelectionMode(QAbstractItemView::NoSelection);
  Table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  Legende = new QLabel(this);
  Legende->setObjectName(QStringLiteral("Legende"));
  Legende->setWordWrap(true);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Table);
  layout->addWidget(Legende);
  const QFontMetrics metrics(font());
  resize(metrics.averageCharWidth() * 110, metrics.height() * 20);
}

void TPreviewWindow::Show(const Preview& preview) {
  std::vector<std::size_t> shown;
  for (std::size_t c = 0; c < preview.columns.size(); ++c) {
    if (preview.fed[c]) shown.push_back(c);
  }
  Table->clear();
  Table->setColumnCount(static_cast<int>(shown.size()));
  Table->setRowCount(static_cast<int>(preview.rows.size()));
  QStringList captions;
  for (const std::size_t c : shown) captions.append(QString::fromStdString(preview.columns[c]));
  Table->setHorizontalHeaderLabels(captions);
  QStringList numbers;
  for (const std::int32_t n : preview.numbers) numbers.append(QString::number(n));
  Table->setVerticalHeaderLabels(numbers);
  const QColor cutColor = CutColor(palette());
  bool anyCut = false;
  for (std::size_t r = 0; r < preview.rows.size(); ++r) {
    for (std::size_t k = 0; k < shown.size(); ++k) {
      const Preview::Cell& cell = preview.rows[r][shown[k]];
      auto* item = new QTableWidgetItem(QString::fromStdString(cell.text));
      item->setData(kCutRole, cell.cut);
      if (cell.cut) {
        item->setBackground(cutColor);
        item->setToolTip(QStringLiteral("Valeur coupée à la largeur du champ"));
        anyCut = true;
      }
      Table->setItem(static_cast<int>(r), static_cast<int>(k), item);
    }
  }
  QString legend = QStringLiteral("%1 premières fiches sur %2.")
                       .arg(preview.rows.size())
                       .arg(preview.recordCount);
  if (shown.empty()) legend += QStringLiteral(" Aucun champ n'est affecté.");
  if (anyCut) legend += QStringLiteral(" Les valeurs sur fond coloré seront coupées.");
  Legende->setText(legend);
}

}  // namespace morvil
