// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#include "components/balloon/balloon_window.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QScreen>

#include "components/balloon/balloon.h"
#include "components/balloon/balloon_geometry.h"
#include "components/balloon/balloon_paint.h"
#include "components/balloon/hintsupport.h"
#include "platform/hint_application.h"

namespace morvil {

namespace {

// Watches the application's events while a rectangular balloon shows. Such a
// balloon is a picture of what was beneath it: a click, a second mouse move
// or a repaint beneath it would leave it stale, so any of them hides it.
class HintMessageHook final : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
};

// The one watcher of the program.
struct Watcher {
  TBalloonWindow* shown = nullptr;
  QPointer<HintMessageHook> hook;
  bool installed = false;
  bool mouseMoved = false;
};
Watcher watcher;

void CancelHint() { HintApplication::Instance().CancelHint(); }

void WatchBalloon(TBalloonWindow* balloon) {
  watcher.mouseMoved = false;
  watcher.shown = balloon;
  if (watcher.installed) return;
  QCoreApplication* application = QCoreApplication::instance();
  // Owned by the application and kept between showings: it is never
  // destroyed inside its own event filter.
  if (!watcher.hook) watcher.hook = new HintMessageHook(application);
  application->installEventFilter(watcher.hook);
  watcher.installed = true;
}

void StopWatching() {
  watcher.shown = nullptr;
  if (!watcher.installed) return;
  if (QCoreApplication* application = QCoreApplication::instance(); application && watcher.hook) {
    application->removeEventFilter(watcher.hook);
  }
  watcher.installed = false;
}

constexpr Qt::MouseButtons kWatchedButtons = Qt::LeftButton | Qt::RightButton | Qt::MiddleButton;

bool HintMessageHook::eventFilter(QObject* watched, QEvent* event) {
  TBalloonWindow* balloon = watcher.shown;
  if (balloon == nullptr) return false;
  switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonDblClick:
      if (static_cast<QMouseEvent*>(event)->button() & kWatchedButtons) CancelHint();
      break;
    case QEvent::MouseMove:
    case QEvent::NonClientAreaMouseMove:
      // A move reaches its window first, then every widget it is passed on
      // to: count it once. The first move after showing is tolerated.
      if (!watched->isWindowType()) break;
      if (watcher.mouseMoved) {
        CancelHint();
      } else {
        watcher.mouseMoved = true;
      }
      break;
    case QEvent::Paint: {
      if (!watched->isWidgetType()) break;
      const auto* widget = static_cast<QWidget*>(watched);
      if (widget->window() == balloon) break;
      const QRect update = static_cast<QPaintEvent*>(event)->rect();
      const QRect onScreen(widget->mapToGlobal(update.topLeft()), update.size());
      if (onScreen.intersects(balloon->geometry())) CancelHint();
      break;
    }
    default:
      break;
  }
  return false;
}

const QScreen* ScreenAt(QPoint point) {
  const QScreen* screen = QGuiApplication::screenAt(point);
  return screen != nullptr ? screen : QGuiApplication::primaryScreen();
}

QRect ScreenArea(QPoint point) {
  const QScreen* screen = ScreenAt(point);
  return screen != nullptr ? screen->geometry() : QRect(0, 0, 640, 480);
}

}  // namespace

QRect DevicePixels(const QRect& logical, qreal ratio) {
  return QRect(QPoint(qRound(logical.x() * ratio), qRound(logical.y() * ratio)),
               QSize(qRound(logical.width() * ratio), qRound(logical.height() * ratio)));
}

bool BalloonWatcherInstalled() { return watcher.installed; }

TBalloonWindow::TBalloonWindow() {
  // Never erased: until it paints, the window shows the screen beneath it.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAttribute(Qt::WA_NoSystemBackground);
}

TBalloonWindow::~TBalloonWindow() {
  if (watcher.shown == this) StopWatching();
}

void TBalloonWindow::CaptionChanged() {
  if (settings_ == nullptr) {
    THintWindow::CaptionChanged();
    return;
  }
  if (!placing_) MeasureBalloon(QCursor::pos());
}

void TBalloonWindow::MeasureBalloon(QPoint pointer) {
  if (settings_ == nullptr) return;
  const QRect area = ScreenArea(pointer);
  resize(morvil::MeasureBalloon(HintFont().face, Caption(), settings_->WidthLimit,
                                pointer.x() - area.x(), area.width(), settings_->ShadowDepth));
}

