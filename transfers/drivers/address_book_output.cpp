// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#include "transfers/drivers/address_book_output.h"

#include "transfers/drivers/messages.h"
#include "transfers/drivers/output_choice.h"
#include "transfers/engine/replace_question.h"

namespace morvil {

// Turns records into vCard or CSV bytes in buffer_ and hands them to an output file that exists
// only from an accepted Create until Commit. The calls go Create, the header matching the records,
// Write for each record, then Commit. In a dry run file_ stays empty, so the same formatting takes
// place and Flush drops the result.
AddressBookOutput::AddressBookOutput(AddressBookFormat format, const TransferOptions& options,
                                     const std::filesystem::path& source, SourceKind sourceKind,
                                     const std::filesystem::path& settingsFile)
    : format_(format),
      options_(options),
      separator_(options.csvSeparator != 0 ? options.csvSeparator : ','),
      names_(
          CheckedOutputPlan(source, sourceKind,
                            format == AddressBookFormat::kVcard ? SinkKind::kVcard : SinkKind::kCsv,
                            options, settingsFile)
              .names),
      uid_(DisplayPath(source)),
      scratch_(options.page) {
  buffer_.reserve(4096);
}

bool AddressBookOutput::Create(TransferUser& user) {
  // A dry run meets the same question (or rule) as the real run; then
  // everything is formatted as for real, and dropped.
  if (options_.dryRun) CheckOutputWritable(names_, *options_.fileSystem);
  if (!MayReplace(names_.main(), ReplaceWording::kWithFullStop, user, *options_.fileSystem)) {
    return false;
  }
  if (options_.dryRun) return true;
  file_.emplace(fileio::OutputFile::Create(names_.main(), *options_.fileSystem));
  // Goes in before any header, as the mark has to be the first bytes of the file; the next Flush
  // carries it out.
  if (format_ == AddressBookFormat::kCsv) buffer_ += kUtf8ByteOrderMark;
  return true;
}

void AddressBookOutput::Header5() {
  if (format_ != AddressBookFormat::kCsv) return;
  CsvWriter csv(buffer_, separator_);
  AppendCsvHeader5(csv);
}

void AddressBookOutput::Header3() {
  if (format_ != AddressBookFormat::kCsv) return;
  CsvWriter csv(buffer_, separator_);
  AppendCsvHeader3(csv);
}

void AddressBookOutput::Flush() {
  if (file_) file_->Append(buffer_.data(), buffer_.size());
  buffer_.clear();
}

void AddressBookOutput::Commit() {
  // A header is only buffered until a record is written, so with no records this is what brings it
  // into the file.
  Flush();
  if (!file_) return;  // a dry run
  file_->Commit();
  file_.reset();
}

}  // namespace morvil
