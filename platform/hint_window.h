// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#pragma once

#include <QRect>
#include <QString>
#include <QWidget>

#include "platform/hint_font.h"

namespace morvil {

// The application's hint window: a borderless pop-up above every ordinary
// window that never takes the focus nor the input. The plain kind draws a
// rectangle in the application's hint colour (read when it paints);
// descendants draw otherwise.
class THintWindow : public QWidget {
  Q_OBJECT

 public:
  THintWindow();
  ~THintWindow() override;

  // Shows text for the hint that is due. rect is the application's proposal:
  // the size CalcHintRect gave, placed just below the mouse pointer (screen
  // coordinates).
  virtual void ActivateHint(QRect rect, const QString& text);
  // The room the plain window needs for text, at the origin, wrapped at maxWidth.
  [[nodiscard]] virtual QRect CalcHintRect(int maxWidth, const QString& text) const;

  [[nodiscard]] const QString& Caption() const { return caption_; }
  // A change of caption tells the window through CaptionChanged.
  void SetCaption(const QString& text);

  [[nodiscard]] const TFont& HintFont() const { return font_; }
  void SetHintFont(const TFont& font) { font_ = font; }

 protected:
  virtual void CaptionChanged() {}
  void paintEvent(QPaintEvent* event) override;

 private:
  QString caption_;
  TFont font_;
};

// The class the application makes its hint window from.
using THintWindowClass = THintWindow* (*)();

template <class Window>
THintWindow* CreateHintWindow() {
  return new Window();
}

}  // namespace morvil
