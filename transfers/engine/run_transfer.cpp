// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#include "transfers/engine/run_transfer.h"

#include <memory>
#include <string>

#include "components/profile/profile.h"
#include "formats/files/runtime_error.h"
#include "formats/phonebook/phonebook_layout.h"
#include "transfers/drivers/assignment_use.h"
#include "transfers/drivers/messages.h"
#include "transfers/drivers/output_choice.h"
#include "transfers/drivers/output_guard.h"
#include "transfers/engine/address_book_sink.h"
#include "transfers/engine/contact_sources.h"
#include "transfers/engine/dbase_sink.h"
#include "transfers/engine/dbase_source.h"
#include "transfers/engine/phonebook_sink.h"
#include "transfers/engine/phonebook_source.h"
#include "transfers/engine/record_sink.h"
#include "transfers/engine/record_source.h"
#include "transfers/engine/winphone_sink.h"

namespace morvil {

namespace {

const FieldMap& AssignmentOf(const TransferInputs& inputs) {
  // No assignment given takes nothing, and is refused as such.
  static const FieldMap kNothingAssigned;
  return inputs.assignment != nullptr ? *inputs.assignment : kNothingAssigned;
}

std::unique_ptr<RecordSource> MakeSource(const Transfer& transfer, const TransferInputs& inputs,
                                         const TransferOptions& options) {
  switch (transfer.source) {
    case SourceKind::kPhonebook:
      return std::make_unique<PhonebookSource>(inputs.source, options.page, *options.fileSystem);
    case SourceKind::kDbase:
      // A phonebook holds its page's characters only; vCard and CSV hold any.
      return std::make_unique<DbaseSource>(
          inputs.source, AssignmentOf(inputs), options,
          transfer.sink == SinkKind::kPhonebook ? RecordText::kWindows1252 : RecordText::kUtf8);
    case SourceKind::kVcard:
      return std::make_unique<VcardSource>(inputs.source, *options.fileSystem);
    case SourceKind::kCsv:
      break;
  }
  return std::make_unique<CsvSource>(inputs.source, AssignmentOf(inputs), options,
                                     inputs.phonesByType);
}

std::unique_ptr<RecordSink> MakeSink(const Transfer& transfer, const OutputPlan& plan,
                                     const TransferInputs& inputs, const TransferOptions& options) {
  switch (transfer.sink) {
    case SinkKind::kPhonebook:
      return std::make_unique<PhonebookSink>(plan.names, options.page, *options.fileSystem);
    case SinkKind::kDbase:
      return std::make_unique<DbaseSink>(plan.names, options.page, *options.fileSystem);
    case SinkKind::kWinPhone:
      return std::make_unique<WinPhoneSink>(plan.names, options.page, *options.fileSystem,
                                            inputs.secondLine);
    case SinkKind::kVcard:
      return std::make_unique<AddressBookSink>(AddressBookFormat::kVcard, plan.names, options,
                                               inputs.source);
    case SinkKind::kCsv:
      break;
  }
  return std::make_unique<AddressBookSink>(AddressBookFormat::kCsv, plan.names, options,
                                           inputs.source);
}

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
  if (options.dryRun) CheckOutputWritable(plan.names, fileSystem);
  if (!MayReplace(plan.names.main(), sink.Wording(), user, fileSystem)) {
    return TransferOutcome::kDeclined;
  }
  DryRunSink dryRun(sink);
  RecordSink& target = options.dryRun ? static_cast<RecordSink&>(dryRun) : sink;
  target.Create();

  ReportBuilder report(result.report, options.changeLimit, options.page);
  RecordContext context{user, report};
  TransferRecord record;
  const std::int32_t count = source.Count();
  user.ShowProgress(count);
  std::int32_t written = 0;
  for (std::int32_t i = 1; i <= count; ++i) {
    AdvanceRecord(user, i);
    if (!source.Next(record, context)) throw RuntimeError(kReadBeyondEnd);
    if (record.leftOut) continue;
    target.Prepare(record, context);
    target.Write();
    ++written;
  }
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
  {
    BusyScope busy(user);
    const OutputPlan plan =
        CheckedOutputPlan(inputs.source, transfer.source, transfer.sink, options,
                          inputs.keepAssignmentIn != nullptr
                              ? std::filesystem::path(inputs.keepAssignmentIn->FileName())
                              : std::filesystem::path());
    result.output = plan.names.main();
    const std::unique_ptr<RecordSource> source = MakeSource(transfer, inputs, options);
    source->Open(
        transfer.sink == SinkKind::kPhonebook ? kPhonebookMaxRecords : RecordSource::kNoLimit,
        user);
    if (!source->Recognised()) {
      user.ShowMessage(MessageType::kError, Tr(kUnrecognisedPhonebookMessage));
      result.outcome = TransferOutcome::kUnrecognised;
    } else {
      source->Account(result.report);
      const std::unique_ptr<RecordSink> sink = MakeSink(transfer, plan, inputs, options);
      result.outcome = Carry(*source, *sink, plan, inputs, user, options, result);
    }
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
