// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#include "platform/radio_group.h"

#include <QApplication>
#include <QButtonGroup>
#include <QEvent>
#include <QFontMetrics>
#include <QRadioButton>

namespace morvil {

namespace {

// An item answers a click anywhere in its place, not only on its circle and
// its text: the items are laid out on a grid wider than most captions.
class GroupItem : public QRadioButton {
 public:
  using QRadioButton::QRadioButton;

 protected:
  bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }
};

}  // namespace

std::vector<QRect> RadioGroupItemRects(int count, int columns, QSize groupSize, int textHeight) {
  std::vector<QRect> rects;
  if (count <= 0) return rects;
  if (columns < 1) columns = 1;
  const int perColumn = (count + columns - 1) / columns;
  const int itemWidth = (groupSize.width() - 10) / columns;
  const int spare = groupSize.height() - textHeight - 5;
  const int itemHeight = spare / perColumn;
  const int topMargin = textHeight + 1 + (spare % perColumn) / 2;
  rects.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    rects.emplace_back((i / perColumn) * itemWidth + 8, (i % perColumn) * itemHeight + topMargin,
                       itemWidth, itemHeight);
  }
  return rects;
}

TRadioGroup::TRadioGroup(QWidget* parent) : QGroupBox(parent), group_(new QButtonGroup(this)) {
  group_->setExclusive(true);
  connect(group_, &QButtonGroup::idToggled, this, [this](int, bool checked) {
    if (checked && !settingIndex_) emit Click();
  });
  focusWatch_ = connect(qApp, &QApplication::focusChanged, this, &TRadioGroup::OnFocusChanged);
}

// The items go after this destructor, and the focus moves as they go: the
// group must no longer hear of it by then.
TRadioGroup::~TRadioGroup() { disconnect(focusWatch_); }

void TRadioGroup::SetItems(const QStringList& items) {
  for (QRadioButton* button : buttons_) delete button;
  buttons_.clear();
  for (int i = 0; i < items.size(); ++i) {
    auto* button = new GroupItem(items.at(i), this);
    group_->addButton(button, i);
    buttons_.push_back(button);
  }
  ArrangeItems();
}

void TRadioGroup::SetColumns(int columns) {
  columns_ = columns < 1 ? 1 : columns;
  ArrangeItems();
}

int TRadioGroup::ItemIndex() const { return group_->checkedId(); }

void TRadioGroup::SetItemIndex(int index) {
  settingIndex_ = true;
  if (index >= 0 && index < ItemCount()) {
    buttons_.at(static_cast<std::size_t>(index))->setChecked(true);
  } else if (QAbstractButton* checked = group_->checkedButton()) {
    group_->setExclusive(false);
    checked->setChecked(false);
    group_->setExclusive(true);
  }
  settingIndex_ = false;
}

void TRadioGroup::resizeEvent(QResizeEvent* event) {
  QGroupBox::resizeEvent(event);
  ArrangeItems();
}

void TRadioGroup::changeEvent(QEvent* event) {
  QGroupBox::changeEvent(event);
  if (event->type() == QEvent::FontChange) ArrangeItems();
}

void TRadioGroup::ArrangeItems() {
  const std::vector<QRect> rects =
      RadioGroupItemRects(ItemCount(), columns_, size(), QFontMetrics(font()).height());
  for (std::size_t i = 0; i < rects.size(); ++i) buttons_[i]->setGeometry(rects[i]);
}

void TRadioGroup::OnFocusChanged(QWidget* old, QWidget* now) {
  const bool wasInside = old != nullptr && (old == this || isAncestorOf(old));
  const bool isInside = now != nullptr && (now == this || isAncestorOf(now));
  // A focus that left the whole application comes back to the same control,
  // as it does when a message box closes: that is no exit.
  if (wasInside && !isInside && now != nullptr) emit Exit();
}

}  // namespace morvil
