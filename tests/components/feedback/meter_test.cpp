// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#include <gtest/gtest.h>

#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QImage>
#include <QPalette>
#include <QWidget>
#include <QWindow>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "components/feedback/feedback.h"
#include "platform/colors.h"

namespace morvil {
namespace {

// Rows of the case tables print as their names.
template <typename Case>
requires requires(const Case& c) { c.name; }
// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of the case structs. The constraint limits it to types with a name member; for others GoogleTest
// keeps its own printer.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// One application for the whole program, gone before the statics are: Qt
// must not outlive its own exit handlers.
class QtEnvironment : public ::testing::Environment {
 public:
  // GoogleTest calls this before the first test runs. Fixtures hold a widget as a member, and Qt
  // cannot build a widget until the application exists.
  void SetUp() override { app_ = std::make_unique<QApplication>(argc_, argv_); }
  void TearDown() override { app_.reset(); }

 private:
  // QApplication keeps a reference to argc and uses argv for as long as it lives, so both are
  // members rather than locals of SetUp.
  int argc_ = 1;
  // Ten letters and the terminating NUL fill the eleven places.
  char name_[11] = "meter_test";
  // The list ends in a null pointer, as argv does in main. Its first element points into this same
  // object, so a copied environment would point at the wrong name_.
  char* argv_[2] = {name_, nullptr};
  std::unique_ptr<QApplication> app_;
};

// GoogleTest takes ownership of the environment and deletes it, so nothing here does. The variable
// exists only so that the registration runs during static initialisation, ahead of the tests; no
// code reads it.
[[maybe_unused]] ::testing::Environment* const kQt =
    ::testing::AddGlobalTestEnvironment(new QtEnvironment);

// Colours no two roles share, so that each pixel tells which step painted it.
const QColor kFrame(0x40, 0x00, 0x40);      // window frame, and the font's own colour
const QColor kShadow(0x80, 0x80, 0x00);     // button shadow
const QColor kHighlight(0x00, 0xFF, 0x80);  // button highlight
// The fixture tests never set ForeColor or BackColor, so they expect a plain bar in kBlue and the
// rest in kWhite.
const QColor kBlue(0, 0, 255);              // default ForeColor
const QColor kWhite(255, 255, 255);         // default BackColor

// Gives each test a new meter with a known palette and font. The meter is never shown: tests set
// its properties, call Grab and compare single pixels with the colours above.
class MeterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Works on a copy of the meter's palette and changes three roles, so the remaining roles keep
    // what the meter had.
    QPalette palette = meter_.palette();
    palette.setColor(QPalette::WindowText, kFrame);
    palette.setColor(QPalette::Dark, kShadow);
    palette.setColor(QPalette::Light, kHighlight);
    meter_.setPalette(palette);
    // Plain pixels: every text pixel is the one colour or the other.
    QFont font(QStringLiteral("DejaVu Sans"));
    // A size in pixels does not depend on the screen's resolution, as one in points would.
    font.setPixelSize(17);
    font.setStyleStrategy(QFont::NoAntialias);
    meter_.setFont(font);
  }

  // Renders the meter into an image without needing a visible window. RGB32 has no alpha, so the
  // colours read back are opaque and compare equal to the constants.
  QImage Grab() { return meter_.grab().toImage().convertToFormat(QImage::Format_RGB32); }

  // Built anew for each test, so no setting leaks from one test into the next.
  TNeatoMeter meter_;
};

QColor At(const QImage& image, int x, int y) { return image.pixelColor(x, y); }

