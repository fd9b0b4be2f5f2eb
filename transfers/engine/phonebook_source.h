// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#pragma once

#include <filesystem>

#include "formats/files/file_system.h"
#include "formats/phonebook/open_phonebook.h"
#include "formats/text/codepage.h"
#include "transfers/engine/record_source.h"

namespace morvil {

// A phonebook of either version, opened once: its records in file order,
// as Windows-1252 record text of its page, or (`text` kPageBytes) as the
// page's bytes themselves.
class PhonebookSource final : public RecordSource {
 public:
  PhonebookSource(std::filesystem::path path, OemCodePage page, fileio::FileSystem& fileSystem,
                  RecordText text = RecordText::kWindows1252)
      : path_(std::move(path)), page_(page), fileSystem_(fileSystem), text_(text) {}

  void Open(std::uint64_t maxRecords, TransferUser& user) override;
  [[nodiscard]] bool Recognised() const override { return phonebook_.Recognised(); }
  [[nodiscard]] RecordLayout Layout() const override {
    return phonebook_.v3 ? RecordLayout::kFields3 : RecordLayout::kFields5;
  }
  [[nodiscard]] std::int32_t Count() const override;
  [[nodiscard]] const std::filesystem::path& Path() const override { return path_; }
  [[nodiscard]] bool Next(TransferRecord& record, RecordContext& context) override;
  void Close() override;

 private:
  std::filesystem::path path_;
  OemCodePage page_;
  fileio::FileSystem& fileSystem_;
  RecordText text_;
  OpenedPhonebook phonebook_;
  std::int32_t read_ = 0;
};

}  // namespace morvil
