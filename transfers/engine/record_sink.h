// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#pragma once

#include <string_view>

#include "transfers/engine/record_source.h"
#include "transfers/engine/replace_question.h"
#include "transfers/engine/transfer_record.h"

namespace morvil {

class DbfFile;
class Phonebook5File;

// What Prepare made, for a look at it before (or instead of) writing it: the
// one of these the target's form is.
struct PreparedForm {
  // A dBase output: the record buffer of the file being made.
  const DbfFile* dbase = nullptr;
  // A phonebook: the record image FillRecord made.
  const Phonebook5File* phonebook = nullptr;
  // A card's text or a CSV row's, as Write appends it; `header` for CSV.
  std::string_view text;
  std::string_view header;
};

// Where a transfer's records go. Each record is prepared first, in memory,
// in the target's own form (the encoded phonebook record, the dBase record,
// the card's text, the CSV row), and then written: what a look before the
// transfer shows and what the transfer writes are the same bytes.
class RecordSink {
 public:
  RecordSink() = default;
  virtual ~RecordSink() = default;
  RecordSink(const RecordSink&) = delete;
  RecordSink& operator=(const RecordSink&) = delete;

  // The source is open and recognised: the target's fields are laid out for
  // its records, and what the target refuses of it is refused, before the
  // replacement question.
  virtual void Begin(const RecordSource& source) = 0;
  // How the replacement question is put for this kind of output.
  [[nodiscard]] virtual ReplaceWording Wording() const { return ReplaceWording::kWithFullStop; }
  // The user agreed: the new output is started beside the old one.
  virtual void Create() = 0;
  // The record in the target's form, in memory; its notes and report.
  virtual void Prepare(const TransferRecord& record, RecordContext& context) = 0;
  // The record last prepared, as it is in memory; valid until the next
  // Prepare.
  [[nodiscard]] virtual PreparedForm Prepared() const { return {}; }
  // The record last prepared, to the output.
  virtual void Write() = 0;
  // Every record written: the output put in place whole.
  virtual void Commit() = 0;
};

// A sink that does all the work of `target` but writing: the dry run meets
// the same rules, notes and report as the transfer, and leaves no file, not
// even a temporary one.
class DryRunSink final : public RecordSink {
 public:
  explicit DryRunSink(RecordSink& target) : target_(target) {}
  void Begin(const RecordSource& source) override { target_.Begin(source); }
  [[nodiscard]] ReplaceWording Wording() const override { return target_.Wording(); }
  void Create() override {}
  void Prepare(const TransferRecord& record, RecordContext& context) override {
    target_.Prepare(record, context);
  }
  [[nodiscard]] PreparedForm Prepared() const override { return target_.Prepared(); }
  void Write() override {}
  void Commit() override {}

 private:
  RecordSink& target_;
};

}  // namespace morvil
