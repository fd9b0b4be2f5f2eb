// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#include "components/balloon/balloon.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QHelpEvent>
#include <QScreen>
#include <QTest>
#include <QToolTip>
#include <QWidget>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "components/balloon/balloon_geometry.h"
#include "formats/files/runtime_error.h"
#include "platform/hint_application.h"

namespace morvil {
namespace {

// Drives balloon hints from end to end on a headless desktop. A TBalloonHint component holds the
// settings and decides which kind of hint window the application object uses; the tests then
// activate that window at a chosen pointer position and check its look, place, size and shape. The
// two desktop services are replaceable globals, swapped for the length of a scope to play desktops
// that have or lack them. A second fixture adds real windows, to check which mouse and paint
// events take a shown balloon down. The application object and the hint modules are set up in main
// before a test runs, and hints are switched on and cancelled around each test.
HintApplication& App() { return HintApplication::Instance(); }

// Tests build widths and pointer positions from this, so that their expectations hold whatever
// size the platform gives its screen.
QSize Screen() { return QGuiApplication::primaryScreen()->geometry().size(); }

// Stands in for the desktop's services while a test runs, and puts the
// platform's own back afterwards.
class ServicesScope {
 public:
  // The old services are saved by the initialisers before the body overwrites them. Both are
  // replaced each time: nullptr makes a service absent, it does not mean "leave as it is".
  ServicesScope(SetWindowRgnFunc shape, RegQueryValueExFunc font)
      : shape_(SetWindowRgnProc), font_(RegQueryValueExProc) {
    SetWindowRgnProc = shape;
    RegQueryValueExProc = font;
  }
  // Restoring in the destructor also covers a test that returns early from a failed ASSERT. Where
  // a scope is declared before a component, the component is destroyed first, with the replaced
  // services still in force.
  ~ServicesScope() {
    SetWindowRgnProc = shape_;
    RegQueryValueExProc = font_;
  }

 private:
  SetWindowRgnFunc shape_;
  RegQueryValueExFunc font_;
};

// What the window-shaping service was last asked.
struct ShapeCalls {
  // Counted since the last reset, so a test clears the record just before the showing it wants to
  // judge.
  int calls = 0;
  // Tells a null region, which takes the shape away, from a region that is merely empty; both
  // leave region empty below.
  bool removed = false;
  QRegion region;
};
// Global because RecordShape is a free function and has nowhere else to keep what it saw.
ShapeCalls shapeCalls;
// Copies the region instead of keeping the pointer, so the record can be read after the call has
// returned.
void RecordShape(QWidget&, const QRegion* region) {
  ++shapeCalls.calls;
  shapeCalls.removed = region == nullptr;
  shapeCalls.region = region ? *region : QRegion();
}

// Builds an equal font on each call, so a test can compare the window's face with a second call's
// result.
std::optional<QFont> DesktopFont() {
  QFont font(QStringLiteral("Desktop Status"));
  font.setPixelSize(15);
  return font;
}
// A service that is present but has no answer, which is a different case from a null service
// pointer.
std::optional<QFont> NoDesktopFont() { return std::nullopt; }

class BalloonTest : public ::testing::Test {
 protected:
  // A test may end with hints switched off, as the tooltip test does, so each one starts by
  // switching them on and hiding whatever is still up.
  void SetUp() override {
    App().SetShowHint(true);
    App().CancelHint();
  }
  void TearDown() override { App().CancelHint(); }

