// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#pragma once

#include <QString>
#include <initializer_list>

#include "language/translate.h"

namespace morvil {

// The interface's text for `french`, for a widget.
[[nodiscard]] inline QString QTr(const char* french) { return QString::fromUtf8(Tr(french)); }

[[nodiscard]] inline QString QTrN(const char* one, const char* many, std::int64_t n) {
  return QString::fromUtf8(TrN(one, many, n));
}

}  // namespace morvil
