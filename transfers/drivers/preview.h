// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "transfers/drivers/field_map.h"
#include "transfers/drivers/phones_by_type.h"
#include "transfers/drivers/transfer_options.h"

namespace morvil {

// The first records of a source as its transfer would write them, for a
// look before anything is written. Texts are UTF-8.
struct Preview {
  enum class Source { kDbf, kCsv, kVcard, kPhonebook3, kPhonebook5 };
  struct Cell {
    std::string text;  // as the target holds it
    bool cut = false;  // the target keeps less than the source has
  };
  Source source = Source::kDbf;
  // The target's captions, one per column.
  std::vector<std::string> columns;
  // Per column: whether the transfer feeds it (a dBase source through the
  // assignment; always for a phonebook).
  std::vector<bool> fed;
  // Per row: the record number (from 1) and one cell per column.
  std::vector<std::int32_t> numbers;
  std::vector<std::vector<Cell>> rows;
  // Per row, when the source marks records deleted: whether it is one (the
  // transfer writes it unless told to leave such records out, and then the
  // preview leaves it out too). Empty for a source that marks none.
  std::vector<bool> deleted;
  // Records the transfer writes, from the whole source.
  std::int32_t recordCount = 0;
};

// A dBase source (or a CSV file, its columns as fields) through `fieldMap`:
// the records the transfer writes (those marked deleted left out when
// options.skipDeleted says so, and then not counted either), numbered as in
// the source;
// the 22 phonebook fields in the order of the assignment's items, as the
// phonebook will hold them (trimmed, cut, company and town in upper case),
// or, for an address book, whole without the blanks around them. At most
// `rows` records.
enum class AssignedTarget { kPhonebook, kAddressBook };
// `phonesByType`: a CSV source's telephones placed by their type, as the
// transfer places them.
[[nodiscard]] Preview PreviewDbfToPhonebook(
    const std::filesystem::path& source, const FieldMap& fieldMap, const TransferOptions& options,
    std::int32_t rows, AssignedTarget target = AssignedTarget::kPhonebook,
    const std::vector<PhoneColumns>* phonesByType = nullptr);

// A vCard file as vcf2dan would land it: the 22 phonebook fields in the
// order of the assignment's items, every one fed, cut and upper-cased as
// the phonebook will hold them. At most `rows` cards; recordCount counts
// them all.
[[nodiscard]] Preview PreviewVcardToPhonebook(const std::filesystem::path& source,
                                              const TransferOptions& options, std::int32_t rows);

// What a phonebook source's transfer takes from it: its fields as read,
// captioned as the target's fields (the phonebook-to-dBase field names),
// values the dBase file would cut marked; for the WinPhone target, whose
// fields hold every phonebook text whole, nothing is marked. Nothing when
// the phonebook is of neither version.
enum class PhonebookTarget { kDbf, kWinPhone };
[[nodiscard]] std::optional<Preview> PreviewPhonebook(const std::filesystem::path& source,
                                                      const TransferOptions& options,
                                                      std::int32_t rows, PhonebookTarget target);

}  // namespace morvil