  // The balloon window the application shows its hints in, nullptr if the
  // hint window is not a balloon.
  static TBalloonHintWindow* Balloon() {
    // A cast of nullptr gives nullptr too, so this alone cannot tell a plain hint window from no
    // window. Tests that care check HintWindow() separately.
    return dynamic_cast<TBalloonHintWindow*>(App().HintWindow());
  }
  // Shows a balloon with the pointer at pointer, as the hint timer would.
  static TBalloonHintWindow& ShowBalloon(QPoint pointer,
                                         const QString& text = QStringLiteral("Une bulle")) {
    // Needs an active TBalloonHint and hints switched on; otherwise the application has no balloon
    // window to show.
    TBalloonHintWindow* balloon = Balloon();
    EXPECT_NE(balloon, nullptr);
    balloon->ActivateHintAt(text, pointer);
    // Tests keep this reference over later calls and ignore what those return, so they count on
    // the same window being shown again while the component stays active.
    return *balloon;
  }
};

// Rests on main choosing the offscreen platform: with another one set in the environment, the
// first two expectations need not hold.
TEST_F(BalloonTest, StartUpFindsNoServicesOnAHeadlessPlatform) {
  EXPECT_EQ(SetWindowRgnProc, nullptr);
  EXPECT_EQ(RegQueryValueExProc, nullptr);
  struct Case {
    const char* platform;
    bool shapes, hintStyle;
  } const cases[] = {
      {"xcb", true, true},         {"windows", true, true},   {"wayland", false, true},
      {"offscreen", false, false}, {"minimal", false, false}, {"vnc", false, false},
  };
  // The platform's name is an argument, so the rules for desktops other than the running one can
  // be checked here. Wayland is the mixed case: a desktop hint style, but no shaped windows.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.platform);
    EXPECT_EQ(PlatformShapesWindows(QString::fromLatin1(c.platform)), c.shapes);
    EXPECT_EQ(PlatformHasDesktopHintStyle(QString::fromLatin1(c.platform)), c.hintStyle);
  }
  EXPECT_EQ(DefaultHintFont().face.family(), QStringLiteral("MS Sans Serif"));
  EXPECT_EQ(DefaultHintFont().face.pointSize(), 8);
  EXPECT_EQ(DefaultHintFont().color, clWindowText);
  EXPECT_EQ(ShadePattern().pixel(0, 0), qRgb(0, 0, 0));
  EXPECT_EQ(ShadePattern().pixel(1, 0), qRgb(255, 255, 255));
}

TEST_F(BalloonTest, ConstructorDefaults) {
  TBalloonHint hint;
  EXPECT_EQ(hint.Position(), bpAboveRight);
  EXPECT_EQ(hint.ShadowDepth(), 8);
  EXPECT_EQ(hint.ShadowStyle(), ssShaded);
  EXPECT_EQ(hint.Shape(), bsRoundRect);
  // A negative width is a divisor of the screen's width: -4 stands for a quarter of it, so a
  // screen 800 pixels wide would give a limit of 200.
  EXPECT_EQ(hint.MaxWidth(), -4);
  EXPECT_EQ(hint.WidthLimit(), Screen().width() / 4);
  EXPECT_EQ(hint.Color(), App().HintColor());
  EXPECT_EQ(App().HintColor(), 0x80FFFF);
  EXPECT_EQ(hint.Style(), hsDefault);
  EXPECT_EQ(hint.BorderColor(), clBlack);
  EXPECT_EQ(hint.Operation(), boDefault);
  EXPECT_TRUE(hint.Active());
}

TEST_F(BalloonTest, WritesFollowTheirRules) {
  TBalloonHint hint;
  // A request wider than the screen is cut when it is written: MaxWidth() itself reads back the
  // screen's width, not only the limit computed from it.
  hint.SetMaxWidth(static_cast<std::int16_t>(Screen().width() + 100));
  EXPECT_EQ(hint.MaxWidth(), Screen().width());
  EXPECT_EQ(hint.WidthLimit(), Screen().width());
  hint.SetMaxWidth(-2);
  EXPECT_EQ(hint.WidthLimit(), Screen().width() / 2);

  // 0 and 16 are the two ends of the accepted range; the loop below tries the first value outside
  // each end.
  hint.SetShadowDepth(0);
  hint.SetShadowDepth(16);
  EXPECT_EQ(hint.ShadowDepth(), 16);
  for (int wrong : {-1, 17}) {
    try {
      hint.SetShadowDepth(wrong);
      ADD_FAILURE() << wrong << " was taken";
    } catch (const RuntimeError& error) {
      EXPECT_EQ(error.code(), kRangeCheck);
    }
  }
  // A refused write leaves the last accepted depth in place.
  EXPECT_EQ(hint.ShadowDepth(), 16);

  TFont font{QFont(QStringLiteral("System")), clRed};
  font.face.setPixelSize(17);
  hint.SetFont(font);
  font.color = clBlue;  // the component keeps its own copy
  EXPECT_EQ(hint.Font().color, clRed);
  EXPECT_EQ(hint.Font().face.pixelSize(), 17);
}

TEST_F(BalloonTest, MissingServicesTurnTheirSettingsIntoTheDefaults) {
  struct Case {
    std::string name;
    SetWindowRgnFunc shape;
    RegQueryValueExFunc font;
    TBalloonOperation operation;
    THintStyle style;
  } const cases[] = {
      {"none", nullptr, nullptr, boDefault, hsDefault},
      {"shaped_windows_only", &RecordShape, nullptr, boUseRegions, hsDefault},
      {"desktop_font_only", nullptr, &DesktopFont, boDefault, hsSystem},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Declared before the component and in force before the setters run, because the fallback
    // shows as soon as a setting is read back.
    ServicesScope services(c.shape, c.font);
    TBalloonHint hint;
    // Each setting depends on its own service alone. With shaping but no desktop font,
    // boUseRegions is kept while hsSystem reads back as hsDefault.
    hint.SetOperation(boUseRegions);
    hint.SetStyle(hsSystem);
    EXPECT_EQ(hint.Operation(), c.operation);
    EXPECT_EQ(hint.Style(), c.style);
    // These values need neither service, so they must be kept in all three cases, even after a
    // write that fell back.
    hint.SetOperation(boNoShowMouseDown);
    hint.SetStyle(hsCustom);
    EXPECT_EQ(hint.Operation(), boNoShowMouseDown);
    EXPECT_EQ(hint.Style(), hsCustom);
  }
}

TEST_F(BalloonTest, ActiveSwitchesTheApplicationsHintWindow) {
  EXPECT_EQ(Balloon(), nullptr);
  auto first = std::make_unique<TBalloonHint>();
  ASSERT_NE(Balloon(), nullptr);
  // Compares addresses, not values: the window works from the component's own settings object, so
  // a later change to the component needs no copying over.
  EXPECT_EQ(Balloon()->Settings(), &first->Settings());
  EXPECT_EQ(RegisteredBalloon(), &first->Settings());

  // Switching off brings back the plain hint window; the application is not left without one.
  first->SetActive(false);
  ASSERT_NE(App().HintWindow(), nullptr);
  EXPECT_EQ(Balloon(), nullptr);
  first->SetActive(true);
  EXPECT_NE(Balloon(), nullptr);

  // With hints switched off, Active changes the class and makes no window.
  App().SetShowHint(false);
  first->SetActive(false);
  first->SetActive(true);
  EXPECT_EQ(App().HintWindow(), nullptr);
  EXPECT_FALSE(App().ShowHint());
  // The window made now follows the class chosen while hints were off.
  App().SetShowHint(true);
  EXPECT_NE(Balloon(), nullptr);

  // Destroying the registered component undoes both things its constructor did: the window is
  // plain again and no settings stay registered.
  first.reset();
  ASSERT_NE(App().HintWindow(), nullptr);
  EXPECT_EQ(Balloon(), nullptr);
  EXPECT_EQ(RegisteredBalloon(), nullptr);
}

TEST_F(BalloonTest, TheMostRecentComponentIsRegistered) {
  auto first = std::make_unique<TBalloonHint>();
  auto second = std::make_unique<TBalloonHint>();
  // The second constructor takes over the registration and the window, although the first
  // component is still alive.
  EXPECT_EQ(RegisteredBalloon(), &second->Settings());
  ASSERT_NE(Balloon(), nullptr);
  EXPECT_EQ(Balloon()->Settings(), &second->Settings());
  // Destroying the other one brings back the plain window but leaves the
  // registered settings alone: switching balloons on again finds them.
  first.reset();
  EXPECT_EQ(Balloon(), nullptr);
  EXPECT_EQ(RegisteredBalloon(), &second->Settings());
  // The second component was never switched off itself; it lost its balloon window when the first
  // was destroyed. This write must still take effect.
  second->SetActive(true);
  ASSERT_NE(Balloon(), nullptr);
  EXPECT_EQ(Balloon()->Settings(), &second->Settings());
}

TEST_F(BalloonTest, ToolTipShowsTheNearestHintThroughTheHintWindow) {
  QWidget dialog;
  dialog.setGeometry(100, 100, 300, 200);
  auto* panel = new QWidget(&dialog);
  panel->setToolTip(QStringLiteral("Chemin du fichier.\nSeconde ligne."));
  auto* inner = new QWidget(panel);
  auto* bare = new QWidget(&dialog);
  dialog.show();

  // Sent straight to the widget, so no hover delay is involved. The inner widget has no tooltip of
  // its own, and the search has to climb to the panel.
  QHelpEvent onInner(QEvent::ToolTip, QPoint(1, 1), QPoint(150, 150));
  QCoreApplication::sendEvent(inner, &onInner);
  ASSERT_NE(App().HintWindow(), nullptr);
  EXPECT_TRUE(App().HintWindow()->isVisible());
  // The caption is the whole tooltip text, with its line break.
  EXPECT_EQ(App().HintWindow()->Caption(), panel->toolTip());
  EXPECT_EQ(App().HintControl(), panel);
  // Qt's own tooltip must stay away, or two hints would show for one widget.
  EXPECT_FALSE(QToolTip::isVisible());

  // Sent to the panel, which owns the hint, and not to the inner widget that received the tooltip
  // event.
  QEvent leave(QEvent::Leave);
  QCoreApplication::sendEvent(panel, &leave);
  EXPECT_FALSE(App().HintWindow()->isVisible());

  // Neither this widget nor the dialog above it has a tooltip, so the climb finds nothing and the
  // hint window stays hidden.
  QHelpEvent onBare(QEvent::ToolTip, QPoint(1, 1), QPoint(150, 150));
  QCoreApplication::sendEvent(bare, &onBare);
  EXPECT_FALSE(App().HintWindow()->isVisible());

  // With hints off the window is gone, and the event must not fall through to Qt's own tooltip
  // either.
  App().SetShowHint(false);
  QHelpEvent whileOff(QEvent::ToolTip, QPoint(1, 1), QPoint(150, 150));
  QCoreApplication::sendEvent(inner, &whileOff);
  EXPECT_EQ(App().HintWindow(), nullptr);
  EXPECT_FALSE(QToolTip::isVisible());
}

TEST_F(BalloonTest, BalloonTakesItsFontAndColoursFromItsStyle) {
  TBalloonHint hint;
  hint.SetColor(clAqua);
  hint.SetBorderColor(clRed);
  TFont custom{QFont(QStringLiteral("Custom")), clBlue};
  custom.face.setPixelSize(13);
  hint.SetFont(custom);
  // The middle of the screen keeps edge handling out of tests that are not about it.
  const QPoint pointer(Screen().width() / 2, Screen().height() / 2);

  hint.SetStyle(hsCustom);
  TBalloonHintWindow& balloon = ShowBalloon(pointer);
  EXPECT_EQ(balloon.HintFont(), custom);
  EXPECT_EQ(balloon.FillColor(), clAqua);
  EXPECT_EQ(balloon.FrameColor(), clRed);

  // The component still holds the custom font and colours set above; this style has to ignore
  // them.
  hint.SetStyle(hsDefault);
  ShowBalloon(pointer);
  EXPECT_EQ(balloon.HintFont(), DefaultHintFont());
  EXPECT_EQ(balloon.FillColor(), App().HintColor());
  EXPECT_EQ(balloon.FrameColor(), clWindowFrame);

  {
    // The service must be there before hsSystem is written, since without it the setter falls back
    // to hsDefault.
    ServicesScope services(nullptr, &DesktopFont);
    hint.SetStyle(hsSystem);
    ShowBalloon(pointer);
    EXPECT_EQ(balloon.HintFont().face, *DesktopFont());
    EXPECT_EQ(balloon.HintFont().color, clInfoText);
    EXPECT_EQ(balloon.FillColor(), clInfoBk);
    EXPECT_EQ(balloon.FrameColor(), clWindowFrame);
  }
  {
    // A desktop that names no font: the window keeps the one it had.
    ServicesScope services(nullptr, &NoDesktopFont);
    // Showing in the custom style first gives the window a face that can be recognised. The system
    // style then has to change the colours and leave that face alone.
    hint.SetStyle(hsCustom);
    ShowBalloon(pointer);
    hint.SetStyle(hsSystem);
    ShowBalloon(pointer);
    EXPECT_EQ(balloon.HintFont().face, custom.face);
    EXPECT_EQ(balloon.HintFont().color, clInfoText);
    EXPECT_EQ(balloon.FillColor(), clInfoBk);
  }
}

TEST_F(BalloonTest, BalloonSitsByThePointerAndFlipsAtTheEdges) {
  TBalloonHint hint;
  const QSize screen = Screen();
  struct Case {
    std::string name;
    QPoint pointer;
    TBalloonPosition placement;
  } const cases[] = {
      {"middle", {screen.width() / 2, screen.height() / 2}, bpAboveRight},
      {"right_edge", {screen.width() - 5, screen.height() / 2}, bpAboveLeft},
      {"top_edge", {screen.width() / 2, 5}, bpBelowRight},
      {"top_right_corner", {screen.width() - 5, 5}, bpBelowLeft},
  };
  // Five pixels from an edge leave no room on that side. The right edge turns the balloon to the
  // left, the top edge turns it below the pointer, and the corner does both at once.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TBalloonHintWindow& balloon = ShowBalloon(c.pointer);
    EXPECT_TRUE(balloon.isVisible());
    EXPECT_EQ(balloon.Placement(), c.placement);
    const QRect window = balloon.geometry();
    // The position is computed again from the window's final size and placement, so a window moved
    // before it got its size would fail here.
    EXPECT_EQ(window.topLeft(), PlaceBalloon(c.placement, window.size(), c.pointer));
    EXPECT_TRUE(QRect(QPoint(0, 0), screen).contains(window));
    // The tail points at the pointer, its shadow's tip within the shadow's depth.
    const BalloonLayout layout = BalloonGeometry(window.size(), 8, c.placement);
    // The layout counts from the window's own corner; adding the window's position gives the tip
    // in screen coordinates, comparable with the pointer.
    const QPoint tip = window.topLeft() + layout.tip;
    EXPECT_LE(std::abs(tip.x() - c.pointer.x()), 8);
    EXPECT_LE(std::abs(tip.y() - c.pointer.y()), 8);
  }
}

