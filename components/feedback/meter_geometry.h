// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#pragma once

#include <cstdint>
#include <vector>

// The arithmetic of the progress meter, kept apart from the widget so that it
// is checked without a screen.
namespace morvil {

enum TMeterDirection { mdLeftToRight, mdRightToLeft, mdTopToBottom, mdBottomToTop };

// A rectangle whose right and bottom edges lie just outside it, as the
// drawing steps of the meter are written.
struct MeterRect {
  std::int32_t left = 0;
  std::int32_t top = 0;
  std::int32_t right = 0;
  std::int32_t bottom = 0;

  [[nodiscard]] constexpr std::int32_t Width() const { return right - left; }
  [[nodiscard]] constexpr std::int32_t Height() const { return bottom - top; }
  [[nodiscard]] constexpr bool IsEmpty() const { return right <= left || bottom <= top; }
  friend constexpr bool operator==(const MeterRect&, const MeterRect&) = default;
};

// One ring less on every side. A rectangle too small for it collapses to an
// empty one instead of turning inside out, so that nothing is drawn outside
// the control.
[[nodiscard]] MeterRect Shrink(MeterRect rect);

// The whole percentage of completed in total (total never 0), the fraction
// dropped toward zero. Computed wide, so that large counts cannot overflow,
// and saturated to the 16 bits the percentage is kept in.
[[nodiscard]] std::int16_t PercentOf(std::int32_t completed, std::int32_t total);

// The amount a percentage stands for: percent * total / 100, toward zero,
// saturated to 32 bits.
[[nodiscard]] std::int32_t AmountOf(std::int16_t percent, std::int32_t total);

// The rectangle left for the bar once the frame and the bevel rings of a
// width x height control are drawn.
[[nodiscard]] MeterRect InnerRect(std::int32_t width, std::int32_t height, bool framed,
                                  int bevelRings);

struct BarSplit {
  MeterRect filled;  // the part the bar has covered
  MeterRect rest;    // the part still to go
};

// Splits the inner rectangle at completed / total along the direction of
// growth. The bar never reaches outside the inner rectangle, whatever the
// signs of the two numbers.
[[nodiscard]] BarSplit SplitBar(const MeterRect& inner, TMeterDirection direction,
                                std::int32_t completed, std::int32_t total);

struct Tile {
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;
  friend constexpr bool operator==(const Tile&, const Tile&) = default;
};

// Copies of a picture laid side by side from the top-left corner of the area,
// row by row; the last row and column are cut to the area. Each tile shows
// the picture's part (0, 0, width, height). An empty area has no tile.
[[nodiscard]] std::vector<Tile> TileLayout(const MeterRect& area, std::int32_t pictureWidth,
                                           std::int32_t pictureHeight);

}  // namespace morvil
