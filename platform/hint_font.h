// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#pragma once

#include <QFont>

#include "platform/colors.h"

namespace morvil {

// A font as the hint windows keep it: the typeface and the colour its text is
// drawn in. Qt fonts carry no colour, but a hint's style sets both at once.
struct TFont {
  QFont face;
  TColor color = clWindowText;

  friend bool operator==(const TFont&, const TFont&) = default;
};

}  // namespace morvil