TEST_F(BalloonTest, CaptionSizesTheBalloon) {
  TBalloonHint hint;
  hint.SetMaxWidth(160);
  const QPoint pointer(Screen().width() / 2, Screen().height() / 2);
  TBalloonHintWindow& balloon = ShowBalloon(pointer, QStringLiteral("i"));
  // A single narrow letter would need less than this, so the minimum width decides. The height
  // that comes with it is the one-line measure for the checks below.
  EXPECT_EQ(balloon.width(), kBalloonMinWidth);
  const int oneLine = balloon.height();

  ShowBalloon(pointer, QStringLiteral("Appuyer sur ce bouton pour définir le fichier dBase à "
                                      "transférer."));
  EXPECT_LE(balloon.width(), 160);
  // At most 160 pixels wide, the sentence has to take at least three lines: two line heights more
  // than the single letter, less two pixels of slack.
  EXPECT_GT(balloon.height(), oneLine + 2 * QFontMetrics(DefaultHintFont().face).height() - 2);

  // A second line of its own.
  ShowBalloon(pointer, QStringLiteral("Oui\nNon"));
  // The text is short, so the extra height comes from its line break and not from wrapping.
  EXPECT_GE(balloon.height(), oneLine + QFontMetrics(DefaultHintFont().face).height());
}

