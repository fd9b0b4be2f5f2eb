// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#include "transfers/engine/address_book_description.h"

#include "formats/contacts/csv.h"
#include "formats/contacts/vcard_reader.h"
#include "transfers/engine/source_kind.h"

namespace morvil {

// Tells a vCard from a CSV file, tried in that order, and reads it to its end to count its
// records. A vCard yields only its kind and count, the CSV members keeping their defaults; a CSV
// file also yields its separator, encoding and column names. Other files give nullopt before a
// reader is opened.
std::optional<AddressBookDescription> DescribeAddressBook(const std::filesystem::path& file,
                                                          const TransferOptions& options) {
  AddressBookDescription d;
  if (IsVcardSource(file)) {
    d.kind = AddressBookDescription::Kind::kVcard;
    VcardReader reader(file, *options.fileSystem);
    while (reader.Skip()) ++d.recordCount;
    return d;
  }
  if (!IsCsvSource(file)) return std::nullopt;
  d.kind = AddressBookDescription::Kind::kCsv;
  CsvReader reader(file, CsvReadOptionsOf(options), *options.fileSystem);
  // Taken from the reader because the option may be 0, which leaves the choice to the header line.
  d.separator = reader.Separator();
  d.utf8 = reader.IsUtf8();
  d.encodingForced = options.csvEncoding != CsvEncoding::kDetect;
  for (const Utf8String& name : reader.Header()) d.columns.push_back(name.bytes());
  // Rows of empty cells are passed over by the transfers, and not counted.
  for (CsvRow row; (row = reader.SkipRow()) != CsvRow::kEnd;) {
    if (row == CsvRow::kFilled) ++d.recordCount;
  }
  return d;
}

}  // namespace morvil
