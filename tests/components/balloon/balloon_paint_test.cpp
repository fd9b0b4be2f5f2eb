// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#include "components/balloon/balloon_paint.h"

#include "components/balloon/balloon_geometry.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QRegion>
#include <string>

namespace morvil {
namespace {

// What lies beneath: every pixel its own colour, so that a pixel copied from
// the wrong place shows.
QImage Beneath(QSize size) {
  QImage image(size, QImage::Format_RGB32);
  for (int y = 0; y < size.height(); ++y) {
    for (int x = 0; x < size.width(); ++x) image.setPixel(x, y, qRgb(x * 3 % 256, y * 3, 77));
  }
  return image;
}

const QColor kFill(255, 255, 128);
const QColor kFrame(0, 0, 255);
const QColor kText(255, 0, 0);

BalloonLook Look(int shadowDepth, TBalloonShadowStyle style) {
  BalloonLook look;
  look.shape = bsRoundRect;
  look.shadowDepth = shadowDepth;
  look.shadowStyle = style;
  look.fill = kFill;
  look.frame = kFrame;
  look.textColor = kText;
  return look;
}

TEST(BalloonPaint, ShadePatternIsACheckerboard) {
  const QImage pattern = MakeShadePattern();
  ASSERT_EQ(pattern.size(), QSize(8, 8));
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) {
      EXPECT_EQ(pattern.pixel(x, y), (x + y) % 2 == 0 ? qRgb(0, 0, 0) : qRgb(255, 255, 255))
          << x << "," << y;
    }
  }
}

TEST(BalloonPaint, ShadowBalloonAndBackgroundPixelByPixel) {
  struct Case {
    std::string name;
    int shadowDepth;
    TBalloonShadowStyle style;
  } const cases[] = {
      {"shaded", 8, ssShaded},
      {"solid", 8, ssSolid},
      {"no_shadow", 0, ssShaded},
  };
  const QSize size = BalloonSize(QSize(100, 26), 8);
  const QImage beneath = Beneath(size);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const BalloonLayout layout = BalloonGeometry(size, c.shadowDepth, bpAboveRight);
    const QImage picture = ComposeBalloon(beneath, size, layout, Look(c.shadowDepth, c.style),
                                          QString(), MakeShadePattern(), Qt::white);
    ASSERT_EQ(picture.size(), size);
    const QRegion balloon = BalloonRegion(layout, bsRoundRect, 0);
    const QRegion edge = InnerEdge(balloon);
    const QRegion shadow =
        c.shadowDepth > 0 ? BalloonRegion(layout, bsRoundRect, c.shadowDepth) - balloon : QRegion();
    int shadowPixels = 0;
    for (int y = 0; y < size.height(); ++y) {
      for (int x = 0; x < size.width(); ++x) {
        const QPoint p(x, y);
        const QRgb seen = picture.pixel(p);
        QRgb expected = beneath.pixel(p);
        if (edge.contains(p)) {
          expected = kFrame.rgb();
        } else if (balloon.contains(p)) {
          expected = kFill.rgb();
        } else if (shadow.contains(p)) {
          ++shadowPixels;
          if (c.style == ssSolid || (x + y) % 2 == 0) expected = qRgb(0, 0, 0);
        }
        ASSERT_EQ(seen, expected) << "pixel " << x << "," << y;
      }
    }
    EXPECT_EQ(shadowPixels > 0, c.shadowDepth > 0);
  }
}

TEST(BalloonPaint, CaptionIsDrawnInsideTheTextRectangleOnly) {
  const QSize size = BalloonSize(QSize(100, 26), 8);
  const BalloonLayout layout = BalloonGeometry(size, 8, bpAboveRight);
  BalloonLook look = Look(8, ssShaded);
  look.font.setPixelSize(20);
  const QImage plain =
      ComposeBalloon(Beneath(size), size, layout, look, QString(), MakeShadePattern(), Qt::white);
  // Long enough to run past the text rectangle if it were not wrapped and clipped to it.
  const QImage written = ComposeBalloon(Beneath(size), size, layout, look,
                                        QStringLiteral("WWWW WWWW WWWW WWWW WWWW WWWW WWWW"),
                                        MakeShadePattern(), Qt::white);
  const QRect text = layout.text.ToQRect();
  int inside = 0;
  for (int y = 0; y < size.height(); ++y) {
    for (int x = 0; x < size.width(); ++x) {
      if (written.pixel(x, y) == plain.pixel(x, y)) continue;
      ASSERT_TRUE(text.contains(x, y)) << "ink at " << x << "," << y;
      ++inside;
    }
  }
  EXPECT_GT(inside, 50);
}

// On a screen at scale 2 the copy beneath is in device pixels: the balloon is
// composed in them, every device pixel of what lies beneath kept where it
// was, and the shadow's checkerboard made of device pixels.
TEST(BalloonPaint, ScaledScreenComposesInDevicePixels) {
  const QSize size = BalloonSize(QSize(100, 26), 8);
  const BalloonLayout layout = BalloonGeometry(size, 8, bpAboveRight);
  QImage beneath = Beneath(size * 2);
  beneath.setDevicePixelRatio(2.0);
  const QImage picture = ComposeBalloon(beneath, size, layout, Look(8, ssShaded), QString(),
                                        MakeShadePattern(), Qt::white);
  ASSERT_EQ(picture.size(), size * 2);
  EXPECT_EQ(picture.devicePixelRatio(), 2.0);
  // Above the tail, left of the body: the screen as it was, pixel by pixel.
  const int tailTop = 2 * (layout.tip.y() - 20);
  int compared = 0;
  for (int y = 0; y < tailTop - 4; ++y) {
    for (int x = 0; x < 2 * kBalloonTailWidth - 2; ++x) {
      ASSERT_EQ(picture.pixel(x, y), beneath.pixel(x, y)) << x << "," << y;
      ++compared;
    }
  }
  EXPECT_GT(compared, 100);
  // The shadow right of the body: black on even device pixels, the screen
  // beneath on odd ones.
  const int bodyRight = 2 * layout.body.right;
  int black = 0;
  for (int y = 2 * 20; y < 2 * (layout.body.bottom - 10); ++y) {
    for (int x = bodyRight + 2; x < 2 * (size.width() - 1); ++x) {
      if ((x + y) % 2 == 0) {
        ASSERT_EQ(picture.pixel(x, y), qRgb(0, 0, 0)) << x << "," << y;
        ++black;
      } else {
        ASSERT_EQ(picture.pixel(x, y), beneath.pixel(x, y)) << x << "," << y;
      }
    }
  }
  EXPECT_GT(black, 50);
}

}  // namespace
}  // namespace morvil

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication application(argc, argv);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
