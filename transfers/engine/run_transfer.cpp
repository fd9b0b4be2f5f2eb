// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#include "transfers/engine/run_transfer.h"

#include <memory>
#include <string>

#include "components/profile/profile.h"
#include "formats/files/runtime_error.h"
#include "transfers/drivers/assignment_use.h"
#include "transfers/drivers/messages.h"
#include "transfers/drivers/output_choice.h"
#include "transfers/drivers/output_guard.h"
#include "transfers/engine/record_loop.h"
#include "transfers/engine/record_sink.h"
#include "transfers/engine/transfer_parts.h"

namespace morvil {

namespace {

// Each transfer's own closing sentence, as its users know it.
std::string ClosingMessage(TransferId id, std::int32_t records, const std::filesystem::path& source,
                           const std::filesystem::path& output) {
  switch (id) {
    case TransferId::kDbfToDan:
      return DbfToPhonebookClosingMessage(records, source);
    case TransferId::kDanToDbf:
      return PhonebookToDbfClosingMessage(records, source);
    case TransferId::kDanToPkg:
      return PhonebookToWinPhoneClosingMessage(records, source, output);
    case TransferId::kDanToVcf:
    case TransferId::kDanToCsv:
    case TransferId::kDbfToVcf:
    case TransferId::kDbfToCsv:
    case TransferId::kVcfToDan:
    case TransferId::kCsvToDan:
      break;
  }
  return AddressBookClosingMessage(records, source, output);
}

// From the open source to the committed output: what follows the checks
// every transfer shares.
TransferOutcome Carry(RecordSource& source, RecordSink& sink, const OutputPlan& plan,
                      const TransferInputs& inputs, TransferUser& user,
                      const TransferOptions& options, TransferResult& result) {
  fileio::FileSystem& fileSystem = *options.fileSystem;
  sink.Begin(source);
  if (plan.phonebookSet) {
    RefusePhonebookSetOverSource(inputs.source, plan.names, fileSystem);
  } else {
    RefuseOutputOverSource(inputs.source, plan.names.main(), fileSystem);
  }
  // Kept once the source is known to be taken, so that a refused transfer
  // (or a dry run) writes nothing at all; a declined replacement keeps it.
  if (inputs.keepAssignmentIn != nullptr && inputs.assignment != nullptr && !options.dryRun) {
    SaveAssignment(*inputs.assignment, *inputs.keepAssignmentIn, user);
  }
  // A dry run meets the same question (or rule) as the real run: declining
  // is part of the outcome it tells.
  // Standard output replaces no file: nothing to check or ask.
  const bool toFile = plan.target == OutputTarget::kFile;
  if (toFile && options.dryRun) CheckOutputWritable(plan.names, fileSystem);
  if (toFile && !MayReplace(plan.names.main(), sink.Wording(), user, fileSystem)) {
    return TransferOutcome::kDeclined;
  }
  DryRunSink dryRun(sink);
  RecordSink& target = options.dryRun ? static_cast<RecordSink&>(dryRun) : sink;
  target.Create();

  ReportBuilder report(result.report, options.changeLimit, options.page);
  RecordContext context{user, report};
  const std::int32_t written = CopyRecords(source, target, context);
  report.Finish();
  target.Commit();
  source.Close();
  result.records = written;
  return TransferOutcome::kTransferred;
}

}  // namespace

TransferResult RunTransfer(TransferId id, const TransferInputs& inputs, TransferUser& user,
                           const TransferOptions& options) {
  const Transfer& transfer = TransferOf(id);
  TransferResult result;
  if (inputs.source.empty()) {
    user.ShowMessage(MessageType::kError, Tr(kNoSourceMessage));
    return result;
  }
  try {
    BusyScope busy(user);
    const OutputPlan plan =
        CheckedOutputPlan(inputs.source, transfer.source, transfer.sink, options,
                          inputs.keepAssignmentIn != nullptr
                              ? std::filesystem::path(inputs.keepAssignmentIn->FileName())
                              : std::filesystem::path());
    result.output = plan.names.main();
    const std::unique_ptr<RecordSource> source = MakeRecordSource(id, inputs, options);
    source->Open(MaxRecordsOf(id), user);
    if (!source->Recognised()) {
      user.ShowMessage(MessageType::kError, Tr(kUnrecognisedPhonebookMessage));
      result.outcome = TransferOutcome::kUnrecognised;
    } else {
      source->Account(result.report);
      const std::unique_ptr<RecordSink> sink = MakeRecordSink(id, plan.names, inputs, options);
      result.outcome = Carry(*source, *sink, plan, inputs, user, options, result);
    }
  } catch (const RuntimeError& error) {
    if (error.code() != kUnreadableLine) throw;
    // The reader only says what it could not read; that the run stopped
    // before any output was kept is the transfer's to tell.
    throw RuntimeError(error.code(), error.text() + " " + Tr("Rien n'a été écrit."))
        .AboutFile(error.file());
  }
  const bool told = result.outcome == TransferOutcome::kTransferred
                        ? !options.dryRun
                        : transfer.source == SourceKind::kPhonebook;
  if (told) {
    user.ShowMessage(MessageType::kInformation,
                     ClosingMessage(id, result.records, inputs.source, result.output));
    result.closingMessageShown = true;
  }
  return result;
}

}  // namespace morvil
