// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#pragma once

#include <QImage>
#include <QObject>
#include <cstdint>

#include "components/balloon/balloon_settings.h"
#include "components/balloon/balloon_types.h"
#include "components/balloon/balloon_window.h"
#include "components/balloon/hintsupport.h"

namespace morvil {

// The balloon settings as a component. Writes take effect the next time a
// balloon shows.
class TBalloonBase : public QObject {
 public:
  explicit TBalloonBase(QObject* owner = nullptr);
  ~TBalloonBase() override;

  [[nodiscard]] TColor BorderColor() const { return settings_.BorderColor; }
  void SetBorderColor(TColor color) { settings_.BorderColor = color; }
  [[nodiscard]] TColor Color() const { return settings_.Color; }
  void SetColor(TColor color) { settings_.Color = color; }
  [[nodiscard]] const TFont& Font() const { return settings_.Font; }
  void SetFont(const TFont& font) { settings_.Font = font; }
  // Stored as at most the screen width; WidthLimit follows from it.
  [[nodiscard]] std::int16_t MaxWidth() const { return settings_.MaxWidth; }
  void SetMaxWidth(std::int16_t maxWidth);
  [[nodiscard]] std::int16_t WidthLimit() const { return settings_.WidthLimit; }
  // boUseRegions is stored as boDefault where windows cannot be shaped.
  [[nodiscard]] TBalloonOperation Operation() const { return settings_.Operation; }
  void SetOperation(TBalloonOperation operation);
  [[nodiscard]] TBalloonPosition Position() const { return settings_.Position; }
  void SetPosition(TBalloonPosition position) { settings_.Position = position; }
  // 0 to 16; anything else is a range error.
  [[nodiscard]] int ShadowDepth() const { return settings_.ShadowDepth; }
  void SetShadowDepth(int depth);
  [[nodiscard]] TBalloonShadowStyle ShadowStyle() const { return settings_.ShadowStyle; }
  [[nodiscard]] TBalloonShape Shape() const { return settings_.Shape; }
  void SetShape(TBalloonShape shape) { settings_.Shape = shape; }
  // hsSystem is stored as hsDefault where the desktop gives no hint style.
  [[nodiscard]] THintStyle Style() const { return settings_.Style; }
  void SetStyle(THintStyle style);

  [[nodiscard]] const TBalloonSettings& Settings() const { return settings_; }

 protected:
  TBalloonSettings settings_;
};

// The switch that shows every hint of the application as a balloon. The
// most recently created one is the one whose settings the balloons read.
class TBalloonHint : public TBalloonBase {
 public:
  explicit TBalloonHint(QObject* owner = nullptr);
  ~TBalloonHint() override;

  [[nodiscard]] bool Active() const { return active_; }
  // Remakes the application's hint window as a balloon (true) or a plain
  // rectangle (false), keeping hints on or off as they were.
  void SetActive(bool active);

 private:
  bool active_ = false;
};

// The settings of the registered balloon hint component, nullptr when none.
[[nodiscard]] const TBalloonSettings* RegisteredBalloon();

// The 8 x 8 checkerboard a shaded shadow darkens with.
[[nodiscard]] const QImage& ShadePattern();

// Makes ShadePattern; it is freed when the program ends. Runs once.
void InitBalloon();

// The start-up of the hint modules, in their order: HintSupport, then
// Balloon. Call it once the QApplication exists, before any window.
void InitHintModules();

}  // namespace morvil
