// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "transfers/drivers/transfer_options.h"

namespace morvil::cli {

// What `info` tells of a vCard or CSV file, read whole as vcf2dan and
// csv2dan read it (a file they would refuse is refused with their message).
struct AddressBookDescription {
  enum class Kind { kVcard, kCsv };
  Kind kind = Kind::kVcard;
  std::uint64_t recordCount = 0;
  // CSV only: as detected or forced.
  char separator = ',';
  bool utf8 = true;
  bool encodingForced = false;       // --page-source, not detected
  std::vector<std::string> columns;  // UTF-8, the header row's names
};

// Nothing when `file` is neither (by its extension, as the transfers take it).
[[nodiscard]] std::optional<AddressBookDescription> DescribeAddressBook(
    const std::filesystem::path& file, const TransferOptions& options);

// The lines `info` prints, each ended by "\n".
[[nodiscard]] std::string AddressBookText(const AddressBookDescription& description);

// The same under the keys of `info --json`'s other kinds, null where a key
// means nothing for an address book.
[[nodiscard]] std::string AddressBookJson(const AddressBookDescription& description,
                                          const std::string& file);

}  // namespace morvil::cli
