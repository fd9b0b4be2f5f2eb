// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#include "transfers/drivers/report_builder.h"

#include <algorithm>

#include "formats/text/codepage.h"
#include "formats/text/spelling.h"
#include "language/translate.h"

namespace morvil {

// Tallies what a transfer does to the data in a TransferReport held by reference. Each event first
// raises its count, then asks KeepChange whether it is also recorded in detail. Cuts are counted
// per field in tallies_ and reach the report only through Finish. LostCharacters stands apart: it
// compares lengths after trimming, not the characters themselves.
bool LostCharacters(AnsiView value, AnsiView kept) {
  return TrimBlanks(kept).size() != TrimBlanks(value).size();
}

// Tested before the caller appends: with a limit of 2 and two changes kept, a third only raises
// changesLeftOut. A limit of 0 keeps none.
bool ReportBuilder::KeepChange() {
  if (static_cast<std::int32_t>(report_.changes.size()) < changeLimit_) return true;
  ++report_.changesLeftOut;
  return false;
}

void ReportBuilder::Cut(std::int32_t record, std::size_t field, AnsiView caption, int width,
                        AnsiView before, AnsiView after) {
  auto tally = std::find_if(tallies_.begin(), tallies_.end(),
                            [field](const Tally& t) { return t.field == field; });
  // The caption and width come from the field's first cut; later cuts of that field only raise the
  // count.
  if (tally == tallies_.end()) {
    tallies_.push_back({field, {AnsiToUtf8(caption), width, 0}});
    // push_back invalidates the end iterator, so the new entry is reached afresh.
    tally = tallies_.end() - 1;
  }
  ++tally->cut.count;
  if (KeepChange()) {
    report_.changes.push_back({TransferReport::Change::Kind::kCut, record, tally->cut.field,
                               page_.ToUtf8(TrimBlanks(before)), page_.ToUtf8(TrimBlanks(after))});
  }
}

void ReportBuilder::WithoutName(std::int32_t record) {
  ++report_.recordsWithoutName;
  if (KeepChange()) {
    report_.changes.push_back({TransferReport::Change::Kind::kWithoutName, record, {}, {}, {}});
  }
}

void ReportBuilder::SpelledOut(std::int32_t record, const std::vector<char32_t>& characters) {
  ++report_.recordsSpelledOut;
  if (!KeepChange()) return;
  std::string before;
  std::string after;
  for (const char32_t c : characters) {
    if (!before.empty()) before += ' ', after += ' ';
    const std::string described = DescribeSpellings({c});  // "œ → oe"
    const std::size_t arrow = described.find(" → ");
    before += described.substr(0, arrow);
    // The arrow and its two blanks take 5 bytes in UTF-8 (1 + 3 + 1). Without an arrow, the whole
    // description stands in `before` and "?" in `after`.
    after += arrow == std::string::npos ? "?" : described.substr(arrow + 5);
  }
  report_.changes.push_back({TransferReport::Change::Kind::kSpelledOut, record,
                             N_("caractères transcrits"), before, after});
}

void ReportBuilder::Deleted(std::int32_t record, bool transferred) {
  ++(transferred ? report_.deletedTransferred : report_.deletedLeftOut);
  if (KeepChange()) {
    report_.changes.push_back({transferred ? TransferReport::Change::Kind::kDeletedTransferred
                                           : TransferReport::Change::Kind::kDeletedLeftOut,
                               record,
                               {},
                               {},
                               {}});
  }
}

void ReportBuilder::Finish() {
  // tallies_ is in order of first cut until here; each field has one entry, so ties cannot arise.
  std::sort(tallies_.begin(), tallies_.end(),
            [](const Tally& a, const Tally& b) { return a.field < b.field; });
  for (Tally& tally : tallies_) report_.cuts.push_back(std::move(tally.cut));
  tallies_.clear();
}

}  // namespace morvil
