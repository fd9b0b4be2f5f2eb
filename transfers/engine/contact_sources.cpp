// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#include "transfers/engine/contact_sources.h"

#include "formats/files/runtime_error.h"
#include "transfers/drivers/contact_mapping.h"
#include "transfers/drivers/messages.h"
#include "transfers/engine/csv_rows.h"
#include "transfers/engine/dbase_source.h"

namespace morvil {

namespace {

void RefuseMoreCardsThan(std::uint64_t maxRecords, const char* kind, std::uint64_t count) {
  if (count > maxRecords) ThrowRefusal(TooManyCardsMessage(kind, count));
}

}  // namespace

void VcardSource::Open(std::uint64_t maxRecords, TransferUser& user) {
  (void)user;
  ReadingSource(path_, [&] {
    std::uint64_t cards = 0;
    {
      VcardReader check(path_, fileSystem_);
      while (check.Skip()) ++cards;
    }
    RefuseMoreCardsThan(maxRecords, "vCard", cards);
    count_ = static_cast<std::int32_t>(cards);
    reader_.emplace(path_, fileSystem_);
    // A card may hold millions of properties the record has no field for.
    reader_->KeepOnly(MappedCardProperties());
  });
}

bool VcardSource::Next(TransferRecord& record, RecordContext& context) {
  (void)context;
  if (read_ >= count_ || !reader_->Next(card_)) return false;
  record.number = ++read_;
  record.layout = RecordLayout::kFields5;
  record.text = RecordText::kUtf8;
  RecordFromCard(card_, record.utf8);
  return true;
}

CsvSource::CsvSource(std::filesystem::path path, FieldMap assignment,
                     const TransferOptions& options, const std::vector<PhoneColumns>* phonesByType)
    : path_(std::move(path)),
      assignment_(std::move(assignment)),
      fieldOf_(FieldsByValue(assignment_)),
      csvOptions_(CsvReadOptionsOf(options)),
      fileSystem_(*options.fileSystem),
      phonesByType_(phonesByType),
      landing_(options.page) {}

void CsvSource::Open(std::uint64_t maxRecords, TransferUser& user) {
  ReadingSource(path_, [&] {
    std::uint64_t rows = 0;
    {
      // Checked as the rows will be read, without keeping their cells.
      CsvReader check(path_, csvOptions_, fileSystem_);
      for (CsvRow kind; (kind = check.SkipRow()) != CsvRow::kEnd;) {
        if (kind == CsvRow::kBlank) {
          ++blankRows_;
        } else {
          ++rows;
        }
      }
    }
    RefuseMoreCardsThan(maxRecords, "CSV", rows);
    count_ = static_cast<std::int32_t>(rows);
    reader_.emplace(path_, csvOptions_, fileSystem_);
  });
  CheckAssignment(assignment_, static_cast<int>(reader_->Header().size()),
                  // A table's rows only ever become phonebook records.
                  FieldMap::SourceFields::kCsvColumns, FieldMap::OutputFields::kPhonebook, user);
}

bool CsvSource::Next(TransferRecord& record, RecordContext& context) {
  (void)context;
  if (read_ >= count_ || !NextFilledRow(*reader_, row_, passedOver_)) return false;
  record.number = ++read_;
  record.layout = RecordLayout::kFields5;
  // A table's rows only ever become phonebook records: they are made the
  // page's text here, from the cells where they lie, as a dBase file's are.
  record.text = RecordText::kWindows1252;
  RecordFromRow(row_, fieldOf_, values_);
  if (phonesByType_ != nullptr && !phonesByType_->empty()) {
    PlacePhonesByType(row_, *phonesByType_, values_);
  }
  record.spelled.clear();
  landing_.Land(values_, record.fields5, record.spelled);
  return true;
}

}  // namespace morvil
