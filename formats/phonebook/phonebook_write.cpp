// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#include <algorithm>
#include <optional>
#include <string>
#include <string_view>

#include "formats/files/runtime_error.h"
#include "formats/phonebook/phonebook.h"
#include "formats/phonebook/phonebook_codec.h"
#include "formats/text/spelling.h"
#include "language/translate.h"

namespace morvil {

namespace {

constexpr phonebook_codec::HeaderImage kWrittenHeader = phonebook_codec::WrittenHeader();

}  // namespace

std::string TooManyRecordsMessage(std::uint64_t records) {
  return Fill(Tr("Le fichier dBase contient %1 fiches : un annuaire WinFax en contient au plus %2. "
                 "Rien n'a été écrit."),
              {std::to_string(records), std::to_string(kPhonebookMaxRecords)});
}

void Phonebook5File::Create() {
  input_.reset();
  output_.reset();
  if (!outputNames_) outputNames_ = OutputNames::PhonebookSet(name_);
  const std::filesystem::path& target = outputNames_->main();
  // "Accès au fichier refusé" for a main file that could not be replaced,
  // before anything is written.
  (void)fileio::CheckTarget(target, *fileSystem_);
  fileio::OutputFile out = fileio::OutputFile::Create(target, *fileSystem_);
  header_ = kWrittenHeader;
  out.Append(header_.data(), header_.size());
  output_.emplace(std::move(out));
  // A new set starts empty, whatever this object held before.
  count_ = 0;
}

void Phonebook5File::EncodeField(RecordField field, AnsiView text, bool upperCase) {
  unsigned char* dst = record_.data() + field.offset;
  const auto* src = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t length = std::min<std::size_t>(text.size(), field.width);
  if (upperCase) {
    if (!upperReady_) MakeUpperTable();
    for (std::size_t i = 0; i < length; ++i) {
      dst[i] = upperOem_[src[i]];
      if (upperSpelt_[src[i]]) {
        const char32_t capital = AnsiChar(AnsiUpperChar(src[i]));
        if (std::find(spelled_.begin(), spelled_.end(), capital) == spelled_.end()) {
          spelled_.push_back(capital);
        }
      }
    }
  } else {
    page_.AnsiToOem(src, dst, length);
  }
}

void Phonebook5File::MakeUpperTable() {
  for (int c = 0; c < 256; ++c) {
    const UpperCaseOfByte upper = UpperCaseFor(page_, static_cast<unsigned char>(c));
    upperOem_[c] = page_.AnsiToOemChar(upper.ansi);
    upperSpelt_[c] = upper.spelt;
  }
  upperReady_ = true;
}

std::size_t Phonebook5File::KeptWidth(std::size_t value) noexcept {
  const std::size_t textMax = value == kV5Notes ? kPhonebookNotesMax : kPhonebookTextMax;
  return std::min<std::size_t>(
      textMax, value == kV5Postal ? kV5PostalFull.width : kPhonebook5Fields[value].width);
}

void Phonebook5File::FillRecord(const Phonebook5Values& values) {
  record_.fill(0);
  for (std::size_t i = 0; i < values.size(); ++i) {
    const AnsiView text =
        AnsiView(values[i]).substr(0, i == kV5Notes ? kPhonebookNotesMax : kPhonebookTextMax);
    const RecordField field = kPhonebook5Fields[i];
    if (i == kV5Postal) {
      // The short copy is cut before it is trimmed: "  12345" keeps "123".
      EncodeField(field, TrimBlanks(text.substr(0, field.width)), false);
      EncodeField(kV5PostalFull, TrimBlanks(text), false);
      kept_[i] = TrimBlanks(text).substr(0, kV5PostalFull.width);
    } else {
      // Upper-casing never makes or removes a blank, so doing it while
      // encoding, after the trim, gives the same bytes as doing it first.
      EncodeField(field, TrimBlanks(text), HeldUpperCase(i));
      kept_[i] = TrimBlanks(text).substr(0, field.width);
    }
  }
}

void Phonebook5File::AppendRecord() {
  if (!output_) throw RuntimeError(kFileNotOpen);
  if (count_ >= kPhonebookMaxRecords) ThrowRefusal(TooManyRecordsMessage(count_ + 1ull));
  output_->Append(record_.data(), record_.size());
  ++count_;
}

}  // namespace morvil
