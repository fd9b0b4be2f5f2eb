// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#pragma once

#include <QFont>
#include <cstdint>
#include <optional>

#include "platform/colors.h"
#include "platform/hint_font.h"

class QRegion;
class QWidget;

namespace morvil {

// Where a hint takes its font and colours from: the defaults, the component,
// or the desktop.
enum THintStyle : std::uint8_t { hsDefault, hsCustom, hsSystem };

// The optional services of the desktop, looked up once at start-up. An empty
// entry point means the platform lacks the service, and the balloons do
// without it.

// Shapes a window to region (nullptr: back to its plain rectangle). The
// window keeps its own copy of the region.
using SetWindowRgnFunc = void (*)(QWidget& window, const QRegion* region);
// Reads the desktop's status-bar font; nothing when the desktop does not say.
using RegQueryValueExFunc = std::optional<QFont> (*)();

extern SetWindowRgnFunc SetWindowRgnProc;
extern RegQueryValueExFunc RegQueryValueExProc;

// Which services a platform (by its Qt platform name) offers.
[[nodiscard]] bool PlatformShapesWindows(const QString& platformName);
[[nodiscard]] bool PlatformHasDesktopHintStyle(const QString& platformName);

// Looks up the optional services and makes DefaultHintFont; what it made is
// freed when the program ends. Runs once; later calls do nothing.
void InitHintSupport();

// "MS Sans Serif", 8 points, in the window-text colour (the platform picks the
// closest sans-serif face it has).
[[nodiscard]] const TFont& DefaultHintFont();

// The desktop's hint style: font receives the status-bar font when the
// desktop gives one (else it stays as it was) and the hint-text colour in any
// case. Returns the hint background colour.
[[nodiscard]] TColor GetSystemHintStyle(TFont& font);

}  // namespace morvil
