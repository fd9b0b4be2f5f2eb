// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <memory>

#include "platform/colors.h"
#include "platform/hint_window.h"

class QWidget;

namespace morvil {

// The application's hint machinery. Qt's tool-tip timer says when the mouse
// has rested over a widget long enough; this object then picks the hint text
// (the widget's tool tip, or that of the nearest parent in the same window
// that has one) and shows it through the one hint window, made from
// HintWindowClass. Qt's own tool tips never show.
class HintApplication final : public QObject {
  Q_OBJECT

 public:
  // The default hint colour: pale yellow (255, 255, 128).
  static constexpr TColor kDefaultHintColor = RgbColor(255, 255, 128);
  // How long a hint stays when nothing else hides it.
  static constexpr int kHintHidePause = 10000;
  // Where the proposed hint rectangle goes, below the pointer's hot spot.
  static constexpr int kPointerHeight = 20;

  // The one machinery of the program, made on first use (a QApplication must
  // exist) and freed when the QApplication goes.
  static HintApplication& Instance();
  // True once the QApplication is being torn down: nothing may be made then.
  [[nodiscard]] static bool Destroying();

  // Off frees the hint window; on makes one of HintWindowClass.
  [[nodiscard]] bool ShowHint() const { return showHint_; }
  void SetShowHint(bool on);

  [[nodiscard]] THintWindowClass HintWindowClass() const { return windowClass_; }
  void SetHintWindowClass(THintWindowClass windowClass);

  [[nodiscard]] TColor HintColor() const { return hintColor_; }
  void SetHintColor(TColor color);

  // Hides the hint window and stops the hint's timer.
  void CancelHint();

  // What happens when the tool-tip timer fires over control with the pointer
  // at pointer (screen coordinates). Returns whether a hint is showing.
  bool ActivateHintFor(QWidget* control, QPoint pointer);

  // The hint text for widget, and the widget that carries it (nullptr if none).
  [[nodiscard]] static QString HintTextOf(QWidget* widget, QWidget** owner = nullptr);

  // The current hint window, nullptr while hints are off.
  [[nodiscard]] THintWindow* HintWindow() const { return window_.get(); }
  // The control whose hint shows, nullptr when none does.
  [[nodiscard]] QWidget* HintControl() const { return hintControl_.data(); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  HintApplication();
  ~HintApplication() override;
  static void Free();

  bool showHint_ = true;
  THintWindowClass windowClass_ = &CreateHintWindow<THintWindow>;
  TColor hintColor_ = kDefaultHintColor;
  std::unique_ptr<THintWindow> window_;
  QPointer<QWidget> hintControl_;
  QTimer hideTimer_;
};

}  // namespace morvil
