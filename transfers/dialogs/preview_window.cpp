// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#include "transfers/dialogs/preview_window.h"

#include "platform/translated.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QScreen>
#include <QScrollBar>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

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

// A value as a cell shows it: a line break of the target (the WinPhone
// address's CR LF, a card's) on a line of its own, any other control a blank,
// since a font has no glyph for it.
QString CellText(const std::string& text) {
  QString shown;
  shown.reserve(static_cast<qsizetype>(text.size()));
  const QString value = QString::fromStdString(text);
  for (qsizetype i = 0; i < value.size(); ++i) {
    const QChar c = value[i];
    if (c == u'\r' || c == u'\n') {
      if (c == u'\r' && i + 1 < value.size() && value[i + 1] == u'\n') ++i;
      shown += u'\n';
    } else if (c.category() == QChar::Other_Control) {
      shown += u' ';
    } else {
      shown += c;
    }
  }
  return shown;
}

}  // namespace

TPreviewWindow::TPreviewWindow(QWidget* owner) : QDialog(owner) {
  setObjectName(QStringLiteral("Apercu"));
  setWindowTitle(QTr("Aperçu"));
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
}

QString PreviewLegend(std::size_t shown, std::int32_t recordCount) {
  if (static_cast<std::int64_t>(shown) >= recordCount) {
    return recordCount == 1 ? QTr("1 fiche.") : QTr("%1 fiches (toutes).").arg(recordCount);
  }
  return QTr("%1 premières fiches sur %2.").arg(shown).arg(recordCount);
}

void TPreviewWindow::FitBeside(const QWidget& dialog) {
  // As wide and tall as the table's cells, within the screen.
  Table->resizeColumnsToContents();
  const int frame = 2 * Table->frameWidth();
  int width = Table->verticalHeader()->width() + frame;
  for (int c = 0; c < Table->columnCount(); ++c) width += Table->columnWidth(c);
  int height = Table->horizontalHeader()->height() + frame;
  for (int r = 0; r < Table->rowCount(); ++r) height += Table->rowHeight(r);
  const QMargins margins = layout()->contentsMargins();
  width += margins.left() + margins.right() + Table->verticalScrollBar()->sizeHint().width();
  // Room for the notes to be read in a few lines rather than a column.
  if (Legende->text().contains(u'\n')) {
    width = std::max(width, Legende->fontMetrics().averageCharWidth() * 70);
  }
  height += margins.top() + margins.bottom() + layout()->spacing() +
            Legende->heightForWidth(width - margins.left() - margins.right()) +
            Table->horizontalScrollBar()->sizeHint().height();
  const QScreen* screen = dialog.screen() ? dialog.screen() : QGuiApplication::primaryScreen();
  const QRect room = screen != nullptr ? screen->availableGeometry() : QRect(0, 0, 1280, 1024);
  QSize size = QSize(width, height).boundedTo(room.size() * 9 / 10);
  // Beside the dialog, on the side with room, so that both stay in view.
  // The window manager's title and borders are not ours to measure before
  // the window is shown: the dialog's own are taken for them.
  const QRect owner = dialog.frameGeometry();
  const int title = std::max(0, owner.height() - dialog.height());
  const int gap = 8;
  QPoint at(owner.right() + gap, owner.top());
  if (at.x() + size.width() > room.right()) at.setX(owner.left() - gap - size.width());
  if (at.x() < room.left()) {
    // Too wide for either side: under the dialog, or over it when there is
    // more room there. A table that loses at most half its height scrolls
    // rather than covers the dialog's last rows; a shorter room would show
    // too little, and the window goes over the dialog's bottom instead.
    const int below = room.bottom() - owner.bottom() - gap - title;
    const int above = owner.top() - room.top() - gap - title;
    if (std::max(below, above) * 2 >= size.height()) {
      size.setHeight(std::min(size.height(), std::max(below, above)));
      at = QPoint(owner.left(), below >= above ? owner.bottom() + gap
                                               : owner.top() - gap - title - size.height());
    } else {
      at = QPoint(owner.left(), owner.bottom() + gap);
      if (at.y() + size.height() > room.bottom()) at.setY(room.bottom() - size.height());
    }
  }
  resize(size);
  const int sides = std::max(0, owner.width() - dialog.width());
  at.setX(std::clamp(at.x(), room.left(),
                     std::max(room.left(), room.right() + 1 - size.width() - sides)));
  at.setY(std::clamp(at.y(), room.top(),
                     std::max(room.top(), room.bottom() + 1 - size.height() - title)));
  move(at);
}

