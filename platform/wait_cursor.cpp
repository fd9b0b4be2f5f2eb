// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#include "platform/wait_cursor.h"

#include <QApplication>

namespace morvil {

// Each constructor pushes a cursor onto Qt's override stack and its destructor pops one, so nested
// scopes must end in reverse order.
WaitCursor::WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
WaitCursor::~WaitCursor() { QApplication::restoreOverrideCursor(); }

ArrowCursor::ArrowCursor() { QApplication::setOverrideCursor(Qt::ArrowCursor); }
ArrowCursor::~ArrowCursor() { QApplication::restoreOverrideCursor(); }

}  // namespace morvil
