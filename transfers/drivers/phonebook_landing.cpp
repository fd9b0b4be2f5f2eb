// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#include "transfers/drivers/phonebook_landing.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#include "formats/phonebook/phonebook_layout.h"
#include "formats/text/codepage.h"
#include "transfers/drivers/field_map.h"
#include "transfers/drivers/report_builder.h"

namespace morvil {

namespace {

// The most characters value `value` keeps: its text's length, at most its
// field's width. The short postcode copy always loses what passes five
// characters; the whole copy beside it is what readers take.
constexpr std::size_t KeptWidth(std::size_t value) {
  const std::size_t textMax = value == kV5Notes ? kPhonebookNotesMax : kPhonebookTextMax;
  return std::min<std::size_t>(
      textMax, value == kV5Postal ? kV5PostalFull.width : kPhonebook5Fields[value].width);
}

constexpr std::array<std::size_t, kPhonebook5ValueCount> kKeptWidth = [] {
  std::array<std::size_t, kPhonebook5ValueCount> widths{};
  for (std::size_t v = 0; v < kPhonebook5ValueCount; ++v) widths[v] = KeptWidth(v);
  return widths;
}();

// Whether `text` holds only blanks past `width`: then the value ends, blanks
// aside, within its width and loses nothing. dBase values come padded to
// their field's length, so this reads the padding a word at a time.
bool FitsWithin(AnsiView text, std::size_t width) {
  if (text.size() <= width) return true;
  const char* p = text.data() + width;
  std::size_t n = text.size() - width;
  constexpr std::uint64_t kBlanks = 0x2020202020202020ull;
  for (; n >= sizeof kBlanks; p += sizeof kBlanks, n -= sizeof kBlanks) {
    std::uint64_t word;
    std::memcpy(&word, p, sizeof word);
    if (word != kBlanks) return false;
  }
  for (; n > 0; ++p, --n) {
    if (*p != ' ') return false;
  }
  return true;
}

}  // namespace

PhonebookLanding LandInPhonebook5(std::size_t value, AnsiView text) {
  const std::size_t textMax = value == kV5Notes ? kPhonebookNotesMax : kPhonebookTextMax;
  const std::size_t width = kKeptWidth[value];
  PhonebookLanding landing;
  landing.kept = TrimBlanks(text.substr(0, textMax)).substr(0, width);
  landing.width = static_cast<int>(width);
  landing.cut = LostCharacters(text, landing.kept);
  return landing;
}

bool LandsUpperCase(std::size_t value) { return value == kV5Societe1 || value == kV5Ville; }

AnsiString ShownInPhonebook5(std::size_t value, const PhonebookLanding& landing, OemCodePage page) {
  return LandsUpperCase(value) ? UpperCaseFor(CodePage::Oem(page), landing.kept)
                               : AnsiString(landing.kept);
}

void NotePhonebookLanding(ReportBuilder& report, std::int32_t record,
                          const Phonebook5Values& values, OemCodePage page) {
  for (std::size_t v = 0; v < kPhonebook5ValueCount; ++v) {
    // Most values end, blanks aside, within their width: nothing can be lost
    // then, and the record loop need not look further.
    if (FitsWithin(values[v], kKeptWidth[v])) continue;
    const PhonebookLanding landing = LandInPhonebook5(v, values[v]);
    if (landing.cut) {
      const int item = kFillRecordItem[v];
      report.Cut(record, static_cast<std::size_t>(item), FieldMap::Captions()[item], landing.width,
                 values[v], ShownInPhonebook5(v, landing, page));
    }
  }
  if (TrimBlanks(values[kV5Nom]).empty() && TrimBlanks(values[kV5Societe1]).empty()) {
    report.WithoutName(record);
  }
}

}  // namespace morvil
