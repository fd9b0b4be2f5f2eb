// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#include <algorithm>
#include <bit>
#include <cstring>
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

void Phonebook5File::EncodeUpperCase(unsigned char* dst, AnsiView text) {
  if (!upperReady_) MakeUpperTable();
  const auto* src = reinterpret_cast<const unsigned char*>(text.data());
  bool spelt = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    dst[i] = upperOem_[src[i]];
    spelt |= upperSpelt_[src[i]];
  }
  // Capitals the page lacks are rare: they are looked for again only then.
  if (!spelt) return;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (!upperSpelt_[src[i]]) continue;
    const char32_t capital = AnsiChar(AnsiUpperChar(src[i]));
    if (std::find(spelled_.begin(), spelled_.end(), capital) == spelled_.end()) {
      spelled_.push_back(capital);
    }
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

void Phonebook5File::FillRecord(const Phonebook5Values& values) {
  static_assert(kPhonebook5ValueCount <= 32, "CutValues holds one bit per value");
  // The record's gaps between fields stay NUL: one clearing serves them and
  // the NULs that end every text shorter than its field.
  record_.fill(0);
  cut_ = 0;
  for (std::size_t i = 0; i < values.size(); ++i) {
    const AnsiView value = values[i];
    const std::size_t textMax = i == kV5Notes ? kPhonebookNotesMax : kPhonebookTextMax;
    const AnsiView text = TrimBlanks(value.substr(0, textMax));
    const RecordField field = i == kV5Postal ? kV5PostalFull : kPhonebook5Fields[i];
    const AnsiView kept = text.substr(0, field.width);
    kept_[i] = kept;
    // The trimmed text ends with a character: past the field's width it is
    // lost; past the cut, anything but blanks is.
    if (text.size() > field.width ||
        (value.size() > textMax && !TrimBlanks(value.substr(textMax)).empty())) {
      cut_ |= std::uint32_t{1} << i;
    }
    if (HeldUpperCase(i)) continue;
    std::memcpy(record_.data() + field.offset, kept.data(), kept.size());
    if (i == kV5Postal) {
      // The short copy is cut before it is trimmed: "  12345" keeps "123".
      const RecordField shortCopy = kPhonebook5Fields[i];
      const AnsiView head = TrimBlanks(value.substr(0, shortCopy.width));
      std::memcpy(record_.data() + shortCopy.offset, head.data(), head.size());
    }
  }
  // The page agrees with Windows-1252 below 0x80, so the record is copied
  // first and its upper bytes, in a few of its words, converted in place:
  // no conversion per field.
  constexpr std::uint64_t kUpperHalf = 0x8080808080808080ull;
  constexpr std::size_t kSpan = 32;
  static_assert(kPhonebookRecordSize % kSpan == 0);
  for (std::size_t at = 0; at < kPhonebookRecordSize; at += kSpan) {
    std::uint64_t words[kSpan / 8];
    std::memcpy(words, record_.data() + at, sizeof words);
    if (((words[0] | words[1] | words[2] | words[3]) & kUpperHalf) == 0) continue;
    if constexpr (std::endian::native == std::endian::little) {
      // Bit 8k+7 of a word is the top bit of its byte k.
      for (std::size_t w = 0; w < kSpan / 8; ++w) {
        for (std::uint64_t upper = words[w] & kUpperHalf; upper != 0; upper &= upper - 1) {
          unsigned char& byte = record_[at + 8 * w + std::countr_zero(upper) / 8];
          byte = page_.AnsiToOemChar(byte);
        }
      }
    } else {
      for (std::size_t k = at; k < at + kSpan; ++k) record_[k] = page_.AnsiToOemChar(record_[k]);
    }
  }
  // Upper-casing never makes or removes a blank, so doing it while
  // encoding, after the trim, gives the same bytes as doing it first. These
  // come after the conversion above: they are written in OEM already.
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (HeldUpperCase(i)) EncodeUpperCase(record_.data() + kPhonebook5Fields[i].offset, kept_[i]);
  }
}

void Phonebook5File::AppendRecord() {
  if (!output_) throw RuntimeError(kFileNotOpen);
  if (count_ >= kPhonebookMaxRecords) ThrowRefusal(TooManyRecordsMessage(count_ + 1ull));
  output_->Append(record_.data(), record_.size());
  ++count_;
}

}  // namespace morvil
