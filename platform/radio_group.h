// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#pragma once

#include <QGroupBox>
#include <QRect>
#include <QSize>
#include <QStringList>
#include <vector>

class QButtonGroup;
class QRadioButton;

namespace morvil {

// Where a radio group puts its items: down the first column, then the next,
// every item the same size, the spare height shared above and below.
[[nodiscard]] std::vector<QRect> RadioGroupItemRects(int count, int columns, QSize groupSize,
                                                     int textHeight);

// A framed group of mutually exclusive choices with a caption, one tab stop
// for the whole group, the arrow keys moving the choice.
class TRadioGroup : public QGroupBox {
  Q_OBJECT
 public:
  explicit TRadioGroup(QWidget* parent = nullptr);
  ~TRadioGroup() override;

  void SetItems(const QStringList& items);
  [[nodiscard]] int ItemCount() const { return static_cast<int>(buttons_.size()); }
  [[nodiscard]] QRadioButton* Item(int index) const { return buttons_.at(index); }
  void SetColumns(int columns);

  // -1 when nothing is chosen.
  [[nodiscard]] int ItemIndex() const;
  // Choosing from the program does not count as the user's click.
  void SetItemIndex(int index);

 signals:
  // The user chose an item (mouse or keyboard).
  void Click();
  // The focus went from inside the group to a control outside it.
  void Exit();

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void ArrangeItems();
  void OnFocusChanged(QWidget* old, QWidget* now);

  QButtonGroup* group_;
  std::vector<QRadioButton*> buttons_;
  int columns_ = 1;
  bool settingIndex_ = false;
  QMetaObject::Connection focusWatch_;
};

}  // namespace morvil
