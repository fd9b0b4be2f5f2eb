// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#include "components/feedback/meter_geometry.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace morvil {
namespace {

// Rows of the case tables print as their names.
template <typename Case>
requires requires(const Case& c) { c.name; }
// Pins down the arithmetic of a progress meter with tables of worked values: percentages and
// amounts, the area left inside frame and bevel, its split into a filled and an empty part, and
// the tiling of a picture over a bar. Most tables are parameterised suites whose rows carry a
// name, the input and the expected result; the name labels the test and is printed on failure.
// Meter rectangles read left, top, right, bottom with the last two exclusive, while tiles read x,
// y, width, height.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

struct PercentCase {
  // Becomes part of the test's name, so it must be unique in its suite and hold only letters,
  // digits and underscores.
  std::string name;
  std::int32_t completed;
  std::int32_t total;
  // Narrower than the two counts, so a large ratio has to be held at the limits of 16 bits.
  std::int16_t percent;
};

class PercentOfTest : public ::testing::TestWithParam<PercentCase> {};

TEST_P(PercentOfTest, DropsTheFractionTowardZero) {
  EXPECT_EQ(PercentOf(GetParam().completed, GetParam().total), GetParam().percent);
}

// Truncation goes toward zero: -4 of 500 is -0.8 and gives 0, where rounding down would give -1.
// 30,000,000 times 100 is 3,000,000,000, more than a signed 32-bit product can hold.
INSTANTIATE_TEST_SUITE_P(
    Cases, PercentOfTest,
    ::testing::Values(PercentCase{"TwoThirds", 2, 3, 66}, PercentCase{"Whole", 500, 500, 100},
                      PercentCase{"BelowOnePercent", 4, 500, 0},
                      PercentCase{"NegativeSmallIsZeroNotMinusOne", -4, 500, 0},
                      PercentCase{"NegativeWhole", -5, 500, -1},
                      PercentCase{"NegativeTotal", 10, -20, -50},
                      PercentCase{"CountsTooLargeForA32BitProduct", 30'000'000, 40'000'000, 75},
                      PercentCase{"SaturatesAt16Bits", -1'000'000, 1, INT16_MIN}),
    [](const auto& info) { return info.param.name; });

TEST(AmountOfTest, IsPercentOfTotalTowardZeroWithoutOverflow) {
  EXPECT_EQ(AmountOf(50, 500), 250);
  // Half of 3 is 1.5 and loses its fraction.
  EXPECT_EQ(AmountOf(50, 3), 1);
  EXPECT_EQ(AmountOf(-20, 500), -100);
  EXPECT_EQ(AmountOf(100, INT32_MAX), INT32_MAX);
  // About -327 times the total, far below the 32-bit range, so the result stops at the lowest
  // value instead of wrapping round.
  EXPECT_EQ(AmountOf(INT16_MIN, INT32_MAX), INT32_MIN);
}

struct InnerCase {
  std::string name;
  std::int32_t width;
  std::int32_t height;
  bool framed;
  int rings;
  MeterRect inner;
};

class InnerRectTest : public ::testing::TestWithParam<InnerCase> {};

// The inset is the number of rings, plus one for a frame. Framed with one ring, 361 by 36 loses 2
// on each side and leaves {2, 2, 359, 34}.
TEST_P(InnerRectTest, LosesOnePixelPerRingOnEverySide) {
  const InnerCase& c = GetParam();
  EXPECT_EQ(InnerRect(c.width, c.height, c.framed, c.rings), c.inner);
}

// In the last row the inset is 11 and the right edge would be 4 - 11 = -7; it is raised to the
// left edge, 11, and the bottom likewise.
INSTANTIATE_TEST_SUITE_P(
    Cases, InnerRectTest,
    ::testing::Values(InnerCase{"OneInsetRing", 361, 36, false, 1, {1, 1, 360, 35}},
                      InnerCase{"FrameOutsideTheBevel", 361, 36, true, 1, {2, 2, 359, 34}},
                      InnerCase{"NoBevel", 361, 36, false, 0, {0, 0, 361, 36}},
                      InnerCase{"TenRings", 361, 36, false, 10, {10, 10, 351, 26}},
                      // More rings than the control has room for: empty, never inverted.
                      InnerCase{"TooSmallCollapses", 4, 3, true, 10, {11, 11, 11, 11}}),
    [](const auto& info) { return info.param.name; });

struct SplitCase {
  std::string name;
  TMeterDirection direction;
  std::int32_t completed;
  std::int32_t total;
  MeterRect filled;
  MeterRect rest;
};

class SplitBarTest : public ::testing::TestWithParam<SplitCase> {};

// The inner rectangle of a 361 x 36 meter with one bevel ring.
constexpr MeterRect kInner{1, 1, 360, 35};

// The two parts share an edge, so no pixel is painted twice or left out. Half of the inner width
// of 359 is 179.5, cut to 179: filled from the left it ends at 1 + 179 = 180, filled from the
// right it starts at 360 - 179 = 181.
TEST_P(SplitBarTest, FilledAndRestTileTheInnerRectangle) {
  const SplitCase& c = GetParam();
  const BarSplit split = SplitBar(kInner, c.direction, c.completed, c.total);
  EXPECT_EQ(split.filled, c.filled);
  EXPECT_EQ(split.rest, c.rest);
}

// Ratios are held between none and all: -20 of -10 is 2 and fills the whole bar. In the last row,
// 359 times 1,000,000,000 needs more than 32 bits on the way.
INSTANTIATE_TEST_SUITE_P(
    Cases, SplitBarTest,
    ::testing::Values(
        SplitCase{"HalfLeftToRight", mdLeftToRight, 250, 500, {1, 1, 180, 35}, {180, 1, 360, 35}},
        SplitCase{"HalfRightToLeft", mdRightToLeft, 250, 500, {181, 1, 360, 35}, {1, 1, 181, 35}},
        // 34 * 1 / 3 = 11.33: truncated to 11.
        SplitCase{"ThirdTopToBottom", mdTopToBottom, 1, 3, {1, 1, 360, 12}, {1, 12, 360, 35}},
        SplitCase{"ThirdBottomToTop", mdBottomToTop, 1, 3, {1, 24, 360, 35}, {1, 1, 360, 24}},
        SplitCase{"Empty", mdLeftToRight, 0, 500, {1, 1, 1, 35}, {1, 1, 360, 35}},
        SplitCase{"Full", mdBottomToTop, 500, 500, {1, 1, 360, 35}, {1, 1, 360, 1}},
        // A negative amount, or a ratio above one (a negative total lets Completed
        // pass it), must not paint over the bevel.
        SplitCase{"NegativeStaysInside", mdLeftToRight, -250, 500, {1, 1, 1, 35}, {1, 1, 360, 35}},
        SplitCase{"AboveOneStaysInside", mdRightToLeft, -20, -10, {1, 1, 360, 35}, {1, 1, 1, 35}},
        SplitCase{"LargeCounts",
                  mdLeftToRight,
                  1'000'000'000,
                  2'000'000'000,
                  {1, 1, 180, 35},
                  {180, 1, 360, 35}}),
    [](const auto& info) { return info.param.name; });

TEST(TileLayoutTest, LastRowAndColumnAreCutToTheArea) {
  // A 10 x 10 picture over a 25 x 12 bar: widths 10, 10, 5 in rows of 10 and 2.
  const std::vector<Tile> tiles = TileLayout({3, 4, 28, 16}, 10, 10);
  // Order counts in this comparison: rows from the top, and each row from the left.
  const std::vector<Tile> expected = {
      {3, 4, 10, 10}, {13, 4, 10, 10}, {23, 4, 5, 10},
      {3, 14, 10, 2}, {13, 14, 10, 2}, {23, 14, 5, 2},
  };
  EXPECT_EQ(tiles, expected);
}

TEST(TileLayoutTest, ExactFitSmallAreaAndEmptyArea) {
  // The second tile ends exactly at the right edge, and no empty third one may follow.
  EXPECT_EQ(TileLayout({0, 0, 20, 10}, 10, 10),
            (std::vector<Tile>{{0, 0, 10, 10}, {10, 0, 10, 10}}));
  // An area smaller than the picture gets a single tile cut to 3 by 2.
  EXPECT_EQ(TileLayout({5, 5, 8, 7}, 10, 10), (std::vector<Tile>{{5, 5, 3, 2}}));
  // No width means no tiles, even with 25 pixels of height.
  EXPECT_TRUE(TileLayout({5, 5, 5, 30}, 10, 10).empty());
}

}  // namespace
}  // namespace morvil
