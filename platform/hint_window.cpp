// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#include "platform/hint_window.h"

#include <QCursor>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QToolTip>
#include <algorithm>

#include "platform/hint_application.h"

namespace morvil {

namespace {
// One pixel of frame and two of air around the text.
constexpr int kMargin = 3;
constexpr int kTextFlags = Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop;
}  // namespace

THintWindow::THintWindow()
    : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                           Qt::WindowDoesNotAcceptFocus) {
  setAttribute(Qt::WA_ShowWithoutActivating);
  setAttribute(Qt::WA_X11DoNotAcceptFocus);
  setFocusPolicy(Qt::NoFocus);
  // A disabled window takes no input of its own: a click on it is a click
  // the hint machinery sees and answers by hiding the hint.
  setEnabled(false);
  font_.face = QToolTip::font();
}

THintWindow::~THintWindow() = default;

void THintWindow::SetCaption(const QString& text) {
  if (text == caption_) return;
  caption_ = text;
  // The caption is the window's text, as other programs (and tests) read it.
  setWindowTitle(text);
  CaptionChanged();
}

QRect THintWindow::CalcHintRect(int maxWidth, const QString& text) const {
  const QFontMetrics metrics(font_.face);
  const QRect bounds =
      metrics.boundingRect(QRect(0, 0, std::max(1, maxWidth - 2 * kMargin), 0), kTextFlags, text);
  return QRect(0, 0, bounds.width() + 2 * kMargin, bounds.height() + 2 * kMargin);
}

void THintWindow::ActivateHint(QRect rect, const QString& text) {
  SetCaption(text);
  const QScreen* screen = QGuiApplication::screenAt(rect.topLeft());
  if (screen == nullptr) screen = QGuiApplication::primaryScreen();
  if (screen != nullptr) {
    const QRect area = screen->geometry();
    // Never under the pointer: when there is no room below it, go above it.
    if (rect.bottom() > area.bottom()) rect.moveBottom(QCursor::pos().y() - 1);
    if (rect.right() > area.right()) rect.moveRight(area.right());
    if (rect.left() < area.left()) rect.moveLeft(area.left());
    if (rect.top() < area.top()) rect.moveTop(area.top());
  }
  setGeometry(rect);
  show();
  update();
}

void THintWindow::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QRect frame = rect().adjusted(0, 0, -1, -1);
  painter.fillRect(rect(), ToQColor(HintApplication::Instance().HintColor(), palette()));
  painter.setPen(ToQColor(clWindowFrame, palette()));
  painter.drawRect(frame);
  painter.setFont(font_.face);
  painter.setPen(ToQColor(font_.color, palette()));
  painter.drawText(rect().adjusted(kMargin, kMargin, -kMargin, -kMargin), kTextFlags, caption_);
}

}  // namespace morvil
