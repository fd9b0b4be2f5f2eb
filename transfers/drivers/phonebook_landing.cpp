// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#include "transfers/drivers/phonebook_landing.h"

#include <algorithm>

#include "formats/codepage.h"
#include "formats/phonebook_layout.h"
#include "transfers/drivers/field_map.h"
#include "transfers/drivers/report_builder.h"

namespace morvil {

PhonebookLanding LandInPhonebook5(std::size_t value, AnsiView text) {
  const std::size_t textMax = value == kV5Notes ? kPhonebookNotesMax : kPhonebookTextMax;
  // The short postcode copy always loses what passes five characters; the
  // whole copy beside it is what readers take.
  const std::size_t width = std::min<std::size_t>(
      textMax, value == kV5Postal ? kV5PostalFull.width : kPhonebook5Fields[value].width);
  PhonebookLanding landing;
  landing.kept = TrimBlanks(text.substr(0, textMax)).substr(0, width);
  landing.width = static_cast<int>(width);
  landing.cut = LostCharacters(text, landing.kept);
  return landing;
}

bool LandsUpperCase(std::size_t value) { return value == kV5Societe1 || value == kV5Ville; }

void NotePhonebookLanding(ReportBuilder& report, std::int32_t record,
                          const Phonebook5Values& values) {
  for (std::size_t v = 0; v < kPhonebook5ValueCount; ++v) {
    if (values[v].empty()) continue;
    const PhonebookLanding landing = LandInPhonebook5(v, values[v]);
    if (landing.cut) {
      const int item = kFillRecordItem[v];
      report.Cut(record, static_cast<std::size_t>(item), FieldMap::Captions()[item], landing.width,
                 values[v], LandsUpperCase(v) ? AnsiUpper(landing.kept) : AnsiString(landing.kept));
    }
  }
  if (TrimBlanks(values[kV5Nom]).empty() && TrimBlanks(values[kV5Societe1]).empty()) {
    report.WithoutName(record);
  }
}

}  // namespace morvil
