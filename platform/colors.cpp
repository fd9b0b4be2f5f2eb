// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#include "platform/colors.h"

#include <QGuiApplication>
#include <iterator>

namespace morvil {

namespace {

struct PaletteSlot {
  QPalette::ColorGroup group;
  QPalette::ColorRole role;
};

// Qt has no frame, caption or desktop roles; these are the roles a Qt style
// paints the same parts of a window with.
constexpr PaletteSlot kSlots[] = {
    {QPalette::Active, QPalette::Button},             // scroll bar
    {QPalette::Active, QPalette::Dark},               // desktop
    {QPalette::Active, QPalette::Highlight},          // active caption
    {QPalette::Inactive, QPalette::Highlight},        // inactive caption
    {QPalette::Active, QPalette::Window},             // menu
    {QPalette::Active, QPalette::Base},               // window
    {QPalette::Active, QPalette::WindowText},         // window frame
    {QPalette::Active, QPalette::WindowText},         // menu text
    {QPalette::Active, QPalette::Text},               // window text
    {QPalette::Active, QPalette::HighlightedText},    // caption text
    {QPalette::Active, QPalette::Window},             // active border
    {QPalette::Inactive, QPalette::Window},           // inactive border
    {QPalette::Active, QPalette::Dark},               // application workspace
    {QPalette::Active, QPalette::Highlight},          // highlight
    {QPalette::Active, QPalette::HighlightedText},    // highlight text
    {QPalette::Active, QPalette::Button},             // button face
    {QPalette::Active, QPalette::Dark},               // button shadow
    {QPalette::Disabled, QPalette::Text},             // grey text
    {QPalette::Active, QPalette::ButtonText},         // button text
    {QPalette::Inactive, QPalette::HighlightedText},  // inactive caption text
    {QPalette::Active, QPalette::Light},              // button highlight
    {QPalette::Active, QPalette::Shadow},             // 3-D dark shadow
    {QPalette::Active, QPalette::Midlight},           // 3-D light
    {QPalette::Active, QPalette::ToolTipText},        // hint text
    {QPalette::Active, QPalette::ToolTipBase},        // hint background
};
static_assert(std::size(kSlots) == kColorInfoBk + 1, "one palette slot per system colour index");

}  // namespace

QColor SystemQColor(int index, const QPalette& palette) {
  if (index < 0 || index >= static_cast<int>(std::size(kSlots))) return QColor(0, 0, 0);
  const PaletteSlot& slot = kSlots[index];
  return palette.color(slot.group, slot.role);
}

QColor ToQColor(TColor color, const QPalette& palette) {
  if (IsSystemColor(color)) return SystemQColor(SystemColorIndexOf(color), palette);
  return QColor(RedOf(color), GreenOf(color), BlueOf(color));
}

QColor ToQColor(TColor color) { return ToQColor(color, QGuiApplication::palette()); }

TColor ColorToRgb(TColor color, const QPalette& palette) {
  return FromQColor(ToQColor(color, palette));
}

TColor FromQColor(const QColor& color) {
  const QColor rgb = color.toRgb();
  return RgbColor(rgb.red(), rgb.green(), rgb.blue());
}

}  // namespace morvil
