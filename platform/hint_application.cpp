// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#include "platform/hint_application.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QScreen>
#include <QWidget>

namespace morvil {

namespace {
// Shows the program's own hint window in place of Qt's tool tips. An event filter on the
// application object turns a ToolTip event into ActivateHintFor, which finds the text, places the
// window and starts the hide timer. The timer, leaving the control, a click, a key, the wheel or a
// deactivation ends in CancelHint. Instance() makes the single object on first use and needs an
// existing application; Free deletes it as the application ends.
HintApplication* instance = nullptr;
bool destroying = false;
// Used when no screen is known (a platform without screens).
constexpr int kFallbackScreenWidth = 640;
}  // namespace

HintApplication& HintApplication::Instance() {
  if (instance == nullptr) {
    instance = new HintApplication();
    // Post routines run at the very start of the QApplication's destructor,
    // while widgets can still be destroyed cleanly.
    qAddPostRoutine(&HintApplication::Free);
  }
  return *instance;
}

bool HintApplication::Destroying() {
  // Also true before an application exists, not only while one is closing.
  return destroying || QCoreApplication::instance() == nullptr || QCoreApplication::closingDown();
}

void HintApplication::Free() {
  destroying = true;
  delete instance;
  instance = nullptr;
}

HintApplication::HintApplication() {
  hideTimer_.setSingleShot(true);
  connect(&hideTimer_, &QTimer::timeout, this, &HintApplication::CancelHint);
  // A filter on the application object sees the events of all objects in its thread, so no control
  // has to register.
  QCoreApplication::instance()->installEventFilter(this);
  if (showHint_) window_.reset(windowClass_());
}

HintApplication::~HintApplication() {
  if (QCoreApplication* app = QCoreApplication::instance()) app->removeEventFilter(this);
  window_.reset();
}

void HintApplication::SetShowHint(bool on) {
  if (on == showHint_) return;
  showHint_ = on;
  if (on) {
    window_.reset(windowClass_());
  } else {
    CancelHint();
    // The hint is cancelled first, so the timer is stopped and the control forgotten before the
    // window goes.
    window_.reset();
  }
}

void HintApplication::SetHintWindowClass(THintWindowClass windowClass) {
  // Null brings back the standard window. A window already made is kept: the new class is used
  // when SetShowHint next goes from off to on.
  windowClass_ = windowClass != nullptr ? windowClass : &CreateHintWindow<THintWindow>;
}

void HintApplication::SetHintColor(TColor color) {
  hintColor_ = color;
  if (window_) window_->update();
}

void HintApplication::CancelHint() {
  hideTimer_.stop();
  hintControl_ = nullptr;
  if (window_ && window_->isVisible()) window_->hide();
}

QString HintApplication::HintTextOf(QWidget* widget, QWidget** owner) {
  for (QWidget* w = widget; w != nullptr; w = w->parentWidget()) {
    if (!w->toolTip().isEmpty()) {
      if (owner != nullptr) *owner = w;
      return w->toolTip();
    }
    // Tested after the tool tip, so a window's own text still counts, but a dialog never shows
    // that of the window behind it.
    if (w->isWindow()) break;
  }
  if (owner != nullptr) *owner = nullptr;
  return QString();
}

bool HintApplication::ActivateHintFor(QWidget* control, QPoint pointer) {
  if (!showHint_ || !window_ || control == nullptr) return false;
  QWidget* owner = nullptr;
  const QString text = HintTextOf(control, &owner);
  // Moving to a control without a hint also closes the one still showing.
  if (text.isEmpty()) {
    CancelHint();
    return false;
  }
  // This is the ancestor that carries the text, not the control under the pointer, so leaving a
  // child inside it does not cancel the hint.
  hintControl_ = owner;
  const QScreen* screen = QGuiApplication::screenAt(pointer);
  if (screen == nullptr) screen = QGuiApplication::primaryScreen();
  const int maxWidth = screen != nullptr ? screen->geometry().width() : kFallbackScreenWidth;
  QRect proposal = window_->CalcHintRect(maxWidth, text);
  // Only the size of the calculated rectangle is kept; its corner goes below the pointer, which
  // would otherwise cover the text.
  proposal.moveTopLeft(pointer + QPoint(0, kPointerHeight));
  // Started first: the window may cancel the hint at once.
  hideTimer_.start(kHintHidePause);
  window_->ActivateHint(proposal, text);
  return window_ && window_->isVisible();
}

bool HintApplication::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::ToolTip:
      // Objects other than widgets pass through here too, and the cast below holds only for
      // widgets.
      if (!watched->isWidgetType()) return false;
      ActivateHintFor(static_cast<QWidget*>(watched), static_cast<QHelpEvent*>(event)->globalPos());
      return true;  // Qt's own tool tip never shows
    case QEvent::Leave:
      if (watched == hintControl_.data()) CancelHint();
      break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::Wheel:
    case QEvent::WindowDeactivate:
    case QEvent::ApplicationDeactivate:
      if (hintControl_ || (window_ && window_->isVisible())) CancelHint();
      break;
    default:
      break;
  }
  // False lets the click or key that closed the hint still reach its target.
  return false;
}

}  // namespace morvil
