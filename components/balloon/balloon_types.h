// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#pragma once

#include <cstdint>

namespace morvil {

// Body with rounded corners (an 18 x 18 corner ellipse) or square corners.
enum TBalloonShape : std::uint8_t { bsRoundRect, bsRectangle };

// The shadow darkens what lies beneath with a checkerboard of black pixels,
// or is solid black.
enum TBalloonShadowStyle : std::uint8_t { ssShaded, ssSolid };

// The preferred side of the pointer. Bit 1 says below (1) or above (0), bit 0
// says right (1) or left (0): the flips at the screen's edges work on the bits.
enum TBalloonPosition : std::uint8_t { bpAboveLeft, bpAboveRight, bpBelowLeft, bpBelowRight };

// A rectangular window with a message watcher; the same, but no balloon while
// a mouse button is held; or a window shaped to the balloon, with no watcher.
enum TBalloonOperation : std::uint8_t { boDefault, boNoShowMouseDown, boUseRegions };

// The shadow's offset in pixels, 0 to 16.
using TShadowDepth = std::uint8_t;
inline constexpr int kMaxShadowDepth = 16;

}  // namespace morvil
