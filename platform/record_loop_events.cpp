// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#include "platform/record_loop_events.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace morvil {

namespace {

// What a person does with the mouse, the keyboard or the window manager.
bool IsInput(QEvent::Type type) {
  switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::ContextMenu:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
    case QEvent::Close:
    case QEvent::ToolTip:
    case QEvent::WhatsThis:
      return true;
    default:
      return false;
  }
}

bool IsMouse(QEvent::Type type) {
  return type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease ||
         type == QEvent::MouseButtonDblClick || type == QEvent::MouseMove;
}

}  // namespace

RecordLoopEvents::RecordLoopEvents(QWidget* window, QAbstractButton* stop)
    : window_(window), stop_(stop) {
  qApp->installEventFilter(this);
  sincePump_.start();
}

RecordLoopEvents::~RecordLoopEvents() { qApp->removeEventFilter(this); }

void RecordLoopEvents::Pump() {
  // The first record shows the loop's state at once (the meter, "Arrêter").
  if (pumped_ && sincePump_.elapsed() < kIntervalMs) return;
  pumped_ = true;
  PumpNow();
}

void RecordLoopEvents::PumpNow() {
  sincePump_.restart();
  QCoreApplication::processEvents(QEventLoop::AllEvents);
}

bool RecordLoopEvents::eventFilter(QObject* watched, QEvent* event) {
  if (paused_ || !IsInput(event->type())) return QObject::eventFilter(watched, event);
  // A window hands its input on to its widgets, which are judged then.
  if (!watched->isWidgetType()) return QObject::eventFilter(watched, event);
  if (IsMouse(event->type()) && watched == stop_) return QObject::eventFilter(watched, event);
  // The button's underlined letter ("&Arrêter": Alt+A) presses it, as its
  // caption promises.
  if (event->type() == QEvent::Shortcut && watched == stop_) {
    stopAsked_ = true;
    return true;
  }
  if (event->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
    stopAsked_ = true;
    return true;
  }
  // The close box of the transfer's window means what Escape means there.
  if (event->type() == QEvent::Close && watched == window_) {
    stopAsked_ = true;
    event->ignore();
    return true;
  }
  if (event->type() == QEvent::Close) event->ignore();
  return true;
}

}  // namespace morvil
