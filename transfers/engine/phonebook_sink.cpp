// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#include "transfers/engine/phonebook_sink.h"

#include <algorithm>

#include "formats/files/runtime_error.h"
#include "formats/text/spelling.h"
#include "transfers/drivers/messages.h"
#include "transfers/drivers/phonebook_landing.h"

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
  NotePhonebookLanding(context.report, record.number, *prepared_, page_);
}

}  // namespace morvil
