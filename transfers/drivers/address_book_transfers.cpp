// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#include "transfers/drivers/address_book_transfers.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "components/profile/profile.h"
#include "formats/contacts/csv.h"
#include "formats/contacts/vcard_reader.h"
#include "formats/dbase/dbf.h"
#include "formats/files/output_names.h"
#include "formats/files/runtime_error.h"
#include "formats/phonebook/open_phonebook.h"
#include "formats/phonebook/phonebook.h"
#include "formats/text/control_blanks.h"
#include "formats/text/spelling.h"
#include "transfers/drivers/assignment_use.h"
#include "transfers/drivers/contact_mapping.h"
#include "transfers/drivers/dbf_records.h"
#include "transfers/drivers/messages.h"
#include "transfers/drivers/output_choice.h"
#include "transfers/drivers/output_guard.h"
#include "transfers/drivers/phonebook_landing.h"
#include "transfers/drivers/report_builder.h"
#include "transfers/drivers/source_checks.h"
#include "transfers/engine/csv_rows.h"
#include "transfers/engine/replace_question.h"

namespace morvil {

namespace {

// Runs four transfers: a phonebook or a dBase file out to vCard or CSV, and a vCard or CSV file
// into a version 5 phonebook. The outward ones pass each record to an AddressBookOutput, a
// phonebook through CopyPhonebook and a dBase file through its field map. The inward ones read the
// source once to count its records, then WritePhonebook calls back for each record and lands it in
// the phonebook. Checks on source and output come before the replacement question, and a dry run
// takes the same steps without writing the output.
template <typename Values, typename Phonebook>
void CopyPhonebook(const std::filesystem::path& source, Phonebook& phonebook,
                   AddressBookOutput& output, TransferUser& user, TransferResult& result,
                   fileio::FileSystem& fileSystem) {
  RefuseOutputOverSource(source, output.names().main(), fileSystem);
  if (!output.Create(user)) {
    result.outcome = TransferOutcome::kDeclined;
    phonebook.Close();
    return;
  }
  // Chosen at compile time from the same Values that Write receives, so the header row always
  // belongs to the version of the rows below it.
  if constexpr (std::is_same_v<Values, Phonebook3Values>) {
    output.Header3();
  } else {
    output.Header5();
  }
  const std::int32_t count = phonebook.Count();
  Values values;
  user.ShowProgress(count);
  for (std::int32_t i = 1; i <= count; ++i) {
    AdvanceRecord(user, i);
    // Progress counts from 1 and records from 0: at i = 1, record 0 is read and written with
    // number 0, which Write uses for the vCard UID.
    phonebook.ReadRecord(static_cast<std::uint16_t>(i - 1), values);
    output.Write(values, i - 1);
  }
  // Reached only when every record was read and written; an exception in the loop skips it, and
  // the previous file stays in place.
  output.Commit();
  phonebook.Close();
  result.records = count;
  result.outcome = TransferOutcome::kTransferred;
}

CsvReadOptions CsvOptionsOf(const TransferOptions& options) { return CsvReadOptionsOf(options); }

// A phonebook can hold no more: refused before anything is asked or written.
void RefuseTooManyCards(const char* kind, std::uint64_t count) {
  // A count equal to the limit passes. Both callers narrow the count to 32 bits only after this
  // check, so a huge count is refused and not cut short.
  if (count > kPhonebookMaxRecords) ThrowRefusal(TooManyCardsMessage(kind, count));
}

// The course both transfers into a phonebook share once the source is
// checked: the set's names, the question, then `fill(values)` per record.
template <typename Fill>
TransferResult WritePhonebook(const std::filesystem::path& source, const OutputNames& outputs,
                              std::int32_t count, TransferUser& user,
                              const TransferOptions& options, Fill&& fill) {
  TransferResult result;
  result.output = outputs.main();
  RefusePhonebookSetOverSource(source, outputs, *options.fileSystem);
  Phonebook5File phonebook(options.page, *options.fileSystem);
  // Done before the question, so names the phonebook cannot take end the run without the user
  // being asked anything.
  if (!phonebook.Init(outputs)) throw RuntimeError(kInvalidFileName);
  // A dry run meets the same question (or rule) as the real run: declining
  // is part of the outcome it tells.
  if (options.dryRun) CheckOutputWritable(outputs, *options.fileSystem);
  // Declining returns before Create and before the first progress call; the result then carries
  // the output's name and the outcome, with no closing message.
  if (!MayReplace(outputs.main(), ReplaceWording::kWithFullStop, user, *options.fileSystem)) {
    result.outcome = TransferOutcome::kDeclined;
    return result;
  }
  if (!options.dryRun) phonebook.Create();
  ReportBuilder report(result.report, options.changeLimit, options.page);
  ContactTextLanding landing(options.page);
  Utf8Record5 texts;
  Phonebook5Values values;
  std::vector<char32_t> spelled;
  user.ShowProgress(count);
  for (std::int32_t j = 1; j <= count; ++j) {
    AdvanceRecord(user, j);
    fill(texts);
    // The vector is reused from record to record; emptied here so that the note for record j names
    // only its own characters.
    spelled.clear();
    landing.Land(texts, values, spelled);
    // Filled before the dry run stops here: upper-casing may make capitals
    // the page lacks, which are spelt and noted with the source's own.
    phonebook.FillRecord(values);
    // Joins the characters spelt out by FillRecord to those from the landing, each once: with A
    // and B already there, B and C coming in give A, B, C.
    for (const char32_t c : phonebook.SpelledOut()) {
      if (std::find(spelled.begin(), spelled.end(), c) == spelled.end()) spelled.push_back(c);
    }
    // Emptied for each record, or the characters of this one would be noted again for the next.
    phonebook.ClearSpelledOut();
    if (!spelled.empty()) {
      user.NoteRecord(j, SpelledOutMessage(DescribeSpellings(spelled)));
      report.SpelledOut(j, spelled);
    }
    NotePhonebookLanding(report, j, values, options.page);
    // The dry run leaves the loop body only after the notes, so it reports the same changes as the
    // real run and skips just the append.
    if (options.dryRun) continue;
    phonebook.AppendRecord();
  }
  report.Finish();
  if (!options.dryRun) phonebook.Close();
  result.outcome = TransferOutcome::kTransferred;
  result.records = count;
  if (options.dryRun) return result;
  user.ShowMessage(MessageType::kInformation,
                   AddressBookClosingMessage(count, source, result.output));
  result.closingMessageShown = true;
  return result;
}

}  // namespace

TransferResult RunPhonebookToAddressBook(const std::filesystem::path& source,
                                         AddressBookFormat format, TransferUser& user,
                                         const TransferOptions& options) {
  if (source.empty()) {
    user.ShowMessage(MessageType::kError, Tr(kNoSourceMessage));
    return {};
  }
  TransferResult result;
  AddressBookOutput output(format, options, source, SourceKind::kPhonebook);
  result.output = output.names().main();
  {
    // The block closes the phonebook objects and ends the busy scope before the closing message is
    // shown.
    BusyScope busy(user);
    fileio::FileSystem& fileSystem = *options.fileSystem;
    const OpenedPhonebook phonebook = OpenPhonebook(source, options.page, fileSystem);
    // At most one branch runs; with neither version opened, the error is shown and the run still
    // goes on to the closing message below.
    if (phonebook.v3) {
      CopyPhonebook<Phonebook3Values>(source, *phonebook.v3, output, user, result, fileSystem);
    } else if (phonebook.v5) {
      CopyPhonebook<Phonebook5Values>(source, *phonebook.v5, output, user, result, fileSystem);
    } else {
      user.ShowMessage(MessageType::kError, Tr(kUnrecognisedPhonebookMessage));
      result.outcome = TransferOutcome::kUnrecognised;
    }
  }
  // Only a dry run that went through ends without a message. One that was declined or met an
  // unrecognised phonebook gets the closing message as a real run does.
  if (options.dryRun && result.outcome == TransferOutcome::kTransferred) return result;
  user.ShowMessage(MessageType::kInformation,
                   AddressBookClosingMessage(result.records, source, result.output));
  result.closingMessageShown = true;
  return result;
}

TransferResult RunDbfToAddressBook(const std::filesystem::path& source, const FieldMap& fieldMap,
                                   AddressBookFormat format, TransferUser& user,
                                   const TransferOptions& options,
                                   const TProfile* saveAssignmentTo) {
  TransferResult result;
  if (source.empty()) {
    user.ShowMessage(MessageType::kError, Tr(kNoSourceMessage));
    return result;
  }
  BusyScope busy(user);
  // The profile that will keep the assignment is passed along as the settings file, so that the
  // output plan is checked with it in view.
  AddressBookOutput output(format, options, source, SourceKind::kDbase,
                           saveAssignmentTo != nullptr
                               ? std::filesystem::path(saveAssignmentTo->FileName())
                               : std::filesystem::path());
  result.output = output.names().main();

  DbfFile dbf(options.page, *options.fileSystem);
  dbf.Init(source);
  dbf.ChoosePage(options.sourcePage);
  // vCard and CSV hold any character: none is spelt down to the phonebook's page.
  dbf.ChooseUtf8Values(true);
  dbf.Open();
  RefuseMissingRecords(dbf, source);
  RefuseOutputOverSource(source, result.output, *options.fileSystem);
  // Comes after the source checks, so a refused source leaves the saved assignment alone, but
  // before the question: declining the replacement does not undo it.
  TakeAssignment(fieldMap, dbf.FieldCount(), user, options, saveAssignmentTo);
  if (!output.Create(user)) {
    result.outcome = TransferOutcome::kDeclined;
    return result;
  }
  output.Header5();
  ReportBuilder report(result.report, options.changeLimit, options.page);
  Utf8Record5 values;
  // The return value counts the records written, which may be fewer than the source holds. If
  // record 2 is left out, record 3 still arrives with j = 3 and is written as number 2.
  const std::int32_t written =
      ReadAssignedRecords(dbf, fieldMap, user, options, report, values.text, [&](std::int32_t j) {
        // The UID follows the record's place in the source, left-out records
        // included, so that it does not change with the choice.
        output.Write(values, j - 1);
      });
  output.Commit();
  dbf.Close();
  result.outcome = TransferOutcome::kTransferred;
  result.records = written;
  if (options.dryRun) return result;
  user.ShowMessage(MessageType::kInformation,
                   AddressBookClosingMessage(written, source, result.output));
  result.closingMessageShown = true;
  return result;
}

TransferResult RunVcardToPhonebook(const std::filesystem::path& source, TransferUser& user,
                                   const TransferOptions& options) {
  if (source.empty()) {
    user.ShowMessage(MessageType::kError, Tr(kNoSourceMessage));
    return {};
  }
  BusyScope busy(user);
  // Checked before the source is read through (it is read twice: once to
  // count).
  const OutputPlan plan =
      CheckedOutputPlan(source, SourceKind::kVcard, SinkKind::kPhonebook, options);
  VcardCard card;
  std::uint64_t cards = 0;
  {
    // Counts the cards in a block of its own, so this reader is gone before the second one opens
    // the file from the start.
    VcardReader check(source, *options.fileSystem);
    while (check.Skip()) ++cards;
  }
  RefuseTooManyCards("vCard", cards);
  VcardReader reader(source, *options.fileSystem);
  return WritePhonebook(source, plan.names, static_cast<std::int32_t>(cards), user, options,
                        [&](Utf8Record5& texts) {
                          // The count promised this many cards. If the second reading yields
                          // fewer, the run stops here, where going on would write the previous
                          // card again.
                          if (!reader.Next(card)) throw RuntimeError(kReadBeyondEnd);
                          RecordFromCard(card, texts);
                        });
}

TransferResult RunCsvToPhonebook(const std::filesystem::path& source, const FieldMap& fieldMap,
                                 TransferUser& user, const TransferOptions& options,
                                 const TProfile* saveAssignmentTo,
                                 const std::vector<PhoneColumns>* phonesByType) {
  if (source.empty()) {
    user.ShowMessage(MessageType::kError, Tr(kNoSourceMessage));
    return {};
  }
  BusyScope busy(user);
  const OutputPlan plan = CheckedOutputPlan(
      source, SourceKind::kCsv, SinkKind::kPhonebook, options,
      saveAssignmentTo != nullptr ? std::filesystem::path(saveAssignmentTo->FileName())
                                  : std::filesystem::path());
  std::vector<Utf8String> row;
  std::uint64_t rows = 0;
  std::int32_t blankRows = 0;
  {
    // Both passes use NextFilledRow, so the count matches the calls made later. Of five rows with
    // two blank, rows becomes 3 and blankRows 2.
    CsvReader check(source, CsvOptionsOf(options), *options.fileSystem);
    while (NextFilledRow(check, row, blankRows)) ++rows;
  }
  RefuseTooManyCards("CSV", rows);
  CsvReader reader(source, CsvOptionsOf(options), *options.fileSystem);
  // The number of header columns stands in for a dBase file's field count, since field i of the
  // map is column i.
  TakeAssignment(fieldMap, static_cast<int>(reader.Header().size()), user, options,
                 saveAssignmentTo);
  const auto fieldOf = FieldsByValue(fieldMap);
  // The second pass counts blank rows again, into a variable of its own; sharing blankRows would
  // report them twice. It also stops at the last filled row, so only the first pass sees blank
  // rows at the end.
  std::int32_t passedOver = 0;
  TransferResult result = WritePhonebook(source, plan.names, static_cast<std::int32_t>(rows), user,
                                         options, [&](Utf8Record5& texts) {
                                           if (!NextFilledRow(reader, row, passedOver)) {
                                             throw RuntimeError(kReadBeyondEnd);
                                           }
                                           RecordFromRow(row, fieldOf, texts);
                                           // Runs after RecordFromRow, so that the telephones
                                           // placed by type take over from those the field map
                                           // gave.
                                           if (phonesByType != nullptr && !phonesByType->empty()) {
                                             PlacePhonesByType(row, *phonesByType, texts);
                                           }
                                         });
  // Set afterwards because WritePhonebook builds its own result; the count is therefore reported
  // for a declined or dry run too.
  result.report.blankRowsPassedOver = blankRows;
  return result;
}

}  // namespace morvil
