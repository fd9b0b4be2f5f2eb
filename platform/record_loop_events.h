// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#pragma once

#include <QElapsedTimer>
#include <QObject>

class QAbstractButton;
class QWidget;

namespace morvil {

// While a transfer runs its record loop on the program's one thread, the
// windows still repaint (a box that has just gone, the meter) and one button
// still answers: the one that stops the transfer, with its underlined
// letter, Escape and the window's close box. Every other input is dropped until the loop ends, as
// the transfer owns the files it has open.
class RecordLoopEvents : public QObject {
  Q_OBJECT
 public:
  // `window` is the transfer's dialog; `stop` its stop button.
  RecordLoopEvents(QWidget* window, QAbstractButton* stop);
  ~RecordLoopEvents() override;
  RecordLoopEvents(const RecordLoopEvents&) = delete;
  RecordLoopEvents& operator=(const RecordLoopEvents&) = delete;

  // Handles what is waiting, at most every kInterval: often enough for the
  // screen and the button, seldom enough to cost the loop nothing.
  void Pump();
  // Handles what is waiting now (after a box, before the loop goes on).
  void PumpNow();
  // Whether the person asked to stop since the loop began.
  [[nodiscard]] bool StopAsked() const { return stopAsked_; }
  void AskStop() { stopAsked_ = true; }
  // A modal box of the transfer takes its input as usual while it is up.
  void SetPaused(bool paused) { paused_ = paused; }

  static constexpr int kIntervalMs = 40;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* window_;
  QAbstractButton* stop_;
  QElapsedTimer sincePump_;
  bool pumped_ = false;
  bool stopAsked_ = false;
  bool paused_ = false;
};

}  // namespace morvil
