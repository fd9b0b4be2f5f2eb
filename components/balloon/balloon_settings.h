// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#pragma once

#include <cstdint>

#include "components/balloon/balloon_types.h"
#include "components/balloon/hintsupport.h"
#include "platform/colors.h"
#include "platform/hint_font.h"

namespace morvil {

// The settings a balloon window reads, through a reference, each time it is
// shown.
struct TBalloonSettings {
  TColor BorderColor = clBlack;  // outline for hsCustom
  TColor Color = clWhite;        // fill for hsCustom
  TFont Font;                    // text for hsCustom
  // As written: pixels when positive, a fraction of the screen width when negative.
  std::int16_t MaxWidth = 0;
  // Pixels derived from MaxWidth when it was last written.
  std::int16_t WidthLimit = 0;
  TBalloonOperation Operation = boDefault;
  TBalloonPosition Position = bpAboveRight;
  TShadowDepth ShadowDepth = 8;
  TBalloonShadowStyle ShadowStyle = ssShaded;
  TBalloonShape Shape = bsRoundRect;
  THintStyle Style = hsDefault;
};

}  // namespace morvil
