// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#include "platform/window_focus.h"

#include <QWidget>

namespace morvil {

// Raises and activates the top-level window that holds the owner, but leaves a hidden window as it
// is.
void HandFocusBack(QWidget* owner) {
  if (owner == nullptr) return;
  QWidget* window = owner->window();
  if (window == nullptr || !window->isVisible()) return;
  window->raise();
  window->activateWindow();
}

}  // namespace morvil
