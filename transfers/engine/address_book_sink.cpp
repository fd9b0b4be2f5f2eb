// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#include "transfers/engine/address_book_sink.h"

#include "formats/contacts/csv.h"
#include "language/translate.h"

namespace morvil {

// Turns records into vCard cards or CSV rows and sends them to a file or to standard output. Begin
// builds the CSV header in memory and must come before Create, which opens the output and writes
// that header. Then each record goes through Prepare, which fills buffer_, and Write, which sends
// it; Commit ends the output. Prepared exposes the same buffer_ and header_, so the text can be
// read without an output being opened.
AddressBookSink::AddressBookSink(AddressBookFormat format, const OutputNames& names,
                                 const TransferOptions& options,
                                 const std::filesystem::path& source)
    : format_(format),
      names_(names),
      fileSystem_(*options.fileSystem),
      vcardVersion_(options.vcardVersion),
      separator_(options.csvSeparator != 0 ? options.csvSeparator : ','),
      uid_(DisplayPath(source)),
      scratch_(options.page),
      toStandardOutput_(options.toStandardOutput) {
  buffer_.reserve(4096);
}

void AddressBookSink::Begin(const RecordSource& source) {
  header_.clear();
  if (format_ != AddressBookFormat::kCsv) return;
  CsvWriter csv(header_, separator_);
  if (source.Layout() == RecordLayout::kFields3) {
    AppendCsvHeader3(csv);
  } else {
    AppendCsvHeader5(csv);
  }
}

void AddressBookSink::Create() {
  // Just one of stream_ and file_ is filled here, and Append and Commit choose by whether stream_
  // holds a value. Both are empty before this call, so neither may run earlier.
  if (toStandardOutput_) {
    stream_.emplace(fileio::StreamOutput::StandardOutput(Tr("sortie standard"), fileSystem_));
  } else {
    file_.emplace(fileio::OutputFile::Create(names_.main(), fileSystem_));
  }
  if (format_ != AddressBookFormat::kCsv) return;
  // Spreadsheets take a CSV file for UTF-8 by its byte order mark only.
  Append(kUtf8ByteOrderMark);
  Append(header_);
}

void AddressBookSink::Append(std::string_view bytes) {
  if (stream_) {
    stream_->Append(bytes.data(), bytes.size());
  } else {
    file_->Append(bytes.data(), bytes.size());
  }
}

template <typename Values>
void AddressBookSink::Format(const Values& values, std::int32_t number) {
  if (format_ == AddressBookFormat::kVcard) {
    // The UID follows the record's place in the source, left-out records
    // included, so that it does not change with the choice.
    uid_.Format(number - 1, scratch_.uid);
    AppendCard(values, scratch_.uid, vcardVersion_, scratch_, buffer_);
  } else {
    CsvWriter csv(buffer_, separator_);
    AppendCsvRow(values, scratch_, csv);
  }
}

void AddressBookSink::Prepare(const TransferRecord& record, RecordContext& context) {
  (void)context;
  // The text is appended to buffer_, so without this the previous record would be written again
  // with the next.
  buffer_.clear();
  // The text kind is settled before the layout: UTF-8 records have a single form, while the
  // page-byte and remaining records each have one for kFields3 and one for the other layout.
  if (record.text == RecordText::kUtf8) {
    Format(record.utf8, record.number);
  } else if (record.text == RecordText::kPageBytes) {
    if (record.layout == RecordLayout::kFields3) {
      Format(record.bytes3, record.number);
    } else {
      Format(record.bytes5, record.number);
    }
  } else if (record.layout == RecordLayout::kFields3) {
    Format(record.fields3, record.number);
  } else {
    Format(record.fields5, record.number);
  }
}

void AddressBookSink::Write() { Append(buffer_); }

void AddressBookSink::Commit() {
  if (stream_) {
    stream_->Finish();
    stream_.reset();
    return;
  }
  file_->Commit();
  file_.reset();
}

}  // namespace morvil
