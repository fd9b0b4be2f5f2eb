// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#pragma once

#include <cstddef>
#include <cstdint>

#include "formats/phonebook/phonebook.h"
#include "formats/text/ansi_text.h"
#include "formats/text/codepage.h"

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

// The text a phonebook of page `page` shows for what it keeps of `value`.
[[nodiscard]] AnsiString ShownInPhonebook5(std::size_t value, const PhonebookLanding& landing,
                                           OemCodePage page);

class ReportBuilder;

// What the phonebook will make of record `record` (from 1) that FillRecord
// is given: each value cut, and a record without name or company (the
// phonebook trims blanks, so blanks are no name).
void NotePhonebookLanding(ReportBuilder& report, std::int32_t record,
                          const Phonebook5Values& values, OemCodePage page);

}  // namespace morvil
