// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QString>

#include "components/balloon/balloon_geometry.h"
#include "components/balloon/balloon_types.h"

class QPainter;

namespace morvil {

// Fills the balloon's region (moved by offset) and draws a one-pixel outline
// along the inside of its edge.
void PaintBalloonShape(QPainter& painter, const BalloonLayout& layout, TBalloonShape shape,
                       int offset, QColor fill, QColor outline);

// Everything a balloon's picture depends on besides its geometry.
struct BalloonLook {
  TBalloonShape shape = bsRoundRect;
  int shadowDepth = 0;
  TBalloonShadowStyle shadowStyle = ssShaded;
  QColor fill;
  QColor frame;
  QFont font;
  QColor textColor;
};

// The balloon's picture over beneath (the screen it covers, the size of the
// window): the shadow, the balloon and its caption. pattern is the 8 x 8
// checkerboard a shaded shadow darkens with, aligned with the window's
// top-left corner. Where beneath is missing, background stands in for it.
[[nodiscard]] QImage ComposeBalloon(const QImage& beneath, QSize size, const BalloonLayout& layout,
                                    const BalloonLook& look, const QString& caption,
                                    const QImage& pattern, QColor background);

// White, black wherever x + y is even.
[[nodiscard]] QImage MakeShadePattern();

}  // namespace morvil
