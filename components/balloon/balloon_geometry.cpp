// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#include "components/balloon/balloon_geometry.h"

#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainterPath>
#include <QPolygon>
#include <algorithm>

namespace morvil {

namespace {
// The same flags ComposeBalloon hands to drawText for the caption. If the two differ, the text
// wraps otherwise than it was measured and no longer fits its rectangle.
constexpr int kTextFlags = Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop;
// The tail's base points lie 21 and 41 pixels along from its tip, 20 rows
// towards the body.
constexpr int kTailNear = 21;
constexpr int kTailFar = 41;

constexpr bool IsBelow(TBalloonPosition placement) { return (placement & 2) != 0; }
constexpr bool IsRight(TBalloonPosition placement) { return (placement & 1) != 0; }
}  // namespace

std::int16_t StoredMaxWidth(std::int16_t maxWidth, int screenWidth) {
  // Only the upper side is capped: on a 1920 pixel screen 2000 is stored as 1920, while -4 passes
  // through and keeps its meaning as a fraction.
  return static_cast<std::int16_t>(std::min<int>(maxWidth, screenWidth));
}

std::int16_t BalloonWidthLimit(std::int16_t storedMaxWidth, int screenWidth) {
  // Worked in int: -(-32768) has no 16-bit value.
  const int maxWidth = storedMaxWidth;
  // -4 on a 1920 pixel screen gives 480. Zero takes the second branch, so the division never sees
  // it, and stays a limit of 0.
  return static_cast<std::int16_t>(maxWidth < 0 ? screenWidth / -maxWidth : maxWidth);
}

int BalloonWrapWidth(int widthLimit, int pointerX, int screenWidth, int shadowDepth) {
  // The larger side is enough because ChooseBalloonPlacement can flip the balloon to it. With the
  // pointer at 600 of 1920 the room is 1320; a limit of 480 and a shadow of 8 then leave 480 - 41
  // = 439. A limit of 0 gives a negative width, which MeasureBalloonText raises to 1.
  const int room = std::max(pointerX, screenWidth - pointerX);
  return std::min(widthLimit, room) - BalloonPad(shadowDepth);
}

QSize BalloonSize(QSize text, int shadowDepth) {
  // The minimum applies to the whole window, pad included. At the deepest shadow, 16, it still
  // keeps the far base point of a left-hand tail inside the window: 59 - 16 - 41 = 2.
  return QSize(std::max(text.width() + BalloonPad(shadowDepth), kBalloonMinWidth),
               text.height() + BalloonPadDown(shadowDepth));
}

QFont BalloonTextFont(const QFont& face) { return face.resolve(QGuiApplication::font()); }

QSize MeasureBalloonText(const QFont& font, const QString& caption, int wrapWidth) {
  // A limit at or below nothing still wraps: one word to a line.
  const QFontMetrics metrics(BalloonTextFont(font));
  // The zero height sets no limit, the result grows down with the lines. A word wider than the
  // wrap width can make it wider than asked.
  return metrics.boundingRect(QRect(0, 0, std::max(wrapWidth, 1), 0), kTextFlags, caption).size();
}

QSize MeasureBalloon(const QFont& font, const QString& caption, int widthLimit, int pointerX,
                     int screenWidth, int shadowDepth) {
  const int wrap = BalloonWrapWidth(widthLimit, pointerX, screenWidth, shadowDepth);
  return BalloonSize(MeasureBalloonText(font, caption, wrap), shadowDepth);
}

QPoint PlaceBalloon(TBalloonPosition placement, QSize size, QPoint pointer) {
  // In the first three cases the window's last column or row ends one pixel short of the pointer,
  // so they need no offset.
  switch (placement) {
    case bpAboveLeft:
      return {pointer.x() - size.width(), pointer.y() - size.height()};
    case bpAboveRight:
      return {pointer.x(), pointer.y() - size.height()};
    case bpBelowLeft:
      return {pointer.x() - size.width(), pointer.y()};
    case bpBelowRight:
      break;
  }
  // Off by one so that the pointer's hot spot stays outside the window.
  return {pointer.x() + 1, pointer.y() + 1};
}

BalloonPlacement ChooseBalloonPlacement(TBalloonPosition preferred, QSize size, QPoint pointer,
                                        QSize screen) {
  const QPoint at = PlaceBalloon(preferred, size, pointer);
  bool below = IsBelow(preferred);
  bool right = IsRight(preferred);
  // Both tests of a pair look at the preferred place; when both fail, the
  // second one wins.
  if (at.y() + size.height() > screen.height()) below = false;
  if (at.y() < 0) below = true;
  if (at.x() + size.width() > screen.width()) right = false;
  if (at.x() < 0) right = true;
  // Example: a 200 x 62 balloon preferred above right, pointer at (1900, 30) on 1920 x 1080, would
  // start at (1900, -32). Both bits flip, 1 becomes 2, and it goes below left at (1700, 30). The
  // new corner is not tested again.
  const auto placement = static_cast<TBalloonPosition>((below ? 2 : 0) + (right ? 1 : 0));
  if (placement == preferred) return {preferred, at};
  return {placement, PlaceBalloon(placement, size, pointer)};
}

BalloonLayout BalloonGeometry(QSize size, int shadowDepth, TBalloonPosition placement) {
  const int w = size.width();
  const int h = size.height();
  // The shadow falls right and down, so its columns and rows are kept free in every placement. A
  // 200 x 62 window with a shadow of 8 has a 177 x 35 body.
  const BalloonRect body{0, 0, w - shadowDepth - kBalloonTailWidth,
                         h - shadowDepth - kBalloonTailHeight};
  BalloonLayout layout;
  switch (placement) {
    case bpAboveLeft:
      layout.body = body;
      layout.tip = {w - shadowDepth, h - shadowDepth};
      // One more than the tail's height, since the body's bottom lies outside it: with the tip at
      // row 54 the base is on row 34, the last of a 35 row body.
      layout.base1 = {layout.tip.x() - kTailNear, layout.tip.y() - kBalloonTailRise};
      layout.base2 = {layout.tip.x() - kTailFar, layout.tip.y() - kBalloonTailRise};
      break;
    case bpAboveRight:
      layout.body = body.Moved(kBalloonTailWidth, 0);
      layout.tip = {0, h - shadowDepth};
      layout.base1 = {kTailNear, layout.tip.y() - kBalloonTailRise};
      layout.base2 = {kTailFar, layout.tip.y() - kBalloonTailRise};
      break;
    case bpBelowLeft:
      layout.body = body.Moved(0, kBalloonTailHeight);
      layout.tip = {w - shadowDepth, 0};
      layout.base1 = {layout.tip.x() - kTailNear, kBalloonTailHeight};
      layout.base2 = {layout.tip.x() - kTailFar, kBalloonTailHeight};
      break;
    case bpBelowRight:
      layout.body = body.Moved(kBalloonTailWidth, kBalloonTailHeight);
      layout.tip = {0, 0};
      layout.base1 = {kTailNear, kBalloonTailHeight};
      layout.base2 = {kTailFar, kBalloonTailHeight};
      break;
  }
  // Undoes the pad of BalloonSize: 177 - 18 = 159 = 200 - 41 across. Down, one row is left over.
  layout.text = layout.body.Inset(kBalloonTextMargin);
  return layout;
}

QRegion BalloonRegion(const BalloonLayout& layout, TBalloonShape shape, int offset) {
  const QPoint d(offset, offset);
  const BalloonRect body = layout.body.Moved(offset, offset);
  QRegion region;
  if (shape == bsRoundRect) {
    QPainterPath path;
    constexpr qreal radius = kBalloonCornerEllipse / 2.0;
    path.addRoundedRect(QRectF(body.left, body.top, body.Width(), body.Height()), radius, radius);
    region = QRegion(path.toFillPolygon().toPolygon(), Qt::WindingFill);
  } else {
    region = QRegion(body.ToQRect());
  }
  const QPolygon tail{layout.tip + d, layout.base1 + d, layout.base2 + d};
  // United before any outline is taken, so that InnerEdge draws no line across the tail's base.
  return region.united(QRegion(tail, Qt::OddEvenFill));
}

QRegion InnerEdge(const QRegion& region) {
  // A pixel is inner only when its left, right, upper and lower neighbours are in the region too.
  // A part one or two pixels thick, such as the tail's tip, is therefore all outline.
  const QRegion inner = region.intersected(region.translated(1, 0))
                            .intersected(region.translated(-1, 0))
                            .intersected(region.translated(0, 1))
                            .intersected(region.translated(0, -1));
  return region.subtracted(inner);
}

}  // namespace morvil
