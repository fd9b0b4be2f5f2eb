// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#include "platform/list_box.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSignalBlocker>

namespace morvil {

TListBox::TListBox(QWidget* parent) : QListWidget(parent) {
  setSelectionMode(QAbstractItemView::SingleSelection);
  setUniformItemSizes(true);
  // The list takes the focus itself on a press (mousePressEvent), once it
  // knows the item under the pointer: whoever hears of the focus moving may
  // scroll it, and the click must still land on what the user pointed at.
  setFocusPolicy(Qt::TabFocus);
}

void TListBox::AddItem(const QString& text) {
  auto* item = new QListWidgetItem(text, this);
  if (itemHeight_ > 0) item->setSizeHint(QSize(0, itemHeight_));
}

void TListBox::Clear() {
  const QSignalBlocker blocker(this);
  clear();
}

int TListBox::ItemIndex() const {
  const QList<QListWidgetItem*> chosen = selectedItems();
  return chosen.isEmpty() ? -1 : row(chosen.front());
}

void TListBox::SetItemIndex(int index) {
  const QSignalBlocker blocker(this);
  if (index >= 0 && index < count()) {
    // The same choice again leaves the view where the user scrolled it.
    if (index == ItemIndex()) return;
    setCurrentRow(index, QItemSelectionModel::ClearAndSelect);
    scrollToItem(item(index));
  } else {
    // No current row either: its frame would still point at the old choice.
    setCurrentRow(-1, QItemSelectionModel::Clear);
    clearSelection();
  }
}

template <typename Handler>
void TListBox::AsUser(Handler&& handler) {
  const int before = ItemIndex();
  handler();
  const int after = ItemIndex();
  if (after >= 0 && after != before) emit Click();
}

void TListBox::mousePressEvent(QMouseEvent* event) {
  if (!hasFocus()) {
    const int top = verticalScrollBar()->value();
    setFocus(Qt::MouseFocusReason);
    verticalScrollBar()->setValue(top);
  }
  const int before = ItemIndex();
  QListWidget::mousePressEvent(event);
  // A click on the item already chosen is a click all the same.
  const int after = ItemIndex();
  if (after >= 0 && (after != before || itemAt(event->position().toPoint()) != nullptr)) {
    emit Click();
  }
}

void TListBox::mouseMoveEvent(QMouseEvent* event) {
  AsUser([&] { QListWidget::mouseMoveEvent(event); });
}

void TListBox::mouseReleaseEvent(QMouseEvent* event) {
  AsUser([&] { QListWidget::mouseReleaseEvent(event); });
}

void TListBox::keyPressEvent(QKeyEvent* event) {
  AsUser([&] { QListWidget::keyPressEvent(event); });
}

}  // namespace morvil