// The balloon is as large as its text: the bounding box of the ink reaches the
// text rectangle's right and bottom edges within a few pixels. The windows'
// font is condensed and the default hint face leaves its stretch open, so the
// caption is painted condensed: it must be measured so as well.
TEST_F(BalloonTest, TextFillsTheRectangleItIsMeasuredFor) {
  // Kept so that the application's font can be put back: it is shared by the whole process, later
  // tests included.
  const QFont before = QGuiApplication::font();
  QFont condensed = before;
  // Stretch is a percentage of the normal width. A caption measured at 100 but painted at 71 would
  // leave a wide empty strip on the right, which the check on the ink's right edge catches.
  condensed.setStretch(71);
  QGuiApplication::setFont(condensed);
  TBalloonHint hint;
  const QPoint pointer(Screen().width() / 2, Screen().height() / 2);
  struct Case {
    const char* name;
    QString caption;
  } const cases[] = {
      {"one_line", QStringLiteral("Appuyer sur ce bouton")},
      {"wrapped", QStringLiteral("Appuyer sur ce bouton pour définir le fichier dBase à "
                                 "transférer. Le fichier annuaire WinFax sera généré dans le "
                                 "même répertoire.")},
      {"two_lines_of_its_own", QStringLiteral("Chemin du fichier dBase source.\nLe fichier "
                                              "annuaire WinFax")},
  };
  // Ink may end at the baseline when the last line has no letter reaching below it, so the check
  // on the bottom edge allows for the descent.
  const int descent = QFontMetrics(BalloonTextFont(DefaultHintFont().face)).descent();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TBalloonHintWindow& balloon = ShowBalloon(pointer, c.caption);
    const QImage picture = balloon.Render();
    const QRect text =
        BalloonGeometry(balloon.size(), hint.ShadowDepth(), balloon.Placement()).text.ToQRect();
    // Two pixels left of the text rectangle, at mid-height, lies plain balloon fill: no caption is
    // drawn there and the frame is further out.
    const QRgb fill = picture.pixel(text.left() - 2, text.center().y());
    QRect ink;
    for (int y = text.top(); y <= text.bottom(); ++y) {
      for (int x = text.left(); x <= text.right(); ++x) {
        // The union grows the box one pixel at a time. It starts as a null rectangle, which adds
        // nothing to a union.
        if (picture.pixel(x, y) != fill) ink |= QRect(x, y, 1, 1);
      }
    }
    ASSERT_FALSE(ink.isEmpty());
    EXPECT_GE(ink.right(), text.right() - 4) << "text " << text.width() << " ink " << ink.width();
    EXPECT_GE(ink.bottom(), text.bottom() - descent - 4)
        << "text " << text.height() << " ink " << ink.height();
  }
  QGuiApplication::setFont(before);
}

