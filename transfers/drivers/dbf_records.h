// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "formats/dbase/dbf.h"
#include "formats/files/transfer_user.h"
#include "transfers/drivers/field_map.h"
#include "transfers/drivers/report_builder.h"
#include "transfers/drivers/transfer_options.h"

namespace morvil {

// Reads every record of an open dBase source through the assignment, in file
// order, for each transfer that starts from one: the page's warnings first,
// the progress advanced per record, deleted records counted (and left out
// when asked), the reader's notes about a record passed on. `take(j)` gets
// each record kept (j from 1) once `texts[v]` holds its value for each
// FillRecord value v. Returns how many records were kept.
template <typename Texts, typename Take>
std::int32_t ReadAssignedRecords(DbfFile& dbf, const FieldMap& fieldMap, TransferUser& user,
                                 const TransferOptions& options, ReportBuilder& report,
                                 Texts& texts, Take take) {
  for (const std::string& warning : dbf.Page().warnings) user.Note(warning);
  const std::int32_t count = dbf.RecordCount();
  const auto fieldOf = FieldsByValue(fieldMap);
  std::int32_t kept = 0;
  user.ShowProgress(count);
  for (std::int32_t j = 1; j <= count; ++j) {
    AdvanceRecord(user, j);
    if (dbf.IsDeleted(j - 1)) {
      report.Deleted(j, !options.skipDeleted);
      if (options.skipDeleted) continue;
    }
    for (std::size_t v = 0; v < kPhonebook5ValueCount; ++v) {
      dbf.GetValue(j - 1, fieldOf[v], texts[v]);
    }
    if (dbf.HasNotes()) {
      for (const std::string& note : dbf.TakeNotes()) user.NoteRecord(j, note);
    }
    take(j);
    ++kept;
  }
  return kept;
}

}  // namespace morvil
