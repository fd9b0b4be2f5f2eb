// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#pragma once

#include <cstddef>

#include "formats/ansi_text.h"

namespace morvil {

// What a version 5 phonebook keeps of value `value` (Phonebook5Value order)
// once FillRecord has written it, as a reader gets it back: cut to the
// length a text may have, blanks trimmed, cut to the field's width (the
// postcode: to its whole copy). Upper-casing aside, which loses nothing.
struct PhonebookLanding {
  AnsiView kept;
  int width = 0;     // the most characters the field keeps
  bool cut = false;  // characters other than the trimmed blanks were lost
};
[[nodiscard]] PhonebookLanding LandInPhonebook5(std::size_t value, AnsiView text);

// Whether the phonebook holds value `value` in upper case (company, town).
[[nodiscard]] bool LandsUpperCase(std::size_t value);

}  // namespace morvil
