// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#include "transfers/engine/transfer_parts.h"

#include "formats/phonebook/phonebook_layout.h"
#include "transfers/engine/address_book_sink.h"
#include "transfers/engine/contact_sources.h"
#include "transfers/engine/dbase_sink.h"
#include "transfers/engine/dbase_source.h"
#include "transfers/engine/phonebook_sink.h"
#include "transfers/engine/phonebook_source.h"
#include "transfers/engine/winphone_sink.h"

namespace morvil {

namespace {

// No assignment given is the one that takes nothing, refused as such.
FieldMap AssignmentOf(const TransferInputs& inputs) {
  // Returned by value, so the caller's map is copied and is never changed through the result.
  return inputs.assignment != nullptr ? *inputs.assignment : FieldMap();
}

// Only a dBase source asks for this, so the table's cases are a phonebook, vCard or CSV sink. The
// switch has no default, which lets the compiler warn when a new SinkKind is not handled.
FieldMap::OutputFields OutputFieldsOf(SinkKind sink) {
  switch (sink) {
    case SinkKind::kVcard:
      return FieldMap::OutputFields::kVcard;
    case SinkKind::kCsv:
      return FieldMap::OutputFields::kCsv;
    case SinkKind::kPhonebook:
    case SinkKind::kDbase:
    case SinkKind::kWinPhone:
      break;
  }
  return FieldMap::OutputFields::kPhonebook;
}

}  // namespace

// Both pairs of kinds come from the table row of `id`, so a source and its sink always agree.
// options.fileSystem must not be null: it is dereferenced here.
std::unique_ptr<RecordSource> MakeRecordSource(TransferId id, const TransferInputs& inputs,
                                               const TransferOptions& options) {
  const Transfer& transfer = TransferOf(id);
  switch (transfer.source) {
    case SourceKind::kPhonebook:
      // vCard and CSV want UTF-8, which the page's bytes give directly; the
      // dBase files are written in the phonebook's own page, so its bytes go
      // through as they are.
      return std::make_unique<PhonebookSource>(
          inputs.source, options.page, *options.fileSystem,
          transfer.sink == SinkKind::kVcard || transfer.sink == SinkKind::kCsv ||
                  transfer.sink == SinkKind::kDbase || transfer.sink == SinkKind::kWinPhone
              ? RecordText::kPageBytes
              : RecordText::kWindows1252);
    // The sink decides both the text form and the fields: dbf2dan gets kWindows1252 with
    // kPhonebook, dbf2vcf gets kUtf8 with kVcard.
    case SourceKind::kDbase:
      // A phonebook holds its page's characters only; vCard and CSV hold any.
      return std::make_unique<DbaseSource>(
          inputs.source, AssignmentOf(inputs), options,
          transfer.sink == SinkKind::kPhonebook ? RecordText::kWindows1252 : RecordText::kUtf8,
          OutputFieldsOf(transfer.sink));
    // No assignment or page is passed on: the table gives vcf2dan no options.
    case SourceKind::kVcard:
      return std::make_unique<VcardSource>(inputs.source, *options.fileSystem);
    // Leaves the switch for the return below it, so that every path of the function returns a
    // source.
    case SourceKind::kCsv:
      break;
  }
  return std::make_unique<CsvSource>(inputs.source, AssignmentOf(inputs), options,
                                     inputs.phonesByType);
}

// The limit belongs to the sink but is handed to the source's Open, before any sink is made:
// dbf2dan gives kPhonebookMaxRecords, dbf2csv gives kNoLimit.
std::uint64_t MaxRecordsOf(TransferId id) {
  return TransferOf(id).sink == SinkKind::kPhonebook ? kPhonebookMaxRecords
                                                     : RecordSource::kNoLimit;
}

// RunTransfer calls this only after the source is open and recognised.
std::unique_ptr<RecordSink> MakeRecordSink(TransferId id, const OutputNames& names,
                                           const TransferInputs& inputs,
                                           const TransferOptions& options) {
  const Transfer& transfer = TransferOf(id);
  switch (transfer.sink) {
    case SinkKind::kPhonebook:
      return std::make_unique<PhonebookSink>(names, options.page, *options.fileSystem);
    case SinkKind::kDbase:
      return std::make_unique<DbaseSink>(names, options.page, *options.fileSystem);
    // The one sink that takes secondLine; for the other transfers its value has no effect.
    case SinkKind::kWinPhone:
      return std::make_unique<WinPhoneSink>(names, options.page, *options.fileSystem,
                                            inputs.secondLine);
    case SinkKind::kVcard:
      return std::make_unique<AddressBookSink>(AddressBookFormat::kVcard, names, options,
                                               inputs.source);
    // Shares AddressBookSink with vCard; only the format passed differs.
    case SinkKind::kCsv:
      break;
  }
  return std::make_unique<AddressBookSink>(AddressBookFormat::kCsv, names, options, inputs.source);
}

}  // namespace morvil
