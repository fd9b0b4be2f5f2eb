// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "components/profile/profile.h"
#include "components/profile/profile_lock.h"
#include "formats/dbase/dbf.h"
#include "formats/files/output_names.h"
#include "formats/files/runtime_error.h"
#include "formats/phonebook/phonebook.h"
#include "formats/text/spelling.h"
#include "transfers/drivers/assignment_use.h"
#include "transfers/drivers/dbf_records.h"
#include "transfers/drivers/messages.h"
#include "transfers/drivers/output_choice.h"
#include "transfers/drivers/output_guard.h"
#include "transfers/drivers/phonebook_landing.h"
#include "transfers/drivers/report_builder.h"
#include "transfers/drivers/source_checks.h"
#include "transfers/drivers/transfers.h"
#include "transfers/engine/replace_question.h"

namespace morvil {

namespace {

// A phonebook counts its records in 16 bits: a larger source is refused whole
// rather than cut short. A negative count is a header's 32 bits read as
// signed; the user knows the file by the unsigned figure.
void RefuseTooManyRecords(std::int32_t recordCount) {
  if (recordCount >= 0 && static_cast<std::uint32_t>(recordCount) <= kPhonebookMaxRecords) return;
  ThrowRefusal(TooManyRecordsMessage(static_cast<std::uint32_t>(recordCount)));
}

}  // namespace

TransferResult RunDbfToPhonebook(const std::filesystem::path& source, const FieldMap& fieldMap,
                                 TransferUser& user, const TransferOptions& options,
                                 const TProfile* saveAssignmentTo) {
  const OemCodePage page = options.page;
  TransferResult result;
  if (source.empty()) {
    user.ShowMessage(MessageType::kError, Tr(kNoSourceMessage));
    return result;
  }
  BusyScope busy(user);

  const OutputPlan plan = CheckedOutputPlan(
      source, SourceKind::kDbase, SinkKind::kPhonebook, options,
      saveAssignmentTo != nullptr ? std::filesystem::path(saveAssignmentTo->FileName())
                                  : std::filesystem::path());
  const OutputNames& outputs = plan.names;
  result.output = outputs.main();

  // Everything that can refuse the source is settled before the user is asked
  // about replacing the phonebook, so that a refusal never follows a "yes".
  DbfFile dbf(page, *options.fileSystem);
  dbf.Init(source);
  dbf.ChoosePage(options.sourcePage);
  dbf.Open();
  RefuseTooManyRecords(dbf.RecordCount());
  RefuseMissingRecords(dbf, source);
  fieldMap.CheckFieldNumbers();
  fieldMap.RefuseIfNothingAssigned(dbf.FieldCount());
  RefusePhonebookSetOverSource(source, outputs, *options.fileSystem);
  for (const std::string& warning : fieldMap.AbsentFieldWarnings(dbf.FieldCount())) {
    user.Note(warning);
  }
  // Saved once the source is known to be taken, so that a refused transfer
  // (or a dry run) writes nothing at all; a declined replacement still keeps it.
  if (saveAssignmentTo != nullptr && !options.dryRun) {
    SaveAssignment(fieldMap, *saveAssignmentTo, user);
  }

  Phonebook5File phonebook(page, *options.fileSystem);
  if (!phonebook.Init(outputs)) throw RuntimeError(kInvalidFileName);
  // A dry run meets the same question (or rule) as the real run: declining
  // is part of the outcome it tells.
  if (options.dryRun) CheckOutputWritable(outputs, *options.fileSystem);
  if (!MayReplace(outputs.main(), ReplaceWording::kWithFullStop, user, *options.fileSystem)) {
    result.outcome = TransferOutcome::kDeclined;
    return result;
  }
  if (!options.dryRun) phonebook.Create();

  ReportBuilder report(result.report, options.changeLimit, options.page);
  Phonebook5Values values;
  const std::int32_t written =
      ReadAssignedRecords(dbf, fieldMap, user, options, report, values, [&](std::int32_t j) {
        // Filled before the dry run stops here: upper-casing may make
        // capitals the page lacks, which are spelt and noted with the
        // source's own.
        phonebook.FillRecord(values);
        if (!dbf.SpelledOut().empty() || !phonebook.SpelledOut().empty()) {
          std::vector<char32_t> spelled = dbf.SpelledOut();
          for (const char32_t c : phonebook.SpelledOut()) {
            if (std::find(spelled.begin(), spelled.end(), c) == spelled.end()) {
              spelled.push_back(c);
            }
          }
          user.NoteRecord(j, SpelledOutMessage(DescribeSpellings(spelled)));
          report.SpelledOut(j, spelled);
          dbf.ClearSpelledOut();
          phonebook.ClearSpelledOut();
        }
        NotePhonebookLanding(report, j, values, options.page);
        if (!options.dryRun) phonebook.AppendRecord();
      });
  report.Finish();
  dbf.Close();
  if (!options.dryRun) phonebook.Close();

  result.outcome = TransferOutcome::kTransferred;
  result.records = written;
  if (!options.dryRun) {
    user.ShowMessage(MessageType::kInformation, DbfToPhonebookClosingMessage(written, source));
    result.closingMessageShown = true;
  }
  return result;
}

}  // namespace morvil
