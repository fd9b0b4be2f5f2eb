// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#pragma once

class QWidget;

namespace morvil {

// Gives the keyboard back to the window of `owner` once a window it opened has
// closed. A window manager may leave no window active after a modal dialog
// goes, and then Enter does nothing until the person clicks; hints only show
// in the active window too. Nothing happens for a null owner.
void HandFocusBack(QWidget* owner);

}  // namespace morvil
