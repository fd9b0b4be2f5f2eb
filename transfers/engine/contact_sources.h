// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

#include "formats/contacts/csv.h"
#include "formats/contacts/vcard_reader.h"
#include "formats/files/file_system.h"
#include "transfers/drivers/contact_mapping.h"
#include "transfers/drivers/field_map.h"
#include "transfers/drivers/phones_by_type.h"
#include "transfers/drivers/transfer_options.h"
#include "transfers/engine/record_source.h"

namespace morvil {

// A vCard file, card by card, as UTF-8 records of the version 5 fields.
// Open counts the cards with a light pass that checks them as it goes, so
// that a file that is no vCard, or holds more cards than the target takes,
// is refused before the question; the cards are read for good after it.
class VcardSource final : public RecordSource {
 public:
  VcardSource(std::filesystem::path path, fileio::FileSystem& fileSystem)
      : path_(std::move(path)), fileSystem_(fileSystem) {}

  void Open(std::uint64_t maxRecords, TransferUser& user) override;
  [[nodiscard]] std::int32_t Count() const override { return count_; }
  [[nodiscard]] const std::filesystem::path& Path() const override { return path_; }
  [[nodiscard]] bool Next(TransferRecord& record, RecordContext& context) override;

 private:
  std::filesystem::path path_;
  fileio::FileSystem& fileSystem_;
  std::int32_t count_ = 0;
  std::int32_t read_ = 0;
  std::optional<VcardReader> reader_;
  VcardCard card_;
};

// A CSV file read as a dBase file whose fields are its columns (field i is
// column i), through the field assignment, into record text of the
// phonebook's page (options.page). Rows whose every cell is empty or blank
// are passed over and counted in the report. With `phonesByType` (an
// export that writes each telephone's type beside it), the telephone fields
// are placed row by row by those types.
class CsvSource final : public RecordSource {
 public:
  CsvSource(std::filesystem::path path, FieldMap assignment, const TransferOptions& options,
            const std::vector<PhoneColumns>* phonesByType);

  void Open(std::uint64_t maxRecords, TransferUser& user) override;
  [[nodiscard]] std::int32_t Count() const override { return count_; }
  [[nodiscard]] const std::filesystem::path& Path() const override { return path_; }
  [[nodiscard]] bool Next(TransferRecord& record, RecordContext& context) override;
  void Account(TransferReport& report) const override { report.blankRowsPassedOver = blankRows_; }

 private:
  std::filesystem::path path_;
  FieldMap assignment_;
  std::array<std::uint8_t, kPhonebook5ValueCount> fieldOf_;
  CsvReadOptions csvOptions_;
  fileio::FileSystem& fileSystem_;
  const std::vector<PhoneColumns>* phonesByType_;
  std::int32_t count_ = 0;
  std::int32_t read_ = 0;
  std::int32_t blankRows_ = 0;
  std::int32_t passedOver_ = 0;
  std::optional<CsvReader> reader_;
  // Views of the reader's window, good until the next row is read.
  std::vector<std::string_view> row_;
  Utf8Views5 values_;
  ContactTextLanding landing_;
};

}  // namespace morvil
