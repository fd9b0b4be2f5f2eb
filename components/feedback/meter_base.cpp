// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#include "components/feedback/meter_base.h"

#include <algorithm>

#include "components/feedback/meter_geometry.h"

namespace morvil {

QString MeterText(const QString& caption, bool showPercent, std::int16_t percent) {
  if (!caption.isEmpty()) return caption;
  if (showPercent) return QString::number(percent) + QLatin1Char('%');
  return QString();
}

TMeterBase::TMeterBase(QWidget* parent) : QWidget(parent) {
  // The meter paints every pixel of its rectangle.
  setAttribute(Qt::WA_OpaquePaintEvent);
  resize(180, 25);
}

// QWidget::repaint runs the paint event before it returns, whereas update() would only queue one
// for the event loop.
void TMeterBase::Repaint() { repaint(); }

// The base call comes first because Qt ignores a repaint of a widget that is still hidden.
void TMeterBase::setVisible(bool visible) {
  QWidget::setVisible(visible);
  if (visible) Repaint();
}

void TMeterBase::SetBackColor(TColor color) {
  if (color == backColor_) return;
  backColor_ = color;
  Repaint();
}

void TMeterBase::SetBorderStyle(TBorderStyle style) {
  if (style == borderStyle_) return;
  borderStyle_ = style;
  Repaint();
}

void TMeterBase::SetCaption(const QString& caption) {
  // Cut before the comparison, so a long caption set again matches the stored one and costs no
  // paint.
  const QString kept = caption.left(kMaxCaptionLength);
  if (kept == caption_) return;
  caption_ = kept;
  Repaint();
}

void TMeterBase::SetCompleted(std::int32_t completed) {
  if (completed == completed_) return;
  if (ApplyCompleted(completed)) Repaint();
}

void TMeterBase::SetForeColor(TColor color) {
  if (color == foreColor_) return;
  foreColor_ = color;
  Repaint();
}

void TMeterBase::SetPercent(std::int16_t percent) {
  if (percent == percent_) return;
  percent_ = std::min<std::int16_t>(percent, 100);
  // Both fields are written here rather than through ApplyCompleted, which would derive the
  // percentage again and lose the one asked for: 50 with a total of 7 gives an amount of 3, and 3
  // of 7 is 42 percent.
  completed_ = AmountOf(percent_, total_);
  Repaint();
}

void TMeterBase::SetShowPercent(bool show) {
  if (show == showPercent_) return;
  showPercent_ = show;
  Repaint();
}

void TMeterBase::SetTotal(std::int32_t total) {
  if (total == total_) return;
  total_ = total == 0 ? 1 : total;
  if (ApplyCompleted(completed_)) Repaint();
}

bool TMeterBase::ApplyCompleted(std::int32_t completed) {
  // The amount is stored even when the result is false, so small steps add up between paints: with
  // a total of 1000, going from 500 to 509 stays at 50 percent and 510 turns it to 51.
  completed_ = std::min(completed, total_);
  const std::int16_t percent = PercentOf(completed_, total_);
  if (percent == percent_) return false;
  percent_ = percent;
  return true;
}

}  // namespace morvil
