// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "formats/text/ansi_text.h"
#include "formats/text/codepage.h"
#include "transfers/drivers/transfer_result.h"

namespace morvil {

// Gathers, record by record, what a transfer does to the data into its
// report. The counting path allocates nothing once a field has been seen;
// single changes are kept up to the limit only.
class ReportBuilder {
 public:
  // `page`: the phonebook's, which says what character each byte of the
  // record texts is, for the values the report quotes.
  ReportBuilder(TransferReport& report, std::int32_t changeLimit, OemCodePage page)
      : report_(report), changeLimit_(changeLimit), page_(CodePage::Oem(page)) {}

  // A value of target field `field` (an index the caller keeps stable, and
  // its caption in Windows-1252) kept to `width` characters.
  void Cut(std::int32_t record, std::size_t field, AnsiView caption, int width, AnsiView before,
           AnsiView after);
  void WithoutName(std::int32_t record);
  // A record marked deleted in a dBase source, transferred or left out.
  void Deleted(std::int32_t record, bool transferred);
  // Record `record` held `characters`, which the phonebook's page lacks and
  // which were spelt out.
  void SpelledOut(std::int32_t record, const std::vector<char32_t>& characters);

  // Puts the cuts into the report in field order. Called once, at the end.
  void Finish();

 private:
  bool KeepChange();

  struct Tally {
    std::size_t field;
    TransferReport::Cut cut;
  };
  TransferReport& report_;
  std::int32_t changeLimit_;
  const CodePage& page_;
  std::vector<Tally> tallies_;
};

// Whether a value lost characters other than blanks at its ends on its way
// into a field: `kept` is what the field holds of `value`.
[[nodiscard]] bool LostCharacters(AnsiView value, AnsiView kept);

}  // namespace morvil
