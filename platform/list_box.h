// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#pragma once

#include <QListWidget>

namespace morvil {

// A single-choice list whose Click tells apart the user's choice, by mouse or
// keyboard, from a choice made by the program.
class TListBox : public QListWidget {
  Q_OBJECT
 public:
  explicit TListBox(QWidget* parent = nullptr);

  // Height of every item, in pixels of the screen.
  void SetItemHeight(int pixels) { itemHeight_ = pixels; }
  void AddItem(const QString& text);
  void Clear();
  [[nodiscard]] int Count() const { return count(); }
  // The chosen item, -1 when none.
  [[nodiscard]] int ItemIndex() const;
  // Choosing from the program does not count as the user's click.
  void SetItemIndex(int index);

 signals:
  void Click();

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  template <typename Handler>
  void AsUser(Handler&& handler);

  int itemHeight_ = 0;
};

}  // namespace morvil
