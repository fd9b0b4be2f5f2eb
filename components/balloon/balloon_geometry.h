// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#pragma once

#include <QPoint>
#include <QRect>
#include <QRegion>
#include <QSize>
#include <QString>
#include <cstdint>

#include "components/balloon/balloon_types.h"

class QFont;

// The arithmetic of the balloon: its size, its place by the pointer and its
// outline, kept apart from the window so that it is checked without a screen.
namespace morvil {

// A rectangle whose right and bottom edges lie just outside it, as the
// balloon's outline is worked out.
struct BalloonRect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;

  [[nodiscard]] constexpr int Width() const { return right - left; }
  [[nodiscard]] constexpr int Height() const { return bottom - top; }
  [[nodiscard]] constexpr BalloonRect Moved(int dx, int dy) const {
    return {left + dx, top + dy, right + dx, bottom + dy};
  }
  [[nodiscard]] constexpr BalloonRect Inset(int by) const {
    return {left + by, top + by, right - by, bottom - by};
  }
  [[nodiscard]] QRect ToQRect() const { return QRect(left, top, Width(), Height()); }
  friend constexpr bool operator==(const BalloonRect&, const BalloonRect&) = default;
};

inline constexpr int kBalloonMinWidth = 59;
inline constexpr int kBalloonCornerEllipse = 18;
inline constexpr int kBalloonTextMargin = 9;
// Room the tail takes beside the body, and below or above it.
inline constexpr int kBalloonTailWidth = 15;
inline constexpr int kBalloonTailHeight = 19;
// From the tail's tip to its base on the body's last (or first) row.
inline constexpr int kBalloonTailRise = 20;

// The settings rules of the width: what a MaxWidth write stores, and the
// pixel limit derived from it (a negative MaxWidth is a fraction of the
// screen: -4 is a quarter).
[[nodiscard]] std::int16_t StoredMaxWidth(std::int16_t maxWidth, int screenWidth);
[[nodiscard]] std::int16_t BalloonWidthLimit(std::int16_t storedMaxWidth, int screenWidth);

// Room around the text, across: the tail, the margins and the shadow.
[[nodiscard]] constexpr int BalloonPad(int shadowDepth) {
  return kBalloonTailWidth + 2 * kBalloonTextMargin + shadowDepth;
}
static_assert(BalloonPad(0) == 33);
// The same down: the tail's rise (its base shares the body's edge row), the
// margins and the shadow.
[[nodiscard]] constexpr int BalloonPadDown(int shadowDepth) {
  return kBalloonTailRise + 2 * kBalloonTextMargin + shadowDepth;
}
static_assert(BalloonPadDown(0) == 38);

// The font a caption is painted in: `face` with what it leaves open taken from
// the application's font, as a painter on an image takes it. Measuring with
// anything else gives a balloon of another size than its text (a face that
// leaves the stretch open is painted condensed when the application's font is).
[[nodiscard]] QFont BalloonTextFont(const QFont& face);

// The width the caption wraps at: the width limit, but never more than the
// larger side of the screen from the pointer, less the pad. Coordinates are
// the screen's own.
[[nodiscard]] int BalloonWrapWidth(int widthLimit, int pointerX, int screenWidth, int shadowDepth);
// The window's size for a text of the given size.
[[nodiscard]] QSize BalloonSize(QSize text, int shadowDepth);
// The caption's size in font, wrapped at wrapWidth, as the balloon measures
// it (no mnemonic characters).
[[nodiscard]] QSize MeasureBalloonText(const QFont& font, const QString& caption, int wrapWidth);
// Both: the window's size for the caption.
[[nodiscard]] QSize MeasureBalloon(const QFont& font, const QString& caption, int widthLimit,
                                   int pointerX, int screenWidth, int shadowDepth);

// The window's top-left corner for a placement: the corner of the balloon at
// the pointer depends on the placement.
[[nodiscard]] QPoint PlaceBalloon(TBalloonPosition placement, QSize size, QPoint pointer);

struct BalloonPlacement {
  TBalloonPosition placement;
  QPoint topLeft;
  friend bool operator==(const BalloonPlacement&, const BalloonPlacement&) = default;
};
// The placement actually used: the preferred one, flipped to the other side
// of the pointer at the screen's edges. Coordinates are the screen's own.
[[nodiscard]] BalloonPlacement ChooseBalloonPlacement(TBalloonPosition preferred, QSize size,
                                                      QPoint pointer, QSize screen);

// The balloon's parts in window coordinates.
struct BalloonLayout {
  BalloonRect body;
  QPoint tip;
  QPoint base1;
  QPoint base2;
  BalloonRect text;
};
[[nodiscard]] BalloonLayout BalloonGeometry(QSize size, int shadowDepth,
                                            TBalloonPosition placement);

// The body and the tail as one region, moved by offset (0 for the balloon,
// the shadow depth for its shadow).
[[nodiscard]] QRegion BalloonRegion(const BalloonLayout& layout, TBalloonShape shape, int offset);
// The one-pixel ring along the inside of a region's edge.
[[nodiscard]] QRegion InnerEdge(const QRegion& region);

}  // namespace morvil
