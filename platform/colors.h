// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#pragma once

#include <QColor>
#include <QPalette>
#include <cstdint>

namespace morvil {

// A colour as the windows and components store it: a plain colour 0x00BBGGRR
// (red in the low byte), or, with the top bit set, the index of a system
// colour that the palette in force resolves when it is drawn. Keeping the
// reference rather than the resolved value lets a widget follow a palette
// change without being told.
using TColor = std::int32_t;

inline constexpr std::uint32_t kSystemColorFlag = 0x80000000u;

// Indexes of the system colours the program names, in the numbering the
// stored colours use (the palette table in colors.cpp covers all of them).
enum SystemColorIndex : int {
  kColorWindowFrame = 6,
  kColorWindowText = 8,
  kColorBtnFace = 15,
  kColorBtnShadow = 16,
  kColorBtnText = 18,
  kColorBtnHighlight = 20,
  kColorInfoText = 23,
  kColorInfoBk = 24,
};

constexpr TColor SystemColor(int index) {
  return static_cast<TColor>(kSystemColorFlag | static_cast<std::uint32_t>(index & 0xFF));
}
constexpr bool IsSystemColor(TColor color) {
  return (static_cast<std::uint32_t>(color) & kSystemColorFlag) != 0;
}
constexpr int SystemColorIndexOf(TColor color) {
  return static_cast<int>(static_cast<std::uint32_t>(color) & 0xFFu);
}
constexpr TColor RgbColor(int red, int green, int blue) {
  return static_cast<TColor>((static_cast<std::uint32_t>(red) & 0xFFu) |
                             ((static_cast<std::uint32_t>(green) & 0xFFu) << 8) |
                             ((static_cast<std::uint32_t>(blue) & 0xFFu) << 16));
}
constexpr int RedOf(TColor color) { return static_cast<int>(color & 0xFF); }
constexpr int GreenOf(TColor color) { return static_cast<int>((color >> 8) & 0xFF); }
constexpr int BlueOf(TColor color) { return static_cast<int>((color >> 16) & 0xFF); }

inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clRed = 0x0000FF;
inline constexpr TColor clBlue = 0xFF0000;
inline constexpr TColor clAqua = 0xFFFF00;
inline constexpr TColor clWhite = 0xFFFFFF;

inline constexpr TColor clWindowFrame = SystemColor(kColorWindowFrame);
inline constexpr TColor clWindowText = SystemColor(kColorWindowText);
inline constexpr TColor clBtnFace = SystemColor(kColorBtnFace);
inline constexpr TColor clBtnShadow = SystemColor(kColorBtnShadow);
inline constexpr TColor clBtnText = SystemColor(kColorBtnText);
inline constexpr TColor clBtnHighlight = SystemColor(kColorBtnHighlight);
inline constexpr TColor clInfoText = SystemColor(kColorInfoText);
inline constexpr TColor clInfoBk = SystemColor(kColorInfoBk);

// The palette colour that stands in for a system colour; black for an index
// the system does not know, as the system itself answers.
[[nodiscard]] QColor SystemQColor(int index, const QPalette& palette);

// Resolves a colour for drawing: system colours through the given palette
// (a widget passes its own), plain colours as they are. The byte above blue
// carries no colour and is ignored.
[[nodiscard]] QColor ToQColor(TColor color, const QPalette& palette);
// The same through the application's palette.
[[nodiscard]] QColor ToQColor(TColor color);

// The plain 0x00BBGGRR value a colour shows as under the given palette.
[[nodiscard]] TColor ColorToRgb(TColor color, const QPalette& palette);
[[nodiscard]] TColor FromQColor(const QColor& color);

}  // namespace morvil
