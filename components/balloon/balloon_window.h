// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QString>

#include "components/balloon/balloon_settings.h"
#include "platform/hint_window.h"

namespace morvil {

// The hint window drawn as a balloon over a copy of the screen it covers. It
// sizes itself to its caption and reads its settings each time it is shown;
// without settings it is a plain hint window.
class TBalloonWindow : public THintWindow {
  Q_OBJECT

 public:
  TBalloonWindow();
  ~TBalloonWindow() override;

  [[nodiscard]] const TBalloonSettings* Settings() const { return settings_; }
  [[nodiscard]] TBalloonPosition Placement() const { return placement_; }
  [[nodiscard]] TColor FillColor() const { return fillColor_; }
  [[nodiscard]] TColor FrameColor() const { return frameColor_; }

  // The picture a paint puts on the window: the balloon over the copy of
  // what lies beneath.
  [[nodiscard]] QImage Render() const;

 protected:
  void CaptionChanged() override;
  void paintEvent(QPaintEvent* event) override;
  void hideEvent(QHideEvent* event) override;

  // Sizes the window to its caption, with the pointer at pointer.
  void MeasureBalloon(QPoint pointer);
  // Copies the screen that the window is about to cover at target.
  void CopyScreenBeneath(const QRect& target);

  const TBalloonSettings* settings_ = nullptr;
  TBalloonPosition placement_ = bpAboveRight;
  TColor fillColor_ = clWhite;
  TColor frameColor_ = clWindowFrame;
  // Set while a showing sizes and places the window in one move.
  bool placing_ = false;

 private:
  QImage beneath_;
  QRect beneathRect_;
};

// The balloon the application creates as its hint window while a balloon
// hint component is active: it takes the registered component's settings.
class TBalloonHintWindow : public TBalloonWindow {
  Q_OBJECT

 public:
  TBalloonHintWindow();

  void ActivateHint(QRect rect, const QString& text) override;
  // The same with the pointer at pointer (screen coordinates).
  void ActivateHintAt(const QString& text, QPoint pointer);
};

// `logical` (screen coordinates) in the device pixels of a screen at `ratio`.
[[nodiscard]] QRect DevicePixels(const QRect& logical, qreal ratio);

// Whether the message watcher of a rectangular balloon is installed.
[[nodiscard]] bool BalloonWatcherInstalled();

}  // namespace morvil
