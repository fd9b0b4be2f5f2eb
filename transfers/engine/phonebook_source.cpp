// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#include "transfers/engine/phonebook_source.h"

#include <cstdint>

namespace morvil {

// An error thrown while opening gets the source's path through ReadingSource, unless it names a
// file already.
void PhonebookSource::Open(std::uint64_t maxRecords, TransferUser& user) {
  // A phonebook counts in 16 bits: it never holds more than another
  // phonebook can take.
  (void)maxRecords;
  (void)user;
  phonebook_ = ReadingSource(path_, [&] { return OpenPhonebook(path_, page_, fileSystem_); });
}

// With neither version opened the count is 0, so Next returns false on its first call and never
// reaches the readers.
std::int32_t PhonebookSource::Count() const {
  if (phonebook_.v3) return phonebook_.v3->Count();
  if (phonebook_.v5) return phonebook_.v5->Count();
  return 0;
}

bool PhonebookSource::Next(TransferRecord& record, RecordContext& context) {
  (void)context;
  // The bound is checked before the cast, so `n` is always an index below the count. The readers
  // take it from 0 while record.number runs from 1: the first call reads index 0 and numbers it 1.
  if (read_ >= Count()) return false;
  const auto n = static_cast<std::uint16_t>(read_);
  record.number = ++read_;
  record.leftOut = false;
  record.text = text_;
  const bool bytes = text_ == RecordText::kPageBytes;
  if (phonebook_.v3) {
    record.layout = RecordLayout::kFields3;
    if (bytes) {
      phonebook_.v3->ReadRecordBytes(n, record.bytes3);
    } else {
      phonebook_.v3->ReadRecord(n, record.fields3);
    }
  } else {
    record.layout = RecordLayout::kFields5;
    if (bytes) {
      phonebook_.v5->ReadRecordBytes(n, record.bytes5);
    } else {
      phonebook_.v5->ReadRecord(n, record.fields5);
    }
  }
  return true;
}

void PhonebookSource::Close() {
  if (phonebook_.v3) phonebook_.v3->Close();
  if (phonebook_.v5) phonebook_.v5->Close();
}

}  // namespace morvil
