// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#include "components/balloon/balloon_paint.h"

#include "components/balloon/balloon_geometry.h"

#include <QBrush>
#include <QPainter>
#include <QRegion>

namespace morvil {

namespace {
constexpr int kPatternSize = 8;
}

void PaintBalloonShape(QPainter& painter, const BalloonLayout& layout, TBalloonShape shape,
                       int offset, QColor fill, QColor outline) {
  const QRegion region = BalloonRegion(layout, shape, offset);
  for (const QRect& band : region) painter.fillRect(band, fill);
  for (const QRect& band : InnerEdge(region)) painter.fillRect(band, outline);
}

QImage MakeShadePattern() {
  QImage pattern(kPatternSize, kPatternSize, QImage::Format_RGB32);
  for (int y = 0; y < kPatternSize; ++y) {
    for (int x = 0; x < kPatternSize; ++x) {
      pattern.setPixel(x, y, (x + y) % 2 == 0 ? 0xFF000000u : 0xFFFFFFFFu);
    }
  }
  return pattern;
}

QImage ComposeBalloon(const QImage& beneath, QSize size, const BalloonLayout& layout,
                      const BalloonLook& look, const QString& caption, const QImage& pattern,
                      QColor background) {
  // Raster operations need a 32-bit surface.
  // In the device pixels of the copy beneath, so that a scaled screen gets
  // its own sharp text and a checkerboard of its own pixels.
  const qreal ratio = beneath.isNull() ? 1.0 : beneath.devicePixelRatio();
  QImage picture(QSize(qRound(size.width() * ratio), qRound(size.height() * ratio)),
                 QImage::Format_RGB32);
  picture.setDevicePixelRatio(ratio);
  picture.fill(background);
  QPainter painter(&picture);
  if (!beneath.isNull()) painter.drawImage(0, 0, beneath);

  const int depth = look.shadowDepth;
  if (depth > 0 && look.shadowStyle == ssShaded) {
    // AND with the checkerboard: white keeps what lies beneath, black darkens it.
    painter.setClipRegion(
        BalloonRegion(layout, look.shape, 0).united(BalloonRegion(layout, look.shape, depth)));
    painter.setCompositionMode(QPainter::RasterOp_SourceAndDestination);
    painter.setBrushOrigin(0, 0);
    QImage devicePattern = pattern;
    devicePattern.setDevicePixelRatio(ratio);
    painter.fillRect(QRect(QPoint(0, 0), size), QBrush(devicePattern));
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.setClipping(false);
  } else if (depth > 0) {
    PaintBalloonShape(painter, layout, look.shape, depth, Qt::black, Qt::black);
  }

  PaintBalloonShape(painter, layout, look.shape, 0, look.fill, look.frame);

  painter.setFont(BalloonTextFont(look.font));
  painter.setPen(look.textColor);
  painter.drawText(layout.text.ToQRect(), Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, caption);
  return picture;
}

}  // namespace morvil
