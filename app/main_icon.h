// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#pragma once

#include <QIcon>
#include <QImage>
#include <span>

class QPainter;

namespace morvil {

// The program's icon, MAINICON: a dBase cylinder and a phonebook card with
// arrows both ways between them. Drawn, not stored, so one drawing serves
// every size crisply: the window icon here, the installed PNG files alike.
void PaintMainIcon(QPainter& painter, int size);
[[nodiscard]] QImage MainIconImage(int size);
[[nodiscard]] QIcon MainIcon();
// The sizes the icon is drawn at, for the window and for the icon theme.
[[nodiscard]] std::span<const int> MainIconSizes();

}  // namespace morvil
