// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#include "transfers/engine/phonebook_sink.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "formats/files/runtime_error.h"
#include "formats/text/spelling.h"
#include "transfers/drivers/field_map.h"
#include "transfers/drivers/messages.h"

namespace morvil {

namespace {

// Whether `text` holds only blanks past `width`: then the value ends, blanks
// aside, within its width and loses nothing. dBase values come padded to
// their field's length, so this reads the padding a word at a time.
bool EndsWithin(AnsiView text, std::size_t width) {
  if (text.size() <= width) return true;
  const char* p = text.data() + width;
  std::size_t n = text.size() - width;
  constexpr std::uint64_t kBlanks = 0x2020202020202020ULL;
  for (; n >= sizeof kBlanks; p += sizeof kBlanks, n -= sizeof kBlanks) {
    std::uint64_t word = 0;
    std::memcpy(&word, p, sizeof word);
    if (word != kBlanks) return false;
  }
  for (; n > 0; ++p, --n) {
    if (*p != ' ') return false;
  }
  return true;
}

}  // namespace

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
  for (std::size_t v = 0; v < kPhonebook5ValueCount; ++v) {
    const std::size_t width = Phonebook5File::KeptWidth(v);
    // Most values end, blanks aside, within their width: nothing is lost.
    if (EndsWithin(values[v], width)) continue;
    const AnsiView kept = phonebook_.Kept(v);
    if (!LostCharacters(values[v], kept)) continue;
    const int item = kFillRecordItem[v];
    const AnsiString shown = Phonebook5File::HeldUpperCase(v)
                                 ? UpperCaseFor(CodePage::Oem(page_), kept)
                                 : AnsiString(kept);
    report.Cut(record, static_cast<std::size_t>(item), FieldMap::Captions()[item],
               static_cast<int>(width), values[v], shown);
  }
  if (TrimBlanks(values[kV5Nom]).empty() && TrimBlanks(values[kV5Societe1]).empty()) {
    report.WithoutName(record);
  }
}

}  // namespace morvil