TEST_F(BalloonTest, ShapedModeGivesTheWindowTheBalloonsRegion) {
  ServicesScope services(&RecordShape, nullptr);
  TBalloonHint hint;
  hint.SetOperation(boUseRegions);
  const QPoint pointer(Screen().width() / 2, Screen().height() / 2);
  // With a depth the region is the balloon joined with its shadow; at depth 0 it is the balloon
  // alone.
  for (int depth : {8, 0}) {
    SCOPED_TRACE(depth);
    hint.SetShadowDepth(depth);
    shapeCalls = {};
    TBalloonHintWindow& balloon = ShowBalloon(pointer);
    const BalloonLayout layout = BalloonGeometry(balloon.size(), depth, balloon.Placement());
    QRegion expected = BalloonRegion(layout, bsRoundRect, 0);
    if (depth > 0) expected += BalloonRegion(layout, bsRoundRect, depth);
    // One showing shapes the window once, with the final region and no step in between.
    EXPECT_EQ(shapeCalls.calls, 1);
    EXPECT_EQ(shapeCalls.region, expected);
    EXPECT_FALSE(BalloonWatcherInstalled());
  }
  // Back to a rectangle: the region goes, the watcher comes.
  hint.SetOperation(boDefault);
  shapeCalls = {};
  ShowBalloon(pointer);
  EXPECT_TRUE(shapeCalls.removed);
  EXPECT_TRUE(BalloonWatcherInstalled());
}

