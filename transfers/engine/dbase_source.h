// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>

#include "formats/dbase/dbf.h"
#include "transfers/drivers/field_map.h"
#include "transfers/drivers/transfer_options.h"
#include "transfers/engine/record_source.h"

namespace morvil {

// A dBase file read through the field assignment: each record's values in
// the order of the version 5 phonebook's fields. `text` chooses what the
// values are: Windows-1252 fit for the phonebook's page (characters it
// lacks spelt out), or UTF-8 with every character the file holds and without
// the blanks around each value, which vCard and CSV do not keep.
class DbaseSource final : public RecordSource {
 public:
  // `output`: what the records become, as the assignment's notes name it.
  DbaseSource(std::filesystem::path path, FieldMap assignment, const TransferOptions& options,
              RecordText text, FieldMap::OutputFields output);

  void Open(std::uint64_t maxRecords, TransferUser& user) override;
  [[nodiscard]] std::int32_t Count() const override { return dbf_.RecordCount(); }
  [[nodiscard]] const std::filesystem::path& Path() const override { return path_; }
  [[nodiscard]] bool Next(TransferRecord& record, RecordContext& context) override;
  void Close() override { dbf_.Close(); }

  // The file being read, once open: its fields, its page.
  [[nodiscard]] const DbfFile& File() const noexcept { return dbf_; }

 private:
  std::filesystem::path path_;
  FieldMap assignment_;
  std::array<std::uint8_t, kPhonebook5ValueCount> fieldOf_{};
  std::optional<TextPage> sourcePage_;
  bool skipDeleted_;
  std::string howToImposePage_;
  RecordText text_;
  FieldMap::OutputFields output_;
  DbfFile dbf_;
  std::int32_t read_ = 0;
};

// The refusals and notes of an assignment over a source of
// `sourceFieldCount` fields (or columns): a number no entry can hold, an
// assignment that takes nothing, then one note per entry naming a field the
// source lacks, in the words of the source and of the output.
void CheckAssignment(const FieldMap& assignment, int sourceFieldCount, FieldMap::SourceFields kind,
                     FieldMap::OutputFields output, TransferUser& user);

}  // namespace morvil
