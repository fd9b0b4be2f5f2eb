// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#pragma once

#include <QString>
#include <QWidget>
#include <cstdint>

#include "platform/colors.h"

namespace morvil {

enum TBorderStyle { bsNone, bsSingle };

// The text a meter shows: its caption when there is one, else the percentage
// followed by "%" when it is to be shown, else nothing.
[[nodiscard]] QString MeterText(const QString& caption, bool showPercent, std::int16_t percent);

// The numbers, colours and text of a progress meter; the drawing is the
// subclass's. Every setter leaves the meter alone when the value is already
// the stored one. A setter that changes what is shown paints the meter at once
// (when it is visible), without waiting for the event loop: a transfer runs
// on the interface thread and never returns to the loop until it ends, yet
// the bar must advance on screen.
class TMeterBase : public QWidget {
  Q_OBJECT

 public:
  // Longest caption kept; longer ones are cut.
  static constexpr int kMaxCaptionLength = 255;

  [[nodiscard]] TColor BackColor() const { return backColor_; }
  void SetBackColor(TColor color);
  [[nodiscard]] TBorderStyle BorderStyle() const { return borderStyle_; }
  void SetBorderStyle(TBorderStyle style);
  [[nodiscard]] const QString& Caption() const { return caption_; }
  void SetCaption(const QString& caption);
  [[nodiscard]] std::int32_t Completed() const { return completed_; }
  // Values above Total are stored as Total; there is no lower bound. Paints
  // only when the whole percentage changes, so that a long transfer costs at
  // most about a hundred paints.
  void SetCompleted(std::int32_t completed);
  [[nodiscard]] TColor ForeColor() const { return foreColor_; }
  void SetForeColor(TColor color);
  [[nodiscard]] std::int16_t Percent() const { return percent_; }
  // Values above 100 are stored as 100; Completed follows without the clamp
  // to Total.
  void SetPercent(std::int16_t percent);
  [[nodiscard]] bool ShowPercent() const { return showPercent_; }
  void SetShowPercent(bool show);
  [[nodiscard]] std::int32_t Total() const { return total_; }
  // 0 is stored as 1, so that no division by Total can fail. Completed is
  // applied again, so a smaller total pulls it down.
  void SetTotal(std::int32_t total);

  // A meter made visible during a transfer paints itself at once: the loop
  // that follows may run for hundreds of records before the percentage first
  // changes, and the event loop that would paint it does not run meanwhile.
  void setVisible(bool visible) override;

  // What the meter shows as its text now.
  [[nodiscard]] QString Text() const { return MeterText(caption_, showPercent_, percent_); }

 protected:
  explicit TMeterBase(QWidget* parent = nullptr);

  // Paints now when the meter can be seen; a hidden meter is left alone.
  void Repaint();

 private:
  // The clamp and recomputation shared by Completed and Total, without the
  // equality test of the setter; true when the percentage changed.
  bool ApplyCompleted(std::int32_t completed);

  TColor backColor_ = clWhite;
  TBorderStyle borderStyle_ = bsNone;
  QString caption_;
  std::int32_t completed_ = 50;
  TColor foreColor_ = clBlue;
  std::int16_t percent_ = 50;
  bool showPercent_ = true;
  std::int32_t total_ = 100;
};

}  // namespace morvil