// Checks the watcher that exists while a rectangular balloon is up. The component and both windows
// are made for each test, and the balloon lies over one window and clear of the other.
class WatcherTest : public BalloonTest {
 protected:
  void SetUp() override {
    BalloonTest::SetUp();
    hint_ = std::make_unique<TBalloonHint>();
    // A window beneath the balloon, and one well away from it.
    under_.setGeometry(200, 200, 400, 300);
    // This window covers 0 to 99 on both axes. The one beneath covers 200 to 599 across and 200 to
    // 499 down, and so holds the pointer position (400, 400).
    away_.setGeometry(0, 0, 100, 100);
    under_.show();
    away_.show();
    // Their first paints come before any balloon: a paint under a balloon hides it.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&under_));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&away_));
    // Handles what is still queued, so that a late paint is not taken for one under the balloon.
    QCoreApplication::processEvents();
  }
  void TearDown() override {
    // Done before the hint is cancelled, so that a test that stopped with the left button down
    // does not pass it on to the next.
    QTest::mouseRelease(&under_, Qt::LeftButton);
    BalloonTest::TearDown();
  }
  TBalloonHintWindow& Show() { return ShowBalloon(kPointer); }
  // Through the window system, as a real move comes: to the window, then to
  // the widget under the pointer.
  void Move(int dx) {
    // The pointer is in screen coordinates and the event in the window's. With the window at (200,
    // 200), the pointer is (200, 200) inside it and a dx of 1 gives (201, 200). Tests pass a new
    // dx each time, so the position really changes.
    QTest::mouseMove(under_.windowHandle(), under_.mapFromGlobal(kPointer) + QPoint(dx, 0));
  }

