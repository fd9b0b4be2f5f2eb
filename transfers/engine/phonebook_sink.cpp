// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#include "transfers/engine/phonebook_sink.h"

#include <algorithm>
#include <bit>
#include <cstdint>

#include "formats/files/runtime_error.h"
#include "formats/text/spelling.h"
#include "transfers/drivers/field_map.h"
#include "transfers/drivers/messages.h"

namespace morvil {

PhonebookSink::PhonebookSink(const OutputNames& names, OemCodePage page,
                             fileio::FileSystem& fileSystem)
    : page_(page), phonebook_(page, fileSystem), landing_(page) {
  if (!phonebook_.Init(names)) throw RuntimeError(kInvalidFileName);
}

void PhonebookSink::Prepare(const TransferRecord& record, RecordContext& context) {
  if (record.text == RecordText::kUtf8) {
    spelled_.clear();
    landing_.Land(record.utf8, landed_, spelled_);
    prepared_ = &landed_;
  } else {
    spelled_.assign(record.spelled.begin(), record.spelled.end());
    prepared_ = &record.fields5;
  }
  // Upper-casing may make capitals the page lacks: they are spelt and noted
  // with the source's own, the dry run's as well.
  phonebook_.FillRecord(*prepared_);
  for (const char32_t c : phonebook_.SpelledOut()) {
    if (std::find(spelled_.begin(), spelled_.end(), c) == spelled_.end()) spelled_.push_back(c);
  }
  phonebook_.ClearSpelledOut();
  if (!spelled_.empty()) {
    context.user.NoteRecord(record.number, SpelledOutMessage(DescribeSpellings(spelled_)));
    context.report.SpelledOut(record.number, spelled_);
  }
  ReportWhatIsKept(record.number, *prepared_, context.report);
}

// The phonebook's own account of each value it was given: a value cut is
// reported with what the phonebook shows of it; blanks are no name.
void PhonebookSink::ReportWhatIsKept(std::int32_t record, const Phonebook5Values& values,
                                     ReportBuilder& report) const {
  // FillRecord knows which values lost characters: most records lose none.
  for (std::uint32_t cut = phonebook_.CutValues(); cut != 0; cut &= cut - 1) {
    const auto v = static_cast<std::size_t>(std::countr_zero(cut));
    const AnsiView kept = phonebook_.Kept(v);
    const int item = kFillRecordItem[v];
    const AnsiString shown = Phonebook5File::HeldUpperCase(v)
                                 ? UpperCaseFor(CodePage::Oem(page_), kept)
                                 : AnsiString(kept);
    report.Cut(record, static_cast<std::size_t>(item), FieldMap::Captions()[item],
               static_cast<int>(Phonebook5File::KeptWidth(v)), values[v], shown);
  }
  if (TrimBlanks(values[kV5Nom]).empty() && TrimBlanks(values[kV5Societe1]).empty()) {
    report.WithoutName(record);
  }
}

}  // namespace morvil
