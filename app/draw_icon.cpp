// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
// Writes the program's icon as PNG files for the desktop's icon theme:
// draw-icon OUTPUT_DIR writes OUTPUT_DIR/<size>/morvil.png for each size.
#include <QDir>
#include <QImage>
#include <cstdio>

#include "app/main_icon.h"

int main(int argc, char* argv[]) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTPUT_DIR\n", argv[0]);
    return 2;
  }
  const QDir out(QString::fromLocal8Bit(argv[1]));
  for (const int size : morvil::MainIconSizes()) {
    const QString dir = QStringLiteral("%1x%1").arg(size);
    if (!out.mkpath(dir) ||
        !morvil::MainIconImage(size).save(out.filePath(dir + QStringLiteral("/morvil.png")))) {
      std::fprintf(stderr, "cannot write the %dx%d icon\n", size, size);
      return 1;
    }
  }
  return 0;
}
