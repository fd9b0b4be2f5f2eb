// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#pragma once

#include <optional>

#include "formats/dbase/dbf.h"
#include "formats/files/file_system.h"
#include "formats/files/output_names.h"
#include "transfers/drivers/alias_list.h"
#include "transfers/engine/record_sink.h"

namespace morvil {

// The 33-field dBase file WinPhone Suite imports, from either phonebook
// version: an alias per record made unique in the file, the two address
// lines joined, the preferred way of sending (TYPEPREF) from the fax
// number. Its prepared form is the dBase record buffer.
class WinPhoneSink final : public RecordSink {
 public:
  // `secondLine`: the second address line joined even when empty.
  WinPhoneSink(const OutputNames& names, OemCodePage page, fileio::FileSystem& fileSystem,
               bool secondLine);

  void Begin(const RecordSource& source) override;
  [[nodiscard]] ReplaceWording Wording() const override { return ReplaceWording::kDbase; }
  void Create() override { dbf_.Create(); }
  void Prepare(const TransferRecord& record, RecordContext& context) override;
  [[nodiscard]] PreparedForm Prepared() const override { return {.dbase = &dbf_}; }
  void Write() override { dbf_.WriteRecord(); }
  void Commit() override { dbf_.Close(); }

 private:
  // `Texts` is the record's texts, or a phonebook's own bytes of the page
  // this file is written in (then `pageBytes_`).
  template <typename Texts>
  void Prepare5(std::int32_t recordNumber, const Texts& v, RecordContext& context);
  template <typename Texts>
  void Prepare3(std::int32_t recordNumber, const Texts& v, RecordContext& context);
  void Put(int field, AnsiView text);
  void PutAlias(std::int32_t recordNumber, AnsiView name, AnsiView company, RecordContext& context);
  void PutAddress(AnsiView line1, AnsiView line2);
  void PutPreference(AnsiView fax);

  DbfFile dbf_;
  bool secondLine_;
  bool pageBytes_ = false;
  std::optional<AliasList> aliases_;
  AnsiString base_;
  AnsiString alias_;
  AnsiString address_;
};

}  // namespace morvil
