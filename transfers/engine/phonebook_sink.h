// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#pragma once

#include <vector>

#include "formats/files/file_system.h"
#include "formats/files/output_names.h"
#include "formats/phonebook/phonebook.h"
#include "transfers/drivers/contact_mapping.h"
#include "transfers/engine/record_sink.h"

namespace morvil {

// A version 5 phonebook set, through the phonebook's own rules (texts cut,
// blanks trimmed, company and town upper-cased, characters the page lacks
// spelt out). UTF-8 records are made record text first, the way a dBase
// file's text is. Its prepared form is the encoded record image.
class PhonebookSink final : public RecordSink {
 public:
  PhonebookSink(const OutputNames& names, OemCodePage page, fileio::FileSystem& fileSystem);

  void Begin(const RecordSource& source) override { (void)source; }
  void Create() override { phonebook_.Create(); }
  void Prepare(const TransferRecord& record, RecordContext& context) override;
  [[nodiscard]] PreparedForm Prepared() const override { return {.phonebook = &phonebook_}; }
  void Write() override { phonebook_.AppendRecord(); }
  void Commit() override { phonebook_.Close(); }

  // The values of the record last prepared, as FillRecord was given them.
  [[nodiscard]] const Phonebook5Values& PreparedValues() const noexcept { return *prepared_; }
  [[nodiscard]] const Phonebook5File& File() const noexcept { return phonebook_; }

 private:
  void ReportWhatIsKept(std::int32_t record, const Phonebook5Values& values,
                        ReportBuilder& report) const;

  OemCodePage page_;
  Phonebook5File phonebook_;
  ContactTextLanding landing_;
  Phonebook5Values landed_;
  const Phonebook5Values* prepared_ = &landed_;
  std::vector<char32_t> spelled_;
};

}  // namespace morvil