// Left and top belong to the rectangle, right and bottom do not: {1, 1, 34, 40} covers columns 1
// to 33 and rows 1 to 39.
bool Inside(const MeterRect& r, int x, int y) {
  return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

// A caption wins over the percentage even when the percentage is wanted. Without a caption the
// number is shown only on request, and a negative one keeps its sign.
TEST(MeterTextTest, CaptionPercentOrNothing) {
  EXPECT_EQ(MeterText(QString(), true, 66), QStringLiteral("66%"));
  EXPECT_EQ(MeterText(QString(), true, -5), QStringLiteral("-5%"));
  EXPECT_EQ(MeterText(QStringLiteral("Copie"), true, 66), QStringLiteral("Copie"));
  EXPECT_EQ(MeterText(QString(), false, 66), QString());
}

TEST(ColorsTest, PlainValuesAreBgrAndSystemColoursFollowThePalette) {
  // Red goes into the lowest byte and blue into the third, so 0x12, 0x34, 0x56 reads backwards as
  // 0x563412.
  EXPECT_EQ(RgbColor(0x12, 0x34, 0x56), 0x563412);
  EXPECT_EQ(ToQColor(clBlue), QColor(0, 0, 255));
  // 8454143 is 0x80FFFF: red 0xFF in the low byte, green 0xFF, and blue 0x80, which is 128.
  EXPECT_EQ(ToQColor(8454143), QColor(255, 255, 128));
  EXPECT_EQ(ToQColor(0x02FF0000), QColor(0, 0, 255));  // the top byte is no colour
  EXPECT_FALSE(IsSystemColor(clWhite));
  EXPECT_TRUE(IsSystemColor(clBtnFace));

  // Every role gets its own colour, so a system colour looked up in the wrong role cannot pass by
  // chance.
  QPalette palette;
  palette.setColor(QPalette::Button, QColor(1, 2, 3));
  palette.setColor(QPalette::ButtonText, QColor(4, 5, 6));
  palette.setColor(QPalette::Dark, QColor(7, 8, 9));
  palette.setColor(QPalette::Light, QColor(10, 11, 12));
  palette.setColor(QPalette::WindowText, QColor(13, 14, 15));
  EXPECT_EQ(ToQColor(clBtnFace, palette), QColor(1, 2, 3));
  EXPECT_EQ(ToQColor(clBtnText, palette), QColor(4, 5, 6));
  EXPECT_EQ(ToQColor(clBtnShadow, palette), QColor(7, 8, 9));
  EXPECT_EQ(ToQColor(clBtnHighlight, palette), QColor(10, 11, 12));
  EXPECT_EQ(ToQColor(clWindowFrame, palette), QColor(13, 14, 15));
  // The same swap of bytes applies to a colour taken from the palette: (1, 2, 3) packs to
  // 0x030201.
  EXPECT_EQ(ColorToRgb(clBtnFace, palette), 0x030201);
  // A system colour number with no palette role behind it comes out black.
  EXPECT_EQ(ToQColor(SystemColor(99), palette), QColor(0, 0, 0));
}

// SetUp touches only the palette and the font, so these values are what the constructor leaves
// behind.
TEST_F(MeterTest, StartsAsANewMeterShould) {
  EXPECT_EQ(meter_.BackColor(), clWhite);
  EXPECT_EQ(meter_.ForeColor(), clBlue);
  EXPECT_EQ(meter_.BorderStyle(), bsNone);
  EXPECT_EQ(meter_.Completed(), 50);
  EXPECT_EQ(meter_.Percent(), 50);
  EXPECT_EQ(meter_.Total(), 100);
  EXPECT_TRUE(meter_.ShowPercent());
  EXPECT_TRUE(meter_.Caption().isEmpty());
  EXPECT_EQ(meter_.BevelDepth(), 1);
  EXPECT_EQ(meter_.BevelType(), btInset);
  EXPECT_TRUE(meter_.Bitmap().isNull());
  EXPECT_EQ(meter_.BitmapDrawStyle(), dsStretch);
  EXPECT_EQ(meter_.Direction(), mdLeftToRight);
  EXPECT_EQ(meter_.Style(), msStandard);
  EXPECT_FALSE(meter_.UseFontColor());
  EXPECT_EQ(meter_.size(), QSize(180, 25));
  // With this attribute Qt does not clear the background before a paint, so the meter has to cover
  // its whole rectangle itself.
  EXPECT_TRUE(meter_.testAttribute(Qt::WA_OpaquePaintEvent));
  // The number behind the enumerator is pinned as well, so reordering the directions fails here.
  EXPECT_EQ(mdTopToBottom, 2);
}

// Values outside the range are not rejected: the nearest bound is stored instead, and an overlong
// caption is cut.
TEST_F(MeterTest, OutOfRangeWritesAreKeptWithinBounds) {
  meter_.SetBevelDepth(11);
  EXPECT_EQ(meter_.BevelDepth(), kMaxBevelDepth);
  meter_.SetBevelDepth(-1);
  EXPECT_EQ(meter_.BevelDepth(), 0);
  meter_.SetCaption(QString(300, QLatin1Char('x')));
  EXPECT_EQ(meter_.Caption().size(), TMeterBase::kMaxCaptionLength);
}

// One sequence of setter calls and the three numbers it must leave. The order of the calls is part
// of the case, since each setter adjusts what the earlier ones stored.
struct NumbersCase {
  std::string name;
  std::function<void(TNeatoMeter&)> writes;
  std::int32_t total;
  std::int32_t completed;
  std::int16_t percent;
};

class MeterNumbersTest : public ::testing::TestWithParam<NumbersCase> {};

// The meter starts from its defaults, 50 of 100, and these matter to cases that do not set every
// value.
TEST_P(MeterNumbersTest, WritesFollowTheClampAndRecomputeRules) {
  TNeatoMeter meter;
  GetParam().writes(meter);
  EXPECT_EQ(meter.Total(), GetParam().total);
  EXPECT_EQ(meter.Completed(), GetParam().completed);
  EXPECT_EQ(meter.Percent(), GetParam().percent);
}

// In the first case Total 0 is stored as 1. The default Completed of 50 is then above the total
// and comes down to 1, which makes 100 percent.
INSTANTIATE_TEST_SUITE_P(
    Cases, MeterNumbersTest,
    ::testing::Values(NumbersCase{"TotalZeroIsStoredAsOne", [](auto& m) { m.SetTotal(0); }, 1, 1,
                                  100},
                      NumbersCase{"FractionDropped",
                                  [](auto& m) {
                                    m.SetTotal(3);
                                    // 2 * 100 / 3 is 66.67, and the fraction is cut, not rounded
                                    // up to 67.
                                    m.SetCompleted(2);
                                  },
                                  3, 2, 66},
                      NumbersCase{"CompletedAboveTotalIsTotal",
                                  [](auto& m) {
                                    m.SetTotal(500);
                                    m.SetCompleted(600);
                                  },
                                  500, 500, 100},
                      NumbersCase{"LoweringTotalPullsCompletedDown",
                                  [](auto& m) {
                                    m.SetTotal(500);
                                    m.SetCompleted(400);
                                    // Completed 400 no longer fits in 300 and is lowered to it, so
                                    // the percentage goes from 80 to 100.
                                    m.SetTotal(300);
                                  },
                                  300, 300, 100},
                      NumbersCase{"RaisingTotalRecomputesPercent",
                                  [](auto& m) {
                                    m.SetTotal(10);
                                    m.SetCompleted(10);
                                    // Completed stays at 10, and 10 of 1000 is 1 percent where it
                                    // was 100 before.
                                    m.SetTotal(1000);
                                  },
                                  1000, 10, 1},
                      NumbersCase{"PercentAbove100IsTotal",
                                  [](auto& m) {
                                    m.SetTotal(500);
                                    // The stored percentage is limited too: it reads back as 100,
                                    // not as the 150 that was written.
                                    m.SetPercent(150);
                                  },
                                  500, 500, 100},
                      NumbersCase{"PercentSetsCompleted",
                                  [](auto& m) {
                                    m.SetTotal(500);
                                    m.SetPercent(50);
                                  },
                                  500, 250, 50},
                      // Completed follows the percentage; the percentage is not derived back.
                      NumbersCase{"PercentIsNotRecomputed",
                                  [](auto& m) {
                                    m.SetTotal(3);
                                    // Half of 3 is 1.5, cut to 1. Deriving the percentage again
                                    // from 1 of 3 would give 33, yet the 50 that was written
                                    // stays.
                                    m.SetPercent(50);
                                  },
                                  3, 1, 50},
                      NumbersCase{"NegativeValuesAreKept",
                                  [](auto& m) {
                                    m.SetTotal(500);
                                    // There is an upper bound but no lower one: -20 percent of 500
                                    // is stored as -100.
                                    m.SetPercent(-20);
                                  },
                                  500, -100, -20},
                      NumbersCase{"NegativeCompletedTruncatesTowardZero",
                                  [](auto& m) {
                                    m.SetTotal(500);
                                    // -4 * 100 / 500 is -0.8, which becomes 0. Rounding down would
                                    // give -1.
                                    m.SetCompleted(-4);
                                  },
                                  500, -4, 0},
                      // As the dialogs load theirs: Completed 2, Percent 0, Total 500.
                      NumbersCase{"LoadedLikeADialog",
                                  [](auto& m) {
                                    // Completed 2 is lost on the way: writing Percent 0 sets
                                    // Completed to 0, and the later change of Total has nothing
                                    // left to scale or clamp.
                                    m.SetCompleted(2);
                                    m.SetPercent(0);
                                    m.SetTotal(500);
                                  },
                                  500, 0, 0}),
    [](const auto& info) { return info.param.name; });

// Counts the paints a widget receives.
class PaintCounter : public QObject {
 public:
  // The test sets this back to zero before each step.
  int paints = 0;

 protected:
  // Returning false lets the event go on to the meter, so counting does not stop the painting.
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints;
    return false;
  }
};

