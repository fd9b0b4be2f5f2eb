// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "formats/files/fileio.h"
#include "formats/files/output_names.h"
#include "formats/files/stream_output.h"
#include "transfers/drivers/contact_mapping.h"
#include "transfers/drivers/transfer_options.h"
#include "transfers/engine/record_sink.h"

namespace morvil {

enum class AddressBookFormat { kVcard, kCsv };

// A vCard or CSV file, from phonebook records of either version or from
// UTF-8 records. Its prepared form is the text of one card or one row; a
// CSV file's header row, once, is Header().
class AddressBookSink final : public RecordSink {
 public:
  AddressBookSink(AddressBookFormat format, const OutputNames& names,
                  const TransferOptions& options, const std::filesystem::path& source);

  void Begin(const RecordSource& source) override;
  void Create() override;
  void Prepare(const TransferRecord& record, RecordContext& context) override;
  // The bytes Write puts in the file for the record last prepared, and for
  // CSV the header row the file starts with.
  [[nodiscard]] PreparedForm Prepared() const override {
    return {.text = buffer_, .header = header_};
  }
  void Write() override;
  void Commit() override;

 private:
  template <typename Values>
  void Format(const Values& values, std::int32_t number);
  void Append(std::string_view bytes);

  AddressBookFormat format_;
  OutputNames names_;
  fileio::FileSystem& fileSystem_;
  VcardVersion vcardVersion_;
  char separator_;
  CardUid uid_;
  CardScratch scratch_;
  std::string header_;
  std::string buffer_;
  bool toStandardOutput_;
  std::optional<fileio::OutputFile> file_;
  // Standard output (-o -): the same bytes, sent as they are made.
  std::optional<fileio::StreamOutput> stream_;
};

}  // namespace morvil
