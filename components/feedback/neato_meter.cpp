// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#include "components/feedback/neato_meter.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>

namespace morvil {

namespace {

QRect ToQRect(const MeterRect& rect) {
  return QRect(rect.left, rect.top, rect.Width(), rect.Height());
}

// One bevel ring on the edge of rect: the bottom row and the right column in
// the lower-right colour, the top row and the left column in the upper-left
// one. The top-right corner belongs to the upper-left colour and the
// bottom-left corner to the lower-right one, as light falling from the upper
// left would have it.
void DrawRing(QPainter& painter, const MeterRect& rect, const QColor& lowerRight,
              const QColor& upperLeft) {
  const auto [l, t, r, b] = rect;
  painter.fillRect(QRect(l, b - 1, r - 1 - l, 1), lowerRight);
  painter.fillRect(QRect(r - 1, t + 1, 1, b - 1 - t), lowerRight);
  painter.fillRect(QRect(l + 1, t, r - 1 - l, 1), upperLeft);
  painter.fillRect(QRect(l, t, 1, b - 1 - t), upperLeft);
}

void DrawOutline(QPainter& painter, const MeterRect& rect, const QColor& colour) {
  const auto [l, t, r, b] = rect;
  painter.fillRect(QRect(l, t, r - l, 1), colour);
  painter.fillRect(QRect(l, b - 1, r - l, 1), colour);
  painter.fillRect(QRect(l, t, 1, b - t), colour);
  painter.fillRect(QRect(r - 1, t, 1, b - t), colour);
}

// The text with its horizontal centre at origin.x and its top at origin.y.
void DrawCentredText(QPainter& painter, const QString& text, QPoint origin) {
  const QFontMetrics metrics = painter.fontMetrics();
  const int left = origin.x() - metrics.horizontalAdvance(text) / 2;
  painter.drawText(QPoint(left, origin.y() + metrics.ascent()), text);
}

}  // namespace

TNeatoMeter::TNeatoMeter(QWidget* parent) : TMeterBase(parent) {}

void TNeatoMeter::SetBevelDepth(TBevelDepth depth) {
  depth = std::clamp(depth, 0, kMaxBevelDepth);
  if (depth == bevelDepth_) return;
  bevelDepth_ = depth;
  Repaint();
}

void TNeatoMeter::SetBevelType(TBevelType type) {
  if (type == bevelType_) return;
  bevelType_ = type;
  Repaint();
}

void TNeatoMeter::SetBitmap(const QImage& bitmap) {
  // The same picture handed back is not a change; any other one is copied.
  if (bitmap.cacheKey() == bitmap_.cacheKey()) return;
  bitmap_ = bitmap.copy();
  Repaint();
}

void TNeatoMeter::SetBitmapDrawStyle(TBitmapDrawStyle style) {
  if (style == bitmapDrawStyle_) return;
  bitmapDrawStyle_ = style;
  Repaint();
}

void TNeatoMeter::SetDirection(TMeterDirection direction) {
  if (direction == direction_) return;
  direction_ = direction;
  Repaint();
}

void TNeatoMeter::SetStyle(TMeterStyle style) {
  if (style == style_) return;
  style_ = style;
  Repaint();
}

void TNeatoMeter::SetUseFontColor(bool use) {
  if (use == useFontColor_) return;
  useFontColor_ = use;
  Repaint();
}

int TNeatoMeter::Rings() const { return bevelType_ == btNone ? 0 : bevelDepth_; }

MeterRect TNeatoMeter::Inner() const {
  return InnerRect(width(), height(), BorderStyle() == bsSingle, Rings());
}

QSize TNeatoMeter::sizeHint() const {
  const QFontMetrics metrics = fontMetrics();
  const int edges = 2 * (Rings() + (BorderStyle() == bsSingle ? 1 : 0));
  return QSize(std::max(180, metrics.horizontalAdvance(QStringLiteral("100%")) + edges + 8),
               std::max(25, metrics.height() + edges + 4));
}

void TNeatoMeter::paintEvent(QPaintEvent*) {
  const QImage image = Render();
  if (image.isNull()) return;
  QPainter painter(this);
  painter.drawImage(0, 0, image);
}

QImage TNeatoMeter::Render() const {
  if (width() <= 0 || height() <= 0) return QImage();
  const qreal ratio = devicePixelRatioF();
  QImage image(size() * ratio, QImage::Format_RGB32);
  image.setDevicePixelRatio(ratio);
  // A part no step paints (a full bar whose total is negative leaves one)
  // shows the background, not stale memory.
  image.fill(ToQColor(BackColor(), palette()));

  QPainter painter(&image);
  DrawFrameAndBevel(painter);
  const MeterRect inner = Inner();
  const BarSplit bar = SplitBar(inner, Direction(), Completed(), Total());
  painter.setFont(font());
  const QString text = Text();
  const QPoint origin(width() / 2, (height() - painter.fontMetrics().height()) / 2);
  if (bitmap_.isNull()) {
    DrawColourBar(painter, bar, text, origin);
  } else {
    DrawPictureBar(painter, inner, bar, text, origin);
  }
  return image;
}

void TNeatoMeter::DrawFrameAndBevel(QPainter& painter) const {
  MeterRect rect{0, 0, width(), height()};
  if (BorderStyle() == bsSingle) {
    DrawOutline(painter, rect, ToQColor(clWindowFrame, palette()));
    rect = Shrink(rect);
  }
  if (Rings() == 0) return;
  const QColor highlight = ToQColor(clBtnHighlight, palette());
  const QColor shadow = ToQColor(clBtnShadow, palette());
  const bool inset = bevelType_ == btInset;
  for (int ring = 0; ring < Rings() && !rect.IsEmpty(); ++ring) {
    DrawRing(painter, rect, inset ? highlight : shadow, inset ? shadow : highlight);
    rect = Shrink(rect);
  }
}

void TNeatoMeter::DrawColourBar(QPainter& painter, const BarSplit& bar, const QString& text,
                                QPoint origin) const {
  const QColor fore = ToQColor(ForeColor(), palette());
  const QColor back = ToQColor(BackColor(), palette());
  const QColor fontColour = palette().color(foregroundRole());

  painter.fillRect(ToQRect(bar.filled), fore);
  if (!text.isEmpty() && !bar.filled.IsEmpty()) {
    painter.setClipRect(ToQRect(bar.filled));
    painter.setPen(useFontColor_ ? fontColour : back);
    DrawCentredText(painter, text, origin);
    painter.setClipping(false);
  }
  if (Percent() >= 100) return;
  painter.fillRect(ToQRect(bar.rest), back);
  if (!text.isEmpty() && !bar.rest.IsEmpty()) {
    painter.setClipRect(ToQRect(bar.rest));
    painter.setPen(useFontColor_ ? fontColour : fore);
    DrawCentredText(painter, text, origin);
    painter.setClipping(false);
  }
}

void TNeatoMeter::DrawPictureBar(QPainter& painter, const MeterRect& inner, const BarSplit& bar,
                                 const QString& text, QPoint origin) const {
  const QColor back = ToQColor(BackColor(), palette());
  switch (bitmapDrawStyle_) {
    case dsTile:
      TileBitmap(painter, bar.filled);
      painter.fillRect(ToQRect(bar.rest), back);
      break;
    case dsTileInvert:
      TileBitmap(painter, inner);
      // The remainder shows the picture's negative.
      painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
      painter.fillRect(ToQRect(bar.rest), Qt::white);
      painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
      break;
    case dsStretch:
    default:
      if (!bar.filled.IsEmpty()) painter.drawImage(ToQRect(bar.filled), bitmap_);
      painter.fillRect(ToQRect(bar.rest), back);
      break;
  }
  if (text.isEmpty() || inner.IsEmpty()) return;
  // Over a picture no pair of colours can be relied on; the text takes the
  // font's own colour.
  painter.setClipRect(ToQRect(inner));
  painter.setPen(palette().color(foregroundRole()));
  DrawCentredText(painter, text, origin);
  painter.setClipping(false);
}

void TNeatoMeter::TileBitmap(QPainter& painter, const MeterRect& area) const {
  for (const Tile& tile : TileLayout(area, bitmap_.width(), bitmap_.height())) {
    painter.drawImage(QPoint(tile.x, tile.y), bitmap_, QRect(0, 0, tile.width, tile.height));
  }
}

}  // namespace morvil
