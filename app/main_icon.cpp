// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#include "app/main_icon.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace morvil {

namespace {

// The drawing is made on a 64 x 64 grid.
constexpr qreal kGrid = 64.0;

void PaintCylinder(QPainter& p) {
  const QColor body(0x2f, 0x6f, 0xb5);
  const QColor top(0x8c, 0xb8, 0xe8);
  const QColor outline(0x12, 0x33, 0x5c);
  p.setPen(QPen(outline, 1.6));
  QPainterPath shape;
  shape.moveTo(4, 14);
  shape.lineTo(4, 50);
  // The arc starts at (4, 50), where the left side ends, and sweeps through the bottom at y = 56
  // to (30, 50).
  shape.arcTo(QRectF(4, 44, 26, 12), 180, 180);
  shape.lineTo(30, 14);
  shape.closeSubpath();
  p.setBrush(body);
  p.drawPath(shape);
  // Bands between the records.
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(top, 1.4));
  // drawArc counts in sixteenths of a degree, unlike arcTo above, hence the factor 16.
  p.drawArc(QRectF(4, 24, 26, 12), 180 * 16, 180 * 16);
  p.drawArc(QRectF(4, 36, 26, 12), 180 * 16, 180 * 16);
  p.setPen(QPen(outline, 1.6));
  p.setBrush(top);
  // Drawn last, the lid covers the straight edge that closes the body at y = 14.
  p.drawEllipse(QRectF(4, 8, 26, 12));
}

void PaintCard(QPainter& p) {
  const QRectF card(34, 8, 26, 48);
  p.setPen(QPen(QColor(0x33, 0x33, 0x33), 1.6));
  p.setBrush(QColor(0xfd, 0xfd, 0xf6));
  p.drawRoundedRect(card, 3, 3);
  // Title strip and the entries of the phonebook.
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0xc0, 0x39, 0x2b));
  p.drawRect(QRectF(35, 9, 24, 9));
  p.setPen(QPen(QColor(0x80, 0x80, 0x80), 2.0));
  // Four lines, at y = 25, 31.5, 38 and 44.5; the next, 51, is past the limit.
  for (qreal y = 25; y <= 50; y += 6.5) p.drawLine(QPointF(38, y), QPointF(56, y));
}

// The head starts 9 units behind the tip, on the side dir gives: pointing right, the shaft runs
// from 14 to 41 and the tip is at 50; pointing left, from 50 to 23 with the tip at 14.
void PaintArrow(QPainter& p, qreal y, bool toRight) {
  const qreal tail = toRight ? 14 : 50;
  const qreal head = toRight ? 50 : 14;
  const qreal dir = toRight ? 1 : -1;
  QPainterPath arrow;
  arrow.moveTo(tail, y - 3);
  arrow.lineTo(head - dir * 9, y - 3);
  arrow.lineTo(head - dir * 9, y - 8);
  arrow.lineTo(head, y);
  arrow.lineTo(head - dir * 9, y + 8);
  arrow.lineTo(head - dir * 9, y + 3);
  arrow.lineTo(tail, y + 3);
  arrow.closeSubpath();
  p.setPen(QPen(QColor(0x5a, 0x3a, 0x00), 1.6));
  p.setBrush(QColor(0xf5, 0xb0, 0x1e));
  p.drawPath(arrow);
}

}  // namespace

// Scales the grid to `size`, so 32 gives a factor of 0.5. The arrows come last to lie over both
// shapes, and save and restore keep the caller's painter state unchanged.
void PaintMainIcon(QPainter& painter, int size) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.scale(size / kGrid, size / kGrid);
  PaintCylinder(painter);
  PaintCard(painter);
  PaintArrow(painter, 26, true);
  PaintArrow(painter, 42, false);
  painter.restore();
}

QImage MainIconImage(int size) {
  // A new QImage holds uninitialised pixels, so it is filled before painting.
  QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  PaintMainIcon(painter, size);
  painter.end();
  return image;
}

std::span<const int> MainIconSizes() {
  // Given by the build, which installs a file of each size.
  static constexpr int kSizes[] = {MORVIL_ICON_SIZES};
  return kSizes;
}

QIcon MainIcon() {
  QIcon icon;
  // Each size is drawn afresh, not resized. QPixmap needs the application object to exist;
  // MainIconImage does not.
  for (const int size : MainIconSizes()) icon.addPixmap(QPixmap::fromImage(MainIconImage(size)));
  return icon;
}

}  // namespace morvil
