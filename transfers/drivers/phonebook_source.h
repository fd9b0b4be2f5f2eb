// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>

#include "formats/dbase/dbf.h"
#include "formats/files/output_names.h"
#include "formats/files/runtime_error.h"
#include "formats/files/transfer_user.h"
#include "formats/phonebook/open_phonebook.h"
#include "formats/phonebook/phonebook.h"
#include "transfers/drivers/messages.h"
#include "transfers/drivers/output_choice.h"
#include "transfers/drivers/output_guard.h"
#include "transfers/drivers/transfer_options.h"
#include "transfers/drivers/transfer_result.h"
#include "transfers/engine/replace_question.h"

namespace morvil {

// One field of a dBase file a transfer writes, and the phonebook text it
// receives (an index into the values of ReadRecord).
struct DbfFieldDef {
  const char* name;
  char type;
  std::uint8_t length;
  std::size_t value;
};

inline void DeclareFields(DbfFile& dbf, std::span<const DbfFieldDef> fields) {
  for (const DbfFieldDef& field : fields) dbf.AddField(field.name, field.type, field.length);
}

// Reads every record of an open phonebook, in file order, hands its values to
// `put(dbf, record number from 1, values)`, which fills the dBase record, and
// writes the record; in a dry run the record is filled (so that the report
// sees every value) and never written. Returns the count.
template <typename Values, typename Phonebook, typename Put>
std::int32_t CopyAllRecords(Phonebook& phonebook, DbfFile& dbf, TransferUser& user, Put&& put,
                            bool dryRun) {
  const std::int32_t count = phonebook.Count();
  Values values;
  if constexpr (requires { put.Reserve(std::size_t{}); }) {
    put.Reserve(static_cast<std::size_t>(count));
  }
  user.ShowProgress(count);
  std::int32_t written = 0;
  for (std::int32_t i = 1; i <= count; ++i) {
    AdvanceRecord(user, i);
    phonebook.ReadRecord(static_cast<std::uint16_t>(i - 1), values);
    put(dbf, i, values);
    if (!dryRun) dbf.WriteRecord();
    written = i;
  }
  return written;
}

// One recognised phonebook into `dbf`: fields declared, output checked, the
// replacement question, every record. The phonebook is closed in any case.
template <typename Values, typename Phonebook, typename Put>
void CopyPhonebook(const std::filesystem::path& source, Phonebook& phonebook, DbfFile& dbf,
                   TransferUser& user, std::span<const DbfFieldDef> fields, Put& put,
                   const OutputNames& outputs, bool dryRun, TransferResult& result,
                   fileio::FileSystem& fileSystem) {
  DeclareFields(dbf, fields);
  RefuseOutputOverSource(source, result.output, fileSystem);
  // A dry run meets the same question (or rule) as the real run.
  if (dryRun) CheckOutputWritable(outputs, fileSystem);
  if (!MayReplace(outputs.main(), ReplaceWording::kDbase, user, fileSystem)) {
    result.outcome = TransferOutcome::kDeclined;
  } else if (dryRun) {
    result.records = CopyAllRecords<Values>(phonebook, dbf, user, put, true);
    result.outcome = TransferOutcome::kTransferred;
  } else {
    dbf.Create();
    result.records = CopyAllRecords<Values>(phonebook, dbf, user, put, false);
    dbf.Close();
    result.outcome = TransferOutcome::kTransferred;
  }
  phonebook.Close();
}

// The course both phonebook-reading transfers share: the phonebook is
// recognised (version 3, else version 5) and the output's fields declared and
// checked before the replacement question; then every record is copied. The
// closing message is the caller's: it follows a declined replacement and an
// unrecognised phonebook as well. `put3` / `put5` fill one dBase record.
template <typename Put3, typename Put5>
TransferResult RunFromPhonebook(const std::filesystem::path& source, const OutputNames& outputs,
                                TransferUser& user, const TransferOptions& options,
                                std::span<const DbfFieldDef> fields3,
                                std::span<const DbfFieldDef> fields5, Put3&& put3, Put5&& put5) {
  TransferResult result;
  result.output = outputs.main();
  BusyScope busy(user);
  const OemCodePage page = options.page;
  fileio::FileSystem& fileSystem = *options.fileSystem;
  const OpenedPhonebook phonebook = OpenPhonebook(source, page, fileSystem);
  DbfFile dbf(page, fileSystem);
  dbf.Init(outputs);

  if (phonebook.v3) {
    CopyPhonebook<Phonebook3Values>(source, *phonebook.v3, dbf, user, fields3, put3, outputs,
                                    options.dryRun, result, fileSystem);
  } else if (phonebook.v5) {
    CopyPhonebook<Phonebook5Values>(source, *phonebook.v5, dbf, user, fields5, put5, outputs,
                                    options.dryRun, result, fileSystem);
  } else {
    user.ShowMessage(MessageType::kError, Tr(kUnrecognisedPhonebookMessage));
    result.outcome = TransferOutcome::kUnrecognised;
  }
  return result;
}

}  // namespace morvil
