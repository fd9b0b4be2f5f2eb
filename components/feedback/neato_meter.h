// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#pragma once

#include <QImage>
#include <QSize>
#include <utility>

#include "components/feedback/meter_base.h"
#include "components/feedback/meter_geometry.h"

class QPainter;
class QPaintEvent;

namespace morvil {

enum TBevelType { btNone, btInset, btRaised };
enum TBitmapDrawStyle { dsStretch, dsTile, dsTileInvert };
enum TMeterStyle { msStandard };

// Number of one-pixel bevel rings a meter may have.
using TBevelDepth = int;
inline constexpr TBevelDepth kMaxBevelDepth = 10;

// The progress meter of the transfer dialogs: a frame, a bevel, a bar that
// grows from one edge (a plain colour or a picture), and a centred text whose
// colours swap exactly where the bar has passed, so that it stays readable on
// both parts.
class TNeatoMeter : public TMeterBase {
  Q_OBJECT

 public:
  explicit TNeatoMeter(QWidget* parent = nullptr);

  [[nodiscard]] TBevelDepth BevelDepth() const { return bevelDepth_; }
  // Kept within 0..kMaxBevelDepth.
  void SetBevelDepth(TBevelDepth depth);
  [[nodiscard]] TBevelType BevelType() const { return bevelType_; }
  void SetBevelType(TBevelType type);
  // The meter's own copy of the picture; empty means the bar is a colour.
  [[nodiscard]] const QImage& Bitmap() const { return bitmap_; }
  // Copies the picture; the caller keeps its own.
  void SetBitmap(const QImage& bitmap);
  // Edits the meter's picture in place, then repaints.
  template <typename Edit>
  void EditBitmap(Edit&& edit) {
    std::forward<Edit>(edit)(bitmap_);
    Repaint();
  }
  [[nodiscard]] TBitmapDrawStyle BitmapDrawStyle() const { return bitmapDrawStyle_; }
  void SetBitmapDrawStyle(TBitmapDrawStyle style);
  [[nodiscard]] TMeterDirection Direction() const { return direction_; }
  void SetDirection(TMeterDirection direction);
  [[nodiscard]] TMeterStyle Style() const { return style_; }
  void SetStyle(TMeterStyle style);
  [[nodiscard]] bool UseFontColor() const { return useFontColor_; }
  void SetUseFontColor(bool use);

  // Where the bar is drawn: the control less its frame and bevel rings.
  [[nodiscard]] MeterRect Inner() const;

  // Room for the text "100%" in the meter's font inside its frame and bevel.
  [[nodiscard]] QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  [[nodiscard]] int Rings() const;
  // The whole meter drawn off screen, so that it reaches the screen in one
  // copy, without flicker.
  [[nodiscard]] QImage Render() const;
  void DrawFrameAndBevel(QPainter& painter) const;
  void DrawColourBar(QPainter& painter, const BarSplit& bar, const QString& text,
                     QPoint origin) const;
  void DrawPictureBar(QPainter& painter, const MeterRect& inner, const BarSplit& bar,
                      const QString& text, QPoint origin) const;
  void TileBitmap(QPainter& painter, const MeterRect& area) const;

  TBevelDepth bevelDepth_ = 1;
  TBevelType bevelType_ = btInset;
  QImage bitmap_;
  TBitmapDrawStyle bitmapDrawStyle_ = dsStretch;
  TMeterDirection direction_ = mdLeftToRight;
  TMeterStyle style_ = msStandard;
  bool useFontColor_ = false;
};

}  // namespace morvil
