// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "formats/files/fileio.h"
#include "formats/files/output_names.h"
#include "formats/files/transfer_user.h"
#include "transfers/drivers/contact_mapping.h"
#include "transfers/drivers/transfer_options.h"
#include "transfers/engine/transfer_table.h"

namespace morvil {

enum class AddressBookFormat { kVcard, kCsv };

// A vCard or CSV file being written from phonebook records: the replacement
// question, then the records, then the commit that puts the file in place
// whole. Destroyed before Commit, it leaves the previous file as it was.
class AddressBookOutput {
 public:
  // The output's plan is checked here, before the source is read.
  AddressBookOutput(AddressBookFormat format, const TransferOptions& options,
                    const std::filesystem::path& source, SourceKind sourceKind,
                    const std::filesystem::path& settingsFile = {});

  [[nodiscard]] const OutputNames& names() const noexcept { return names_; }
  // Asks before replacing an existing file; false when the user declines.
  [[nodiscard]] bool Create(TransferUser& user);
  // For CSV, the header row of the version the records will have; nothing
  // for vCard.
  void Header5();
  void Header3();
  // Record `number` (from 0) of the source.
  template <typename Values>
  void Write(const Values& record, std::int32_t number) {
    if (format_ == AddressBookFormat::kVcard) {
      uid_.Format(number, scratch_.uid);
      AppendCard(record, scratch_.uid, options_.vcardVersion, scratch_, buffer_);
    } else {
      CsvWriter csv(buffer_, separator_);
      AppendCsvRow(record, scratch_, csv);
    }
    // The file gathers the bytes into its own buffer.
    Flush();
  }
  void Commit();

 private:
  void Flush();

  AddressBookFormat format_;
  TransferOptions options_;
  char separator_;
  OutputNames names_;
  CardUid uid_;
  CardScratch scratch_;
  std::string buffer_;
  std::optional<fileio::OutputFile> file_;
};

}  // namespace morvil