void TBalloonWindow::CopyScreenBeneath(const QRect& target) {
  QImage fresh;
  qreal ratio = 1.0;
  if (QScreen* screen = const_cast<QScreen*>(ScreenAt(target.center()))) {
    const QRect area = screen->geometry();
    ratio = screen->devicePixelRatio();
    if (qFuzzyCompare(ratio, 1.0)) {
      fresh = screen
                  ->grabWindow(0, target.x() - area.x(), target.y() - area.y(), target.width(),
                               target.height())
                  .toImage();
    } else {
      // At a scale factor the copy of a part comes from the wrong place: the
      // whole screen is copied in its device pixels and the part cut from it.
      const QImage whole = screen->grabWindow(0).toImage();
      fresh = whole.copy(DevicePixels(target.translated(-area.topLeft()), ratio));
    }
    fresh = fresh.convertToFormat(QImage::Format_RGB32);
    const QSize wanted = DevicePixels(QRect(QPoint(0, 0), target.size()), ratio).size();
    if (!fresh.isNull() && fresh.size() != wanted) fresh = fresh.scaled(wanted);
    fresh.setDevicePixelRatio(ratio);
  }
  if (isVisible() && !beneath_.isNull() && !fresh.isNull()) {
    // The balloon is on the screen itself: where it stands now, what lies
    // beneath it is in the copy taken when it came there.
    const QRect overlap = target & beneathRect_;
    if (!overlap.isEmpty()) {
      QPainter painter(&fresh);
      painter.drawImage(QRectF(overlap.translated(-target.topLeft())), beneath_,
                        QRectF(DevicePixels(overlap.translated(-beneathRect_.topLeft()),
                                            beneath_.devicePixelRatio())));
    }
  }
  beneath_ = fresh;
  beneathRect_ = target;
}

QImage TBalloonWindow::Render() const {
  if (settings_ == nullptr) return QImage();
  const int depth = settings_->ShadowDepth;
  const QPalette& colours = palette();
  const BalloonLook look{settings_->Shape,
                         depth,
                         settings_->ShadowStyle,
                         ToQColor(fillColor_, colours),
                         ToQColor(frameColor_, colours),
                         HintFont().face,
                         ToQColor(HintFont().color, colours)};
  return ComposeBalloon(beneath_, size(), BalloonGeometry(size(), depth, placement_), look,
                        Caption(), ShadePattern(),
                        colours.color(QPalette::Active, QPalette::Window));
}

void TBalloonWindow::paintEvent(QPaintEvent* event) {
  if (settings_ == nullptr) {
    THintWindow::paintEvent(event);
    return;
  }
  // Composed off screen, so that the balloon reaches the screen in one copy.
  QPainter painter(this);
  painter.drawImage(0, 0, Render());
}

void TBalloonWindow::hideEvent(QHideEvent* event) {
  THintWindow::hideEvent(event);
  if (watcher.shown == this) StopWatching();
}

TBalloonHintWindow::TBalloonHintWindow() { settings_ = RegisteredBalloon(); }

void TBalloonHintWindow::ActivateHint(QRect rect, const QString& text) {
  if (settings_ == nullptr) {
    THintWindow::ActivateHint(rect, text);
    return;
  }
  // The application's proposal is for a plain window: the balloon goes by
  // the pointer.
  ActivateHintAt(text, QCursor::pos());
}

void TBalloonHintWindow::ActivateHintAt(const QString& text, QPoint pointer) {
  if (settings_ == nullptr) {
    QRect proposal = CalcHintRect(ScreenArea(pointer).width(), text);
    proposal.moveTopLeft(pointer + QPoint(0, HintApplication::kPointerHeight));
    THintWindow::ActivateHint(proposal, text);
    return;
  }
  const TBalloonSettings& settings = *settings_;
  if (settings.Operation == boNoShowMouseDown &&
      (QGuiApplication::mouseButtons() & kWatchedButtons) != Qt::NoButton) {
    HintApplication::Instance().CancelHint();
    return;
  }

  // Sized and placed in one move below: a window on the screen must not
  // change its size where it stands.
  placing_ = true;
  SetCaption(text);
  switch (settings.Style) {
    case hsCustom:
      SetHintFont(settings.Font);
      fillColor_ = settings.Color;
      frameColor_ = settings.BorderColor;
      break;
    case hsSystem: {
      TFont font = HintFont();
      fillColor_ = GetSystemHintStyle(font);
      SetHintFont(font);
      frameColor_ = clWindowFrame;
      break;
    }
    case hsDefault:
    default:
      SetHintFont(DefaultHintFont());
      fillColor_ = HintApplication::Instance().HintColor();
      frameColor_ = clWindowFrame;
      break;
  }

  const QRect area = ScreenArea(pointer);
  const QSize size =
      morvil::MeasureBalloon(HintFont().face, Caption(), settings.WidthLimit,
                             pointer.x() - area.x(), area.width(), settings.ShadowDepth);
  const BalloonPlacement where =
      ChooseBalloonPlacement(settings.Position, size, pointer - area.topLeft(), area.size());
  placement_ = where.placement;
  const QRect target(where.topLeft + area.topLeft(), size);
  CopyScreenBeneath(target);

  // Shaped before it shows, so that its rectangle never flashes.
  const bool shaped = settings.Operation == boUseRegions && SetWindowRgnProc != nullptr;
  if (shaped) {
    const BalloonLayout layout = BalloonGeometry(size, settings.ShadowDepth, placement_);
    QRegion region = BalloonRegion(layout, settings.Shape, 0);
    if (settings.ShadowDepth > 0) {
      region = region.united(BalloonRegion(layout, settings.Shape, settings.ShadowDepth));
    }
    SetWindowRgnProc(*this, &region);
  } else if (SetWindowRgnProc != nullptr) {
    SetWindowRgnProc(*this, nullptr);
  }
  setGeometry(target);
  placing_ = false;

  show();
  update();
  if (shaped) {
    if (watcher.shown == this) StopWatching();
  } else {
    WatchBalloon(this);
  }
}

}  // namespace morvil