  static constexpr QPoint kPointer{400, 400};
  // Held by pointer so that a test can destroy the component while its balloon is up.
  std::unique_ptr<TBalloonHint> hint_;
  QWidget under_;
  QWidget away_;
};

TEST_F(WatcherTest, SecondMouseMoveHidesTheBalloon) {
  TBalloonHintWindow& balloon = Show();
  ASSERT_TRUE(BalloonWatcherInstalled());
  // The first move is let pass; only the second hides the balloon, and the watcher goes with it.
  Move(1);
  EXPECT_TRUE(balloon.isVisible());
  Move(2);
  EXPECT_FALSE(balloon.isVisible());
  EXPECT_FALSE(BalloonWatcherInstalled());
}

TEST_F(WatcherTest, ShowingAgainKeepsOneWatcher) {
  TBalloonHintWindow& balloon = Show();
  Move(1);
  Show();  // a new hint while the balloon is still up starts the count again
  // This is the first move since the second showing, so the balloon stays. A watcher left over
  // from the first showing would be at its second move here and hide it.
  Move(2);
  EXPECT_TRUE(balloon.isVisible());
  Move(3);
  EXPECT_FALSE(balloon.isVisible());
}

TEST_F(WatcherTest, AnyMouseButtonHidesTheBalloon) {
  for (Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton}) {
    SCOPED_TRACE(button);
    TBalloonHintWindow& balloon = Show();
    // The press goes to the window away from the balloon: the watcher has to notice buttons
    // anywhere in the application.
    QTest::mousePress(&away_, button, Qt::NoModifier, QPoint(5, 5));
    EXPECT_FALSE(balloon.isVisible());
    // Each turn of the loop must start with no button held.
    QTest::mouseRelease(&away_, button, Qt::NoModifier, QPoint(5, 5));
  }
}

