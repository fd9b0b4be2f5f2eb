#pragma once

#include <QIcon>
#include <QImage>

class QPainter;

namespace morvil {

// The program's icon, MAINICON: a dBase cylinder and a phonebook card with
// arrows both ways between them. Drawn, not stored, so one drawing serves
// every size crisply: the window icon here, the installed PNG files alike.
void PaintMainIcon(QPainter& painter, int size);
[[nodiscard]] QImage MainIconImage(int size);
[[nodiscard]] QIcon MainIcon();

}  // namespace morvil
