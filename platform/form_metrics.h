// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#pragma once

#include <QFont>
#include <QRect>
#include <QSize>

class QObject;
class QWidget;

namespace morvil {

// The windows are laid out in pixels of a 120 pixels-per-inch screen. A
// FormScale turns those into pixels of the screen at hand, one value at a
// time and rounded to nearest, so that a control keeps its place relative to
// its neighbours whatever the resolution.
class FormScale {
 public:
  static constexpr int kDesignDpi = 120;

  explicit constexpr FormScale(int screenDpi) : dpi_(screenDpi > 0 ? screenDpi : kDesignDpi) {}
  // The logical resolution of the primary screen.
  [[nodiscard]] static FormScale ForScreen();

  [[nodiscard]] constexpr int dpi() const { return dpi_; }
  [[nodiscard]] constexpr int operator()(int designPixels) const {
    // MulDiv rounding: halves away from zero.
    const long long product = static_cast<long long>(designPixels) * dpi_;
    const long long half = kDesignDpi / 2;
    return static_cast<int>(product >= 0 ? (product + half) / kDesignDpi
                                         : -((-product + half) / kDesignDpi));
  }
  [[nodiscard]] QRect Rect(int left, int top, int width, int height) const;
  [[nodiscard]] QSize Size(int width, int height) const;

 private:
  int dpi_;
};

// The character height of the windows' font, in design pixels.
inline constexpr int kFormFontHeight = 17;

// The stand-in for the "System" font that every window uses: the system's
// bold sans-serif at the windows' character height.
[[nodiscard]] QFont FormFont(const FormScale& scale);

// The desktop's own font (its platform theme's), in its regular weight, for
// what the forms' layout does not depend on: the file chooser, the message
// boxes, the help window. The forms keep the stand-in above.
[[nodiscard]] QFont DesktopFont();

// Gives a top-level form its font and its fixed client size, and centres it
// on the screen, as every window of the program is placed.
void SetUpForm(QWidget& form, const FormScale& scale, int clientWidth, int clientHeight);
void CentreOnScreen(QWidget& form);

// Every control of a stored form carries a number of the form's own choosing.
void SetTag(QObject& control, int tag);
[[nodiscard]] int Tag(const QObject& control);

}  // namespace morvil