TEST_F(WatcherTest, RepaintBeneathHidesTheBalloonARepaintElsewhereDoesNot) {
  TBalloonHintWindow& balloon = Show();
  // repaint() paints before it returns, so the result can be checked without running the event
  // loop. Neither a window elsewhere nor the balloon's own painting counts as a change beneath.
  away_.repaint();
  balloon.repaint();
  EXPECT_TRUE(balloon.isVisible());
  // A part of the window beneath that the balloon does not cover...
  under_.repaint(QRect(0, 0, 10, 10));
  EXPECT_TRUE(balloon.isVisible());
  // ...and one that it does.
  const QRect covered(under_.mapFromGlobal(balloon.geometry().center()), QSize(4, 4));
  under_.repaint(covered);
  EXPECT_FALSE(balloon.isVisible());
}

TEST_F(WatcherTest, NoBalloonWhileAButtonIsHeldIfAskedSo) {
  struct Case {
    std::string name;
    TBalloonOperation operation;
    bool shown;
  } const cases[] = {
      {"default_shows_anyway", boDefault, true},
      {"no_show_mouse_down", boNoShowMouseDown, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    hint_->SetOperation(c.operation);
    // Pressed before the balloon is shown, since a press while it is up would hide it. What is
    // tested is a button already held at the moment of showing.
    QTest::mousePress(&under_, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_EQ(Show().isVisible(), c.shown);
    QTest::mouseRelease(&under_, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    // Once the button is released, both settings show the balloon again.
    EXPECT_TRUE(Show().isVisible());
    App().CancelHint();
  }
}

TEST_F(WatcherTest, DestroyingTheComponentWhileShownRemovesTheWatcher) {
  Show();
  ASSERT_TRUE(BalloonWatcherInstalled());
  // The watcher must not outlive the component, even when the balloon has not been hidden first.
  // The application is left with a hidden hint window.
  hint_.reset();
  EXPECT_FALSE(BalloonWatcherInstalled());
  ASSERT_NE(App().HintWindow(), nullptr);
  EXPECT_FALSE(App().HintWindow()->isVisible());
}

}  // namespace
}  // namespace morvil

namespace {
// The headless platform cannot restack windows and says so each time a hint
// window shows; nothing else is dropped.
QtMessageHandler previousHandler = nullptr;
// Matches on the message's text, so other warnings, those of the platform included, still reach
// the earlier handler.
void QuietRestacking(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (message.contains(QLatin1String("does not support raise()"))) return;
  if (previousHandler != nullptr) previousHandler(type, context, message);
}
}  // namespace

int main(int argc, char** argv) {
  // Set before the application object is made, because Qt chooses its platform then. A value
  // already in the environment wins, so the tests can be run on a real desktop.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // Installed ahead of the application object, so messages from Qt's start-up pass through it as
  // well.
  previousHandler = qInstallMessageHandler(&QuietRestacking);
  QApplication application(argc, argv);
  // Placed after the application object, when the running platform is known, and before the tests
  // that expect the services to have been looked up.
  morvil::InitHintModules();
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
