#include "platform/wait_cursor.h"

#include <QApplication>

namespace morvil {

WaitCursor::WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
WaitCursor::~WaitCursor() { QApplication::restoreOverrideCursor(); }

ArrowCursor::ArrowCursor() { QApplication::setOverrideCursor(Qt::ArrowCursor); }
ArrowCursor::~ArrowCursor() { QApplication::restoreOverrideCursor(); }

}  // namespace morvil
