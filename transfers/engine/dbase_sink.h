// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#pragma once

#include <span>

#include "formats/dbase/dbf.h"
#include "formats/files/file_system.h"
#include "formats/files/output_names.h"
#include "transfers/drivers/phonebook_dbf_fields.h"
#include "transfers/engine/record_sink.h"

namespace morvil {

// A dBase file of the phonebook's own fields, the set of the source's
// version, each field holding the phonebook text of the same name. Its
// prepared form is the dBase record buffer.
class DbaseSink final : public RecordSink {
 public:
  DbaseSink(const OutputNames& names, OemCodePage page, fileio::FileSystem& fileSystem);

  void Begin(const RecordSource& source) override;
  [[nodiscard]] ReplaceWording Wording() const override { return ReplaceWording::kDbase; }
  void Create() override { dbf_.Create(); }
  void Prepare(const TransferRecord& record, RecordContext& context) override;
  [[nodiscard]] PreparedForm Prepared() const override { return {.dbase = &dbf_}; }
  void Write() override { dbf_.WriteRecord(); }
  void Commit() override { dbf_.Close(); }

  // The fields of the file being made, in file order.
  [[nodiscard]] std::span<const DbfFieldDef> Fields() const noexcept { return fields_; }

 private:
  const CodePage& page_;
  DbfFile dbf_;
  std::span<const DbfFieldDef> fields_;
};

}  // namespace morvil