// The transfer loop never returns to the event loop, so every paint counted
// here happened inside the setter, before it returned.
TEST(MeterRepaintTest, PaintsAtOnceAndOnlyWhenWhatIsShownChanges) {
  // A real window on screen is needed here, because Qt does not paint a widget that is not
  // visible.
  QWidget window;
  window.resize(400, 100);
  // The window owns the meter through the parent link and deletes it at the end of the test.
  auto* meter = new TNeatoMeter(&window);
  meter->setGeometry(10, 50, 361, 36);
  meter->SetTotal(500);
  meter->SetCompleted(0);
  window.show();
  // The window handle is null until the native window is created, hence the first half of the
  // condition. The count of rounds bounds the wait, so a window that is never exposed ends in the
  // assertion below and not in an endless loop.
  for (int i = 0; i < 200 && !(window.windowHandle() && window.windowHandle()->isExposed()); ++i) {
    QApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  ASSERT_TRUE(window.windowHandle()->isExposed());
  // Handles paints still queued from showing the window before the counter is installed, so they
  // are not charged to the first step.
  QApplication::processEvents();

  // Declared after the window, so it is destroyed first; Qt drops an event filter when the filter
  // object goes away.
  PaintCounter counter;
  meter->installEventFilter(&counter);
  // The steps are not independent: each starts from the state the one before it left, so moving or
  // removing one changes the paints expected of later ones.
  struct Step {
    const char* name;
    std::function<void()> write;
    int paints;
  };
  const QImage picture(4, 4, QImage::Format_RGB32);
  // The percentage decides about the paint when numbers change. With Completed at 6, Total 501
  // still gives 1 percent and paints nothing, while Total 50 gives 12 percent and paints once.
  const std::vector<Step> steps = {
      {"Completed 1 to 4 stays at 0 %",
       [&] {
         // 4 of 500 is 0.8 percent, cut to 0, so four writes change Completed without changing the
         // percentage.
         for (int c = 1; c <= 4; ++c) meter->SetCompleted(c);
       },
       0},
      {"Completed 5 reaches 1 %", [&] { meter->SetCompleted(5); }, 1},
      {"Completed 6 stays at 1 %", [&] { meter->SetCompleted(6); }, 0},
      {"Total whose percentage is unchanged", [&] { meter->SetTotal(501); }, 0},
      {"Total that changes the percentage", [&] { meter->SetTotal(50); }, 1},
      {"Same colour again", [&] { meter->SetForeColor(clBlue); }, 0},
      {"Another colour", [&] { meter->SetForeColor(clBtnText); }, 1},
      {"Caption", [&] { meter->SetCaption(QStringLiteral("Copie")); }, 1},
      {"Same caption", [&] { meter->SetCaption(QStringLiteral("Copie")); }, 0},
      {"Percent", [&] { meter->SetPercent(70); }, 1},
      {"Direction", [&] { meter->SetDirection(mdBottomToTop); }, 1},
      {"Bitmap", [&] { meter->SetBitmap(picture); }, 1},
      {"The meter's own bitmap handed back", [&] { meter->SetBitmap(meter->Bitmap()); }, 0},
      {"Bitmap edited in place", [&] { meter->EditBitmap([](QImage& b) { b.fill(Qt::red); }); }, 1},
      {"Shown again in the middle of a transfer",
       [&] {
         // The paint has to happen within show itself, since nothing in the step runs the event
         // loop.
         meter->hide();
         meter->show();
       },
       1},
      {"Hidden meter is not painted",
       [&] {
         // Both writes would change what is shown, but a meter that is not visible has nothing to
         // paint.
         meter->hide();
         meter->SetCompleted(-50);
         meter->SetBackColor(clBtnFace);
       },
       0},
  };
  for (const Step& step : steps) {
    counter.paints = 0;
    step.write();
    EXPECT_EQ(counter.paints, step.paints) << step.name;
  }
}

// A widget size with its edge settings, and the rectangle that must be left inside the rings.
struct RingCase {
  std::string name;
  int width;
  int height;
  TBorderStyle border;
  int depth;
  TBevelType type;
  MeterRect inner;
};

// MeterTest already derives from the GoogleTest base class, so only the parameter interface is
// added. TestWithParam would bring that base in a second time.
class MeterRingsTest : public MeterTest, public ::testing::WithParamInterface<RingCase> {};

// The colour the frame and bevel put at (x, y), or kBlue inside them.
QColor ExpectedEdgePixel(const RingCase& c, int x, int y) {
  // The distance to the nearest edge numbers the rings from the outside, starting at 0. In a 40 x
  // 20 meter the pixel (2, 5) lies in ring 2.
  int ring = std::min({x, y, c.width - 1 - x, c.height - 1 - y});
  if (c.border == bsSingle) {
    if (ring == 0) return kFrame;
    // The frame takes the outermost ring, so the bevel's rings count from 0 again just inside it.
    --ring;
  }
  const int rings = c.type == btNone ? 0 : c.depth;
  if (ring >= rings) return kBlue;
  // Goes back from the bevel's ring number to pixels. The ring is the outline of the rectangle
  // that starts at offset on each side.
  const int offset = ring + (c.border == bsSingle ? 1 : 0);
  const int top = offset, right = c.width - offset, bottom = c.height - offset;
  // Settles who owns the corners. The bottom row includes the lower left corner and the right
  // column starts one row down, so the upper right corner belongs to the upper left half. In a 361
  // x 36 meter of one ring, (0, 35) counts as lower right and (360, 0) does not.
  const bool lowerRight = (y == bottom - 1 && x <= right - 2) || (x == right - 1 && y >= top + 1);
  const bool inset = c.type == btInset;
  // An inset bevel is light at the lower right and dark at the upper left; a raised one is the
  // other way round.
  return lowerRight == inset ? kHighlight : kShadow;
}

TEST_P(MeterRingsTest, FrameAndBevelRingsSurroundTheInnerRectangle) {
  const RingCase& c = GetParam();
  meter_.resize(c.width, c.height);
  meter_.SetBorderStyle(c.border);
  meter_.SetBevelDepth(c.depth);
  meter_.SetBevelType(c.type);
  meter_.SetShowPercent(false);
  // 1 of 1 fills the whole inner rectangle with the bar, and no text is drawn, so every pixel
  // inside the rings must be kBlue.
  meter_.SetTotal(1);
  meter_.SetCompleted(1);
  EXPECT_EQ(meter_.Inner(), c.inner);

  const QImage image = Grab();
  // All wrong pixels are counted but only the first five are reported, so a shifted ring does not
  // flood the log.
  int wrong = 0;
  for (int y = 0; y < c.height; ++y) {
    for (int x = 0; x < c.width; ++x) {
      if (At(image, x, y) != ExpectedEdgePixel(c, x, y) && ++wrong <= 5) {
        ADD_FAILURE() << "pixel (" << x << ", " << y << ") is "
                      << At(image, x, y).name().toStdString();
      }
    }
  }
  EXPECT_EQ(wrong, 0);
}

// Frame and bevel add up: a frame and two rings leave 3 pixels on each side. In the last case 1 +
// 10 rings exceed a 6 x 5 meter, and right and bottom are held at 11 with left and top, so the
// rectangle is empty and not inverted.
INSTANTIATE_TEST_SUITE_P(
    Cases, MeterRingsTest,
    ::testing::Values(RingCase{"DefaultInset", 361, 36, bsNone, 1, btInset, {1, 1, 360, 35}},
                      RingCase{"ThreeRaised", 40, 20, bsNone, 3, btRaised, {3, 3, 37, 17}},
                      RingCase{
                          "FrameOutsideTwoInset", 40, 20, bsSingle, 2, btInset, {3, 3, 37, 17}},
                      RingCase{"FrameOnly", 40, 20, bsSingle, 0, btInset, {1, 1, 39, 19}},
                      RingCase{"DepthZero", 40, 20, bsNone, 0, btRaised, {0, 0, 40, 20}},
                      RingCase{"TypeNone", 40, 20, bsNone, 5, btNone, {0, 0, 40, 20}},
                      RingCase{"MoreRingsThanRoom", 6, 5, bsSingle, 10, btInset, {11, 11, 11, 11}}),
    [](const auto& info) { return info.param.name; });

struct DirectionCase {
  std::string name;
  TMeterDirection direction;
  MeterRect filled;
};

class MeterDirectionTest : public MeterTest, public ::testing::WithParamInterface<DirectionCase> {};

TEST_P(MeterDirectionTest, BarGrowsFromItsEdgeWithoutText) {
  // Inner rectangle (1, 1, 100, 40): a third is 33 columns or 13 rows.
  meter_.resize(101, 41);
  meter_.SetDirection(GetParam().direction);
  meter_.SetShowPercent(false);
  meter_.SetTotal(3);
  meter_.SetCompleted(1);
  const QImage image = Grab();
  int wrong = 0;
  // Only the inner rectangle is compared, which leaves out the default bevel ring around it.
  for (int y = 1; y < 40; ++y) {
    for (int x = 1; x < 100; ++x) {
      const QColor expected = Inside(GetParam().filled, x, y) ? kBlue : kWhite;
      if (At(image, x, y) != expected) ++wrong;
    }
  }
  EXPECT_EQ(wrong, 0);
}

// Bars from the far edge are measured back from it: 100 - 33 gives column 67, and 40 - 13 gives
// row 27.
INSTANTIATE_TEST_SUITE_P(
    Cases, MeterDirectionTest,
    ::testing::Values(DirectionCase{"LeftToRight", mdLeftToRight, {1, 1, 34, 40}},
                      DirectionCase{"RightToLeft", mdRightToLeft, {67, 1, 100, 40}},
                      DirectionCase{"TopToBottom", mdTopToBottom, {1, 1, 100, 14}},
                      DirectionCase{"BottomToTop", mdBottomToTop, {1, 27, 100, 40}}),
    [](const auto& info) { return info.param.name; });

struct TextCase {
  std::string name;
  std::int32_t completed;
  bool useFontColor;
  // The inner rectangle is 359 wide and starts at 1. Half of it is 179.5, cut to 179, so the rest
  // begins at column 180.
  int edge;  // first column of the rest
  QString text;
};

class MeterTextColoursTest : public MeterTest, public ::testing::WithParamInterface<TextCase> {};

TEST_P(MeterTextColoursTest, TextColoursSwapExactlyAtTheBarsEdge) {
  const TextCase& c = GetParam();
  meter_.resize(361, 36);
  meter_.SetTotal(500);
  meter_.SetCompleted(c.completed);
  meter_.SetUseFontColor(c.useFontColor);
  EXPECT_EQ(meter_.Text(), c.text);

  // By default the text takes the colour of the opposite ground: white over the bar and blue over
  // the rest. UseFontColor puts one colour on both sides.
  const QColor overBar = c.useFontColor ? kFrame : kWhite;
  const QColor overRest = c.useFontColor ? kFrame : kBlue;
  const QImage image = Grab();
  int inkOverBar = 0, inkOverRest = 0, wrong = 0;
  // The bounds start outside the image on the wrong side, so the first ink pixel replaces all
  // four.
  int inkLeft = 361, inkRight = -1, inkTop = 36, inkBottom = -1;
  for (int y = 1; y < 35; ++y) {
    for (int x = 1; x < 360; ++x) {
      const QColor pixel = At(image, x, y);
      const bool onBar = x < c.edge;
      const QColor ground = onBar ? kBlue : kWhite;
      const QColor ink = onBar ? overBar : overRest;
      // By default the ink of one side is the ground of the other, so a bar edge off by a column
      // would pass as ink here. It would then show in the ink bounds, which are checked against
      // the text's line box.
      if (pixel == ground) continue;
      if (pixel != ink) {
        ++wrong;
        continue;
      }
      ++(onBar ? inkOverBar : inkOverRest);
      inkLeft = std::min(inkLeft, x);
      inkRight = std::max(inkRight, x);
      inkTop = std::min(inkTop, y);
      inkBottom = std::max(inkBottom, y);
    }
  }
  EXPECT_EQ(wrong, 0);
  EXPECT_GT(inkOverBar, 0);
  // In the full case the rest is empty, so no ink can be expected there.
  if (c.edge < 360) {
    EXPECT_GT(inkOverRest, 0);
  }
  // Centred on x = 180 (side bearings allow a pixel or two), its line box
  // centred in the whole height.
  EXPECT_NEAR((inkLeft + inkRight) / 2.0, 180.0, 2.5);
  const QFontMetrics metrics(meter_.font());
  const int lineTop = (36 - metrics.height()) / 2;
  EXPECT_GE(inkTop, lineTop);
  EXPECT_LT(inkBottom, lineTop + metrics.height());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MeterTextColoursTest,
    ::testing::Values(TextCase{"Half", 250, false, 180, QStringLiteral("50%")},
                      TextCase{"HalfInFontColour", 250, true, 180, QStringLiteral("50%")},
                      // 600 is stored as 500: no rest is painted.
                      TextCase{"Full", 600, false, 360, QStringLiteral("100%")}),
    [](const auto& info) { return info.param.name; });

// A 10 x 10 picture whose every pixel tells where in the picture it lies.
QImage Pattern() {
  QImage image(10, 10, QImage::Format_RGB32);
  for (int y = 0; y < 10; ++y) {
    // Blue is 99 throughout and 156 in the negative, so a pixel of the picture can never be
    // mistaken for an inverted one or for kWhite.
    for (int x = 0; x < 10; ++x) image.setPixelColor(x, y, QColor(20 * x, 20 * y, 99));
  }
  return image;
}

QColor Negative(const QColor& c) { return QColor(255 - c.red(), 255 - c.green(), 255 - c.blue()); }

struct PictureCase {
  std::string name;
  TBitmapDrawStyle style;
  std::int32_t completed;  // of 2
};

class MeterPictureTest : public MeterTest, public ::testing::WithParamInterface<PictureCase> {};

// Both tile styles are compared pixel by pixel with a pattern computed from the inner corner, not
// from the edge of the bar.
TEST_P(MeterPictureTest, TilesStartAtTheAreaCornerAndAreCut) {
  // Inner rectangle (1, 1, 51, 13); half of it is a bar 25 wide and 12 high:
  // tiles of widths 10, 10, 5 in rows of heights 10 and 2.
  const PictureCase& c = GetParam();
  const QImage pattern = Pattern();
  meter_.resize(52, 14);
  meter_.SetShowPercent(false);
  meter_.SetBitmap(pattern);
  meter_.SetBitmapDrawStyle(c.style);
  meter_.SetTotal(2);
  meter_.SetCompleted(c.completed);
  // Completed 0 gives an empty rectangle, 1 ends the bar before column 26, and 2 would reach
  // column 51.
  const MeterRect filled{1, 1, 1 + 25 * c.completed, 13};

  const QImage image = Grab();
  int wrong = 0;
  for (int y = 1; y < 13; ++y) {
    for (int x = 1; x < 51; ++x) {
      QColor expected;
      if (c.style == dsTile) {
        expected = Inside(filled, x, y) ? pattern.pixelColor((x - 1) % 10, (y - 1) % 10) : kWhite;
      } else {
        // The rest continues the same grid of tiles in negative. Column 26 just past the bar shows
        // picture column (26 - 1) % 10 = 5, not a new tile's column 0.
        const QColor tile = pattern.pixelColor((x - 1) % 10, (y - 1) % 10);
        expected = Inside(filled, x, y) ? tile : Negative(tile);
      }
      if (At(image, x, y) != expected && ++wrong <= 5) {
        ADD_FAILURE() << "pixel (" << x << ", " << y << ") is "
                      << At(image, x, y).name().toStdString() << ", expected "
                      << expected.name().toStdString();
      }
    }
  }
  EXPECT_EQ(wrong, 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, MeterPictureTest,
                         ::testing::Values(PictureCase{"TileHalf", dsTile, 1},
                                           PictureCase{"TileInvertHalf", dsTileInvert, 1},
                                           PictureCase{"TileInvertEmptyIsAllNegative", dsTileInvert,
                                                       0}),
                         [](const auto& info) { return info.param.name; });

// The draw style is not set, so this relies on the default being dsStretch.
TEST_F(MeterTest, StretchedPictureFillsTheBarAndTextTakesTheFontColour) {
  const QImage pattern = Pattern();
  meter_.resize(52, 14);
  meter_.SetBitmap(pattern);
  meter_.SetTotal(2);
  meter_.SetCompleted(1);
  meter_.SetShowPercent(false);
  QImage image = Grab();
  // The corners of the bar show the corners of the picture.
  EXPECT_EQ(At(image, 1, 1), pattern.pixelColor(0, 0));
  // The bar covers columns 1 to 25 and rows 1 to 12, so this is its last pixel and takes the
  // picture's last one.
  EXPECT_EQ(At(image, 25, 12), pattern.pixelColor(9, 9));
  EXPECT_EQ(At(image, 26, 1), kWhite);
  EXPECT_EQ(At(image, 50, 12), kWhite);

  // Over a plain green picture the caption is in the font's colour, whatever
  // UseFontColor says, and stays inside the bevel.
  QImage green(10, 10, QImage::Format_RGB32);
  green.fill(QColor(0, 200, 0));
  meter_.resize(120, 30);
  meter_.SetBitmap(green);
  // 2 of 2 fills the inner rectangle with green, so every other colour found there must come from
  // the text.
  meter_.SetCompleted(2);
  // ShowPercent is still off from above; a caption is drawn regardless.
  meter_.SetCaption(QStringLiteral("Copie"));
  image = Grab();
  int ink = 0, wrong = 0;
  for (int y = 1; y < 29; ++y) {
    for (int x = 1; x < 119; ++x) {
      const QColor pixel = At(image, x, y);
      if (pixel == kFrame) {
        ++ink;
      } else if (pixel != QColor(0, 200, 0)) {
        // Text in ForeColor or BackColor would end up here, as would a part of the area left
        // without the picture.
        ++wrong;
      }
    }
  }
  EXPECT_GT(ink, 0);
  EXPECT_EQ(wrong, 0);
}

}  // namespace
}  // namespace morvil