void TPreviewWindow::Show(const Preview& preview) {
  // An assignment changed: the user stays where they were looking.
  const int across = Table->horizontalScrollBar()->value();
  const int down = Table->verticalScrollBar()->value();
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
  bool anyDeleted = false;
  for (std::size_t r = 0; r < preview.numbers.size(); ++r) {
    const bool deleted = r < preview.deleted.size() && preview.deleted[r];
    anyDeleted = anyDeleted || deleted;
    numbers.append(deleted ? QTr("%1 (supprimée)").arg(preview.numbers[r])
                           : QString::number(preview.numbers[r]));
  }
  Table->setVerticalHeaderLabels(numbers);
  const QColor cutColor = CutColor(palette());
  bool anyCut = false;
  for (std::size_t r = 0; r < preview.rows.size(); ++r) {
    for (std::size_t k = 0; k < shown.size(); ++k) {
      const Preview::Cell& cell = preview.rows[r][shown[k]];
      auto* item = new QTableWidgetItem(CellText(cell.text));
      item->setData(kCutRole, cell.cut);
      const bool deleted = r < preview.deleted.size() && preview.deleted[r];
      item->setData(kDeletedRole, deleted);
      if (deleted) {
        QFont italic = item->font();
        italic.setItalic(true);
        item->setFont(italic);
        item->setForeground(palette().color(QPalette::Disabled, QPalette::Text));
      }
      if (cell.cut) {
        item->setBackground(cutColor);
        item->setToolTip(QTr("Valeur coupée à la largeur du champ"));
        anyCut = true;
      }
      Table->setItem(static_cast<int>(r), static_cast<int>(k), item);
    }
  }
  // Records not counted: there is nothing to count them for yet.
  QString legend =
      preview.recordCount < 0 ? QString() : PreviewLegend(preview.rows.size(), preview.recordCount);
  if (shown.empty()) legend = (legend + QTr(" Aucun champ n'est affecté.")).trimmed();
  // The count above is what the transfer writes; the rest of the file is
  // not lost, only left out as asked.
  if (preview.leftOut == 1) {
    legend += QTr(" 1 fiche supprimée laissée de côté.");
  } else if (preview.leftOut > 1) {
    legend += QTr(" %1 fiches supprimées laissées de côté.").arg(preview.leftOut);
  }
  if (anyCut) legend += QTr(" Les valeurs sur fond coloré seront coupées.");
  if (anyDeleted) {
    legend +=
        QTr(" Les fiches en italique sont marquées supprimées ; elles seront "
            "transférées.");
  }
  // What changes what is written, said where the user looks at it.
  for (const std::string& note : preview.notes) {
    legend += u'\n' + QTr("Avertissement : %1").arg(QString::fromStdString(note));
  }
  Legende->setText(legend);
  Table->resizeColumnsToContents();
  // A row holding a line break grows to show both lines; the others keep
  // the table's own height.
  for (int r = 0; r < Table->rowCount(); ++r) {
    for (int c = 0; c < Table->columnCount(); ++c) {
      if (Table->item(r, c)->text().contains(u'\n')) {
        Table->resizeRowToContents(r);
        break;
      }
    }
  }
  Table->horizontalScrollBar()->setValue(across);
  Table->verticalScrollBar()->setValue(down);
}

}  // namespace morvil
