// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
// Writes what the X screen shows, as a binary PPM file: a plain read of the
// screen's pixels, whatever windows, visuals and colour maps lie on it.
//
// usage: morvil_screen_grab OUT.ppm
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <cstdio>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUT.ppm\n", argv[0]);
    return 2;
  }
  QGuiApplication application(argc, argv);
  QScreen* screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) return 1;
  const QImage shot = screen->grabWindow(0).toImage();
  return !shot.isNull() && shot.save(QString::fromLocal8Bit(argv[1]), "PPM") ? 0 : 1;
}
