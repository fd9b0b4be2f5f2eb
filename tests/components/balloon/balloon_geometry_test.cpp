// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#include "components/balloon/balloon_geometry.h"

#include <gtest/gtest.h>

#include <QRegion>
#include <string>

namespace morvil {

// GoogleTest finds this printer by argument-dependent lookup, so it has to sit in the namespace of
// BalloonRect; inside the unnamed namespace below it would not be found, and a failed comparison
// would print raw bytes instead of the four edges.
void PrintTo(const BalloonRect& r, std::ostream* out) {
  *out << "(" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ")";
}

namespace {

// A QRegion iterates over rectangles that do not overlap, so adding up their areas counts each
// pixel once.
int Area(const QRegion& region) {
  int area = 0;
  for (const QRect& band : region) area += band.width() * band.height();
  return area;
}

// A 100 x 26 caption: 141 x 72 with a shadow of 8, 133 x 64 without one.
struct LayoutCase {
  std::string name;
  int shadowDepth;
  TBalloonPosition placement;
  // Rectangles are given by their edges in window coordinates, right and bottom being one past the
  // last pixel: {15, 0, 133, 45} is 118 wide and 45 high.
  BalloonRect body;
  // The tail is a triangle: the tip is the corner that points at the pointer, the two bases are
  // where it joins the body.
  QPoint tip, base1, base2;
  BalloonRect text;
};

// The width adds up as 100 for the text, 9 on either side of it (118, the body), 15 for the tail
// (133) and 8 for the shadow (141). The height is 26 + 19 = 45 for the body, 19 for the tail (64)
// and 8 for the shadow (72). The shadow adds room only at the right and bottom, so the parts stay
// where they are when it is 0.
TEST(BalloonGeometry, PartsOfEveryPlacementForAHundredByTwentySixCaption) {
  const LayoutCase cases[] = {
      {"above_right",
       8,
       bpAboveRight,
       {15, 0, 133, 45},
       {0, 64},
       {21, 44},
       {41, 44},
       {24, 9, 124, 36}},
      {"above_left",
       8,
       bpAboveLeft,
       {0, 0, 118, 45},
       {133, 64},
       {112, 44},
       {92, 44},
       {9, 9, 109, 36}},
      {"below_left",
       8,
       bpBelowLeft,
       {0, 19, 118, 64},
       {133, 0},
       {112, 19},
       {92, 19},
       {9, 28, 109, 55}},
      {"below_right",
       8,
       bpBelowRight,
       {15, 19, 133, 64},
       {0, 0},
       {21, 19},
       {41, 19},
       {24, 28, 124, 55}},
      {"above_right_no_shadow",
       0,
       bpAboveRight,
       {15, 0, 133, 45},
       {0, 64},
       {21, 44},
       {41, 44},
       {24, 9, 124, 36}},
  };
  for (const LayoutCase& c : cases) {
    SCOPED_TRACE(c.name);
    const QSize size = BalloonSize(QSize(100, 26), c.shadowDepth);
    EXPECT_EQ(size, c.shadowDepth == 8 ? QSize(141, 72) : QSize(133, 64));
    const BalloonLayout layout = BalloonGeometry(size, c.shadowDepth, c.placement);
    EXPECT_EQ(layout.body, c.body);
    EXPECT_EQ(layout.tip, c.tip);
    EXPECT_EQ(layout.base1, c.base1);
    EXPECT_EQ(layout.base2, c.base2);
    EXPECT_EQ(layout.text, c.text);
    EXPECT_EQ(layout.text.Width(), 100);
    // The tail's base lies on the body's row nearest the tip.
    const int baseRow = (c.placement & 2) != 0 ? layout.body.top : layout.body.bottom - 1;
    // The bottom edge is exclusive, hence the - 1 above: a body ending at 45 has its last row at
    // 44. Placements below the pointer have bit 2 set and join the tail at the body's top row, 19.
    EXPECT_EQ(layout.base1.y(), baseRow);
    EXPECT_EQ(layout.base2.y(), baseRow);
  }
}

// At a shadow depth of 8 the window is 41 wider than the text: 18 + 41 = 59 and 19 + 41 = 60. A
// text of 10 would give 51 and is held at 59.
TEST(BalloonGeometry, SizeKeepsTheMinimumWidth) {
  struct Case {
    std::string name;
    QSize text;
    int shadowDepth;
    QSize window;
  } const cases[] = {
      {"one_short_word", {10, 13}, 8, {59, 59}},
      {"just_at_the_minimum", {18, 13}, 8, {59, 59}},
      {"just_over_the_minimum", {19, 13}, 8, {60, 59}},
      {"deepest_shadow", {100, 26}, 16, {149, 80}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(BalloonSize(c.text, c.shadowDepth), c.window);
  }
}

// The wrap width is the smaller of the limit and the wider side of the pointer, less the 33 pixels
// of margins and tail and the shadow depth. With the pointer at 100 of 640, the right side has
// 540, so 540 - 41 = 499. The result is not clamped: a limit of 20 gives -21.
TEST(BalloonGeometry, WrapWidthIsTheLimitOrTheRoomBesideThePointer) {
  struct Case {
    std::string name;
    int widthLimit, pointerX, screenWidth, shadowDepth, wrap;
  } const cases[] = {
      {"quarter_screen_pointer_left", 160, 0, 640, 8, 119},
      {"quarter_screen_pointer_middle", 160, 320, 640, 8, 119},
      {"quarter_screen_pointer_right", 160, 639, 640, 8, 119},
      {"room_right_of_the_pointer", 1000, 100, 640, 8, 499},
      {"room_left_of_the_pointer", 1000, 600, 640, 8, 559},
      {"half_screen_either_side", 1000, 320, 640, 0, 287},
      {"limit_below_the_pad", 20, 320, 640, 8, -21},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(BalloonWrapWidth(c.widthLimit, c.pointerX, c.screenWidth, c.shadowDepth), c.wrap);
  }
}

// A negative value is a fraction of the screen, -4 meaning 640 / 4 = 160, and is stored as
// written; a positive one is in pixels and is cut to the screen's width. Integer division takes
// -32768 down to a limit of 0.
TEST(BalloonGeometry, MaxWidthIsStoredAtMostTheScreenAndGivesTheLimit) {
  struct Case {
    std::string name;
    std::int16_t written, stored, limit;
  } const cases[] = {
      {"quarter_of_the_screen", -4, -4, 160},
      {"whole_screen_as_fraction", -1, -1, 640},
      {"pixels", 300, 300, 300},
      {"wider_than_the_screen", 1000, 640, 640},
      {"zero", 0, 0, 0},
      {"most_negative", -32768, -32768, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::int16_t stored = StoredMaxWidth(c.written, 640);
    EXPECT_EQ(stored, c.stored);
    // The limit is worked out from the stored value, so 1000 passes through both steps: stored as
    // 640, then a limit of 640.
    EXPECT_EQ(BalloonWidthLimit(stored, 640), c.limit);
  }
}

// Each axis flips on its own, and only when the balloon would cross the edge: 499 + 141 = 640
// still fits, 500 does not, so the window moves to 500 - 141 = 359. Below and to the right it
// starts one pixel past the pointer, so 407 + 1 + 72 = 480 is the last fit.
TEST(BalloonGeometry, PlacementFlipsAtTheScreensEdges) {
  // A 141 x 72 balloon on a 640 x 480 screen.
  struct Case {
    std::string name;
    TBalloonPosition preferred;
    QPoint pointer;
    TBalloonPosition placement;
    QPoint topLeft;
  } const cases[] = {
      {"room_everywhere", bpAboveRight, {300, 200}, bpAboveRight, {300, 128}},
      {"right_edge_just_fits", bpAboveRight, {499, 200}, bpAboveRight, {499, 128}},
      {"right_edge_goes_left", bpAboveRight, {500, 200}, bpAboveLeft, {359, 128}},
      {"top_edge_just_fits", bpAboveRight, {300, 72}, bpAboveRight, {300, 0}},
      {"top_edge_goes_below", bpAboveRight, {300, 71}, bpBelowRight, {301, 72}},
      {"top_right_corner", bpAboveRight, {600, 30}, bpBelowLeft, {459, 30}},
      {"left_edge_goes_right", bpAboveLeft, {100, 200}, bpAboveRight, {100, 128}},
      {"bottom_edge_just_fits", bpBelowRight, {300, 407}, bpBelowRight, {301, 408}},
      {"bottom_edge_goes_above", bpBelowRight, {300, 408}, bpAboveRight, {300, 336}},
      {"bottom_left_corner", bpBelowLeft, {50, 450}, bpAboveRight, {50, 378}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const BalloonPlacement chosen =
        ChooseBalloonPlacement(c.preferred, QSize(141, 72), c.pointer, QSize(640, 480));
    EXPECT_EQ(chosen.placement, c.placement);
    EXPECT_EQ(chosen.topLeft, c.topLeft);
  }
}

TEST(BalloonGeometry, PointerStaysOutsideTheWindowForEveryPlacement) {
  const QSize size(141, 72);
  const QPoint pointer(300, 200);
  for (TBalloonPosition p : {bpAboveLeft, bpAboveRight, bpBelowLeft, bpBelowRight}) {
    SCOPED_TRACE(static_cast<int>(p));
    const QRect window(PlaceBalloon(p, size, pointer), size);
    EXPECT_FALSE(window.contains(pointer));
    // ...but right beside it: the tail's tip points at it.
    EXPECT_TRUE(window.adjusted(-1, -1, 1, 1).contains(pointer));
  }
}

TEST(BalloonGeometry, RegionOfBodyAndTailAndItsShadow) {
  const BalloonLayout layout = BalloonGeometry(QSize(141, 72), 8, bpAboveRight);
  for (TBalloonShape shape : {bsRoundRect, bsRectangle}) {
    SCOPED_TRACE(static_cast<int>(shape));
    const QRegion balloon = BalloonRegion(layout, shape, 0);
    // A non-zero depth yields the shadow alone, the balloon's own shape moved right and down by
    // that depth, not the two joined.
    EXPECT_EQ(BalloonRegion(layout, shape, 8), balloon.translated(8, 8));
    EXPECT_TRUE(balloon.contains(QPoint(74, 0)));     // top edge
    EXPECT_TRUE(balloon.contains(QPoint(74, 44)));    // last row of the body
    EXPECT_FALSE(balloon.contains(QPoint(133, 20)));  // just right of the body
    EXPECT_TRUE(balloon.contains(QPoint(5, 61)));     // inside the tail, near its tip
    EXPECT_FALSE(balloon.contains(QPoint(2, 50)));    // beside the tail
    EXPECT_FALSE(balloon.contains(QPoint(100, 55)));  // below the body, away from the tail
    // QRect::right() is the last column inside, so a body whose exclusive edge is 133 ends at 132.
    EXPECT_TRUE(balloon.boundingRect().right() <= 132 && balloon.boundingRect().bottom() <= 64);
  }
  const QRegion square = BalloonRegion(layout, bsRectangle, 0);
  const QRegion round = BalloonRegion(layout, bsRoundRect, 0);
  EXPECT_TRUE(square.contains(QPoint(15, 0)) && square.contains(QPoint(132, 44)));
  // Rounding takes the corner pixels off the body, while (19, 4), four pixels in from the corner
  // each way, is still covered.
  EXPECT_FALSE(round.contains(QPoint(15, 0)) || round.contains(QPoint(132, 0)) ||
               round.contains(QPoint(132, 44)));
  EXPECT_TRUE(round.contains(QPoint(19, 4)));
}

TEST(BalloonGeometry, InnerEdgeIsTheOnePixelRingInside) {
  const QRegion square(QRect(0, 0, 10, 10));
  const QRegion edge = InnerEdge(square);
  // The ring is the square less its 8 x 8 inside: 100 - 64 = 36.
  EXPECT_EQ(Area(edge), 36);
  EXPECT_TRUE(edge.contains(QPoint(0, 5)) && edge.contains(QPoint(9, 9)));
  EXPECT_FALSE(edge.contains(QPoint(1, 1)) || edge.contains(QPoint(10, 5)));
}

}  // namespace
}  // namespace morvil
