// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#include "transfers/engine/dbase_source.h"

#include <string>

#include "formats/phonebook/phonebook.h"
#include "formats/phonebook/phonebook_layout.h"
#include "transfers/drivers/source_checks.h"

namespace morvil {

namespace {

// A header's 32-bit count read as signed is negative past 2^31: the user
// knows the file by the unsigned figure.
void RefuseMoreRecordsThan(std::uint64_t maxRecords, std::int32_t recordCount) {
  const auto count = static_cast<std::uint32_t>(recordCount);
  if (recordCount >= 0 && count <= maxRecords) return;
  ThrowRefusal(TooManyRecordsMessage(count));
}

}  // namespace

void CheckAssignment(const FieldMap& assignment, int sourceFieldCount, FieldMap::SourceFields kind,
                     FieldMap::OutputFields output, TransferUser& user) {
  assignment.CheckFieldNumbers();
  assignment.RefuseIfNothingAssigned(sourceFieldCount, kind);
  for (const std::string& warning :
       assignment.AbsentFieldWarnings(sourceFieldCount, kind, output)) {
    user.Note(warning);
  }
}

DbaseSource::DbaseSource(std::filesystem::path path, FieldMap assignment,
                         const TransferOptions& options, RecordText text,
                         FieldMap::OutputFields output)
    : path_(std::move(path)),
      assignment_(std::move(assignment)),
      fieldOf_(FieldsByValue(assignment_)),
      sourcePage_(options.sourcePage),
      skipDeleted_(options.skipDeleted),
      howToImposePage_(options.howToImposePage),
      text_(text),
      output_(output),
      dbf_(options.page, *options.fileSystem) {}

void DbaseSource::Open(std::uint64_t maxRecords, TransferUser& user) {
  ReadingSource(path_, [&] {
    dbf_.Init(path_);
    dbf_.ChoosePage(sourcePage_);
    dbf_.ChooseUtf8Values(text_ == RecordText::kUtf8);
    dbf_.Open();
    if (maxRecords != kNoLimit) RefuseMoreRecordsThan(maxRecords, dbf_.RecordCount());
    RefuseMissingRecords(dbf_, path_);
  });
  // The assignment's refusals are the settings', not the file's.
  CheckAssignment(assignment_, dbf_.FieldCount(), FieldMap::SourceFields::kDbaseFields, output_,
                  user);
  // What the file said of its page that could not be used, or was guessed.
  for (const PageNote& note : dbf_.Page().warnings) user.Note(Worded(note, howToImposePage_));
}

bool DbaseSource::Next(TransferRecord& record, RecordContext& context) {
  if (read_ >= dbf_.RecordCount()) return false;
  const std::int32_t j = ++read_;
  record.number = j;
  record.layout = RecordLayout::kFields5;
  record.text = text_;
  record.deleted = dbf_.IsDeleted(j - 1);
  record.leftOut = record.deleted && skipDeleted_;
  if (record.deleted) context.report.Deleted(j, !skipDeleted_);
  if (record.leftOut) return true;
  if (text_ == RecordText::kUtf8) {
    // vCard and CSV keep no blanks around a value: none is decoded.
    dbf_.GetTrimmedValues(j - 1, fieldOf_, record.utf8.text);
    record.utf8.trimmed = true;
  } else {
    dbf_.GetValues(j - 1, fieldOf_, record.fields5);
  }
  if (dbf_.HasNotes()) {
    for (const std::string& note : dbf_.TakeNotes()) context.user.NoteRecord(j, note);
  }
  record.spelled.assign(dbf_.SpelledOut().begin(), dbf_.SpelledOut().end());
  dbf_.ClearSpelledOut();
  return true;
}

}  // namespace morvil
