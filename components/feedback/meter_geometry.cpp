// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#include "components/feedback/meter_geometry.h"

#include <algorithm>
#include <limits>

namespace morvil {

namespace {

template <typename T>
T Saturate(std::int64_t value) {
  // Clamped while still 64 bits wide; narrowing first would wrap, and 40000 would become -25536 in
  // 16 bits.
  return static_cast<T>(std::clamp<std::int64_t>(value, std::numeric_limits<T>::min(),
                                                 std::numeric_limits<T>::max()));
}

// extent * completed / total, toward zero, kept within 0..extent.
std::int32_t BarExtent(std::int32_t extent, std::int32_t completed, std::int32_t total) {
  // Widened before the multiplication, which comes before the division to keep the fraction: 178 *
  // 50 / 100 gives 89, while 50 / 100 alone would give 0.
  const std::int64_t fill = std::int64_t{extent} * completed / total;
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(fill, 0, extent));
}

// Number of pieces of the given size that cover length, the last one cut.
std::int32_t PiecesOver(std::int32_t length, std::int32_t size) {
  // A length of 25 covered by pieces of 10 takes 3, the last one 5 long. The size must not be 0.
  return length / size + (length % size > 0 ? 1 : 0);
}

}  // namespace

MeterRect Shrink(MeterRect rect) {
  rect.left += 1;
  rect.top += 1;
  // Compared with the left edge already moved: a rectangle from 0 to 1 becomes 1 to 1, of zero
  // width and never negative.
  rect.right = std::max(rect.right - 1, rect.left);
  rect.bottom = std::max(rect.bottom - 1, rect.top);
  return rect;
}

std::int16_t PercentOf(std::int32_t completed, std::int32_t total) {
  return Saturate<std::int16_t>(std::int64_t{completed} * 100 / total);
}

std::int32_t AmountOf(std::int16_t percent, std::int32_t total) {
  return Saturate<std::int32_t>(std::int64_t{percent} * total / 100);
}

// The frame takes one ring just as each bevel ring does, so a framed 180 x 25 control with one
// bevel ring leaves (2, 2, 178, 23). Negative sizes count as 0, which keeps the extents passed to
// BarExtent from being negative.
MeterRect InnerRect(std::int32_t width, std::int32_t height, bool framed, int bevelRings) {
  MeterRect rect{0, 0, std::max(width, 0), std::max(height, 0)};
  if (framed) rect = Shrink(rect);
  for (int ring = 0; ring < bevelRings; ++ring) rect = Shrink(rect);
  return rect;
}

// Both parts share the edge where the bar ends, so they cover the inner rectangle without gap or
// overlap. Growing right to left at 50 of 100 between 2 and 178, the fill is 88 wide: filled runs
// from 90 to 178 and rest from 2 to 90.
BarSplit SplitBar(const MeterRect& inner, TMeterDirection direction, std::int32_t completed,
                  std::int32_t total) {
  const std::int32_t fillW = BarExtent(inner.Width(), completed, total);
  const std::int32_t fillH = BarExtent(inner.Height(), completed, total);
  const auto [l, t, r, b] = inner;
  switch (direction) {
    case mdRightToLeft:
      return {{r - fillW, t, r, b}, {l, t, r - fillW, b}};
    case mdTopToBottom:
      return {{l, t, r, t + fillH}, {l, t + fillH, r, b}};
    case mdBottomToTop:
      return {{l, b - fillH, r, b}, {l, t, r, b - fillH}};
    case mdLeftToRight:
    default:
      return {{l, t, l + fillW, b}, {l + fillW, t, r, b}};
  }
}

std::vector<Tile> TileLayout(const MeterRect& area, std::int32_t pictureWidth,
                             std::int32_t pictureHeight) {
  std::vector<Tile> tiles;
  // Must precede PiecesOver, which divides by the picture's sides.
  if (area.IsEmpty() || pictureWidth <= 0 || pictureHeight <= 0) return tiles;
  const std::int32_t rows = PiecesOver(area.Height(), pictureHeight);
  const std::int32_t cols = PiecesOver(area.Width(), pictureWidth);
  tiles.reserve(static_cast<std::size_t>(rows) * static_cast<std::size_t>(cols));
  for (std::int32_t i = 0; i < rows; ++i) {
    const std::int32_t y = area.top + i * pictureHeight;
    // PiecesOver counts no row that would start at or below the bottom, so the cut height is at
    // least 1.
    const std::int32_t h = std::min(pictureHeight, area.bottom - y);
    for (std::int32_t j = 0; j < cols; ++j) {
      const std::int32_t x = area.left + j * pictureWidth;
      tiles.push_back({x, y, std::min(pictureWidth, area.right - x), h});
    }
  }
  return tiles;
}

}  // namespace morvil
