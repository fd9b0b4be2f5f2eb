// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#pragma once

#include <QDialog>

#include "transfers/engine/preview.h"

class QLabel;
class QTableWidget;

namespace morvil {

// The "Aperçu" window: the first records of a source as its transfer will
// write them, one column per target field the transfer feeds, captioned as
// the target names it. Values the target will cut are marked (a coloured
// cell, a tooltip). It shows what it is given; the dialog that owns it
// computes the preview (a Qt-free model from the drivers) and hands it over
// again when the assignment changes.
class TPreviewWindow : public QDialog {
  Q_OBJECT
 public:
  explicit TPreviewWindow(QWidget* owner);

  void Show(const Preview& preview);
  // Sized to its cells within the screen, and placed beside `dialog`.
  void FitBeside(const QWidget& dialog);

  QTableWidget* Table;
  QLabel* Legende;

  // What a cut cell holds under this role: true.
  static constexpr int kCutRole = Qt::UserRole + 1;
  // What a cell of a record marked deleted holds under this role: true.
  static constexpr int kDeletedRole = Qt::UserRole + 2;
};

// "8 fiches (toutes)." when every record is shown, "10 premières fiches sur
// 250." otherwise.
[[nodiscard]] QString PreviewLegend(std::size_t shown, std::int32_t recordCount);

}  // namespace morvil
