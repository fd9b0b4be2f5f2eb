// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "transfers/drivers/transfer_options.h"

namespace morvil {

// What a vCard or CSV file holds, read whole as vcf2dan and csv2dan read it
// (a file they would refuse is refused with their message). Front ends print
// it in their own form.
struct AddressBookDescription {
  enum class Kind { kVcard, kCsv };
  Kind kind = Kind::kVcard;
  // The records a transfer takes from it (a CSV table's rows of empty cells
  // left out).
  std::uint64_t recordCount = 0;
  // CSV only: as detected or forced.
  char separator = ',';
  bool utf8 = true;
  bool encodingForced = false;       // the user named the page, nothing detected
  std::vector<std::string> columns;  // UTF-8, the header row's names
};

// Nothing when `file` is neither (by its extension, as the transfers take
// it). Read through `options.fileSystem`, in the separator and encoding the
// options force.
[[nodiscard]] std::optional<AddressBookDescription> DescribeAddressBook(
    const std::filesystem::path& file, const TransferOptions& options);

}  // namespace morvil
