// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#include "components/balloon/hintsupport.h"

#include <QApplication>
#include <QGuiApplication>
#include <QRegion>
#include <QWidget>
#include <memory>

namespace morvil {

SetWindowRgnFunc SetWindowRgnProc = nullptr;
RegQueryValueExFunc RegQueryValueExProc = nullptr;

namespace {

std::unique_ptr<TFont> defaultHintFont;
bool started = false;

void SetWindowMask(QWidget& window, const QRegion* region) {
  if (region != nullptr) {
    window.setMask(*region);
  } else {
    window.clearMask();
  }
}

std::optional<QFont> DesktopStatusBarFont() { return QApplication::font("QStatusBar"); }

void FreeHintSupport() {
  defaultHintFont.reset();
  SetWindowRgnProc = nullptr;
  RegQueryValueExProc = nullptr;
  started = false;
}

}  // namespace

bool PlatformShapesWindows(const QString& platformName) {
  // X11 has the shape extension and Windows window regions; the others either
  // cannot shape a window or shape only where it takes input.
  return platformName == QLatin1String("xcb") || platformName == QLatin1String("windows");
}

bool PlatformHasDesktopHintStyle(const QString& platformName) {
  // Platforms with a desktop whose theme gives fonts and tool-tip colours;
  // the headless ones (offscreen, minimal, vnc, framebuffers) have none.
  return platformName == QLatin1String("xcb") || platformName == QLatin1String("windows") ||
         platformName == QLatin1String("cocoa") ||
         platformName.startsWith(QLatin1String("wayland"));
}

void InitHintSupport() {
  if (started) return;
  started = true;
  const QString platform = QGuiApplication::platformName();
  RegQueryValueExProc = PlatformHasDesktopHintStyle(platform) ? &DesktopStatusBarFont : nullptr;
  SetWindowRgnProc = PlatformShapesWindows(platform) ? &SetWindowMask : nullptr;
  QFont face(QStringLiteral("MS Sans Serif"), 8);
  face.setStyleHint(QFont::SansSerif);
  // Set, not left open: an open attribute would follow the application's
  // font, which the windows make bold.
  face.setWeight(QFont::Normal);
  face.setItalic(false);
  defaultHintFont = std::make_unique<TFont>(TFont{face, clWindowText});
  qAddPostRoutine(&FreeHintSupport);
}

const TFont& DefaultHintFont() {
  if (!defaultHintFont) {
    started = false;
    InitHintSupport();
  }
  return *defaultHintFont;
}

TColor GetSystemHintStyle(TFont& font) {
  if (RegQueryValueExProc != nullptr) {
    if (std::optional<QFont> face = RegQueryValueExProc()) font.face = *face;
  }
  font.color = clInfoText;
  return clInfoBk;
}

}  // namespace morvil
