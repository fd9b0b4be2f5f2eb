// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#include "components/balloon/balloon.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <memory>

#include "components/balloon/balloon_geometry.h"
#include "components/balloon/balloon_paint.h"
#include "formats/files/runtime_error.h"
#include "platform/hint_application.h"

namespace morvil {

namespace {

// Not owned: points into the TBalloonHint constructed last, and is null before the first one and
// once that one is destroyed.
const TBalloonSettings* registeredBalloon = nullptr;
std::unique_ptr<QImage> shadePattern;

// Used when no screen is known (a platform without screens).
constexpr int kFallbackScreenWidth = 640;

int ScreenWidth() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen != nullptr ? screen->geometry().width() : kFallbackScreenWidth;
}

// Leaves the pointer null, so a later ShadePattern call draws the image again.
void FreeBalloon() { shadePattern.reset(); }

}  // namespace

TBalloonBase::TBalloonBase(QObject* owner) : QObject(owner) {
  settings_.Font = TFont{QApplication::font(), clWindowText};
  settings_.Position = bpAboveRight;
  settings_.ShadowDepth = 8;
  settings_.ShadowStyle = ssShaded;
  settings_.Shape = bsRoundRect;
  // Set through the method, not the field, so that WidthLimit is computed along with MaxWidth.
  SetMaxWidth(-4);
  // While the hint application is being destroyed its instance is not asked for; the fixed default
  // colour stands in.
  settings_.Color = HintApplication::Destroying() ? HintApplication::kDefaultHintColor
                                                  : HintApplication::Instance().HintColor();
  settings_.Style = hsDefault;
  settings_.BorderColor = clBlack;
  settings_.Operation = boDefault;
}

TBalloonBase::~TBalloonBase() = default;

void TBalloonBase::SetMaxWidth(std::int16_t maxWidth) {
  const int screenWidth = ScreenWidth();
  // The limit on the next line is computed from the stored value, not from the argument, so this
  // assignment comes first. Both use the screen width at the time of the call.
  settings_.MaxWidth = StoredMaxWidth(maxWidth, screenWidth);
  settings_.WidthLimit = BalloonWidthLimit(settings_.MaxWidth, screenWidth);
}

void TBalloonBase::SetOperation(TBalloonOperation operation) {
  // Without SetWindowRgnProc, boUseRegions quietly becomes boDefault, so a caller may read back
  // another operation than it set.
  settings_.Operation =
      operation == boUseRegions && SetWindowRgnProc == nullptr ? boDefault : operation;
}

void TBalloonBase::SetShadowDepth(int depth) {
  // Checked before the cast narrows the value; 0 and kMaxShadowDepth are both accepted.
  if (depth < 0 || depth > kMaxShadowDepth) ThrowRangeError();
  settings_.ShadowDepth = static_cast<TShadowDepth>(depth);
}

void TBalloonBase::SetStyle(THintStyle style) {
  settings_.Style = style == hsSystem && RegQueryValueExProc == nullptr ? hsDefault : style;
}

TBalloonHint::TBalloonHint(QObject* owner) : TBalloonBase(owner) {
  // Registered before SetActive, which can have the application make a balloon window:
  // RegisteredBalloon is not null by then.
  registeredBalloon = &settings_;
  SetActive(true);
}

TBalloonHint::~TBalloonHint() {
  // Only its own registration: clearing another component's would leave that
  // one's balloons without settings.
  if (registeredBalloon == &settings_) registeredBalloon = nullptr;
  SetActive(false);
}

void TBalloonHint::SetActive(bool active) {
  active_ = active;
  // The flag above is still recorded; only the switch of window class is skipped.
  if (HintApplication::Destroying()) return;
  HintApplication& application = HintApplication::Instance();
  // Hints off frees the hint window; back on, the application makes one of
  // the new class.
  const bool showHint = application.ShowHint();
  application.SetShowHint(false);
  application.SetHintWindowClass(active ? &CreateHintWindow<TBalloonHintWindow>
                                        : &CreateHintWindow<THintWindow>);
  application.SetShowHint(showHint);
}

const TBalloonSettings* RegisteredBalloon() { return registeredBalloon; }

const QImage& ShadePattern() {
  if (!shadePattern) InitBalloon();
  return *shadePattern;
}

void InitBalloon() {
  // While the pattern exists, a repeated call neither redraws it nor adds the post routine again.
  if (shadePattern) return;
  shadePattern = std::make_unique<QImage>(MakeShadePattern());
  // Qt runs post routines when the application object is destroyed, so the image is freed then and
  // not with the static objects.
  qAddPostRoutine(&FreeBalloon);
}

void InitHintModules() {
  InitHintSupport();
  InitBalloon();
  // From now on every tool tip of the application goes through the hint window.
  (void)HintApplication::Instance();
}

}  // namespace morvil
