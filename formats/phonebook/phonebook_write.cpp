// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#include <algorithm>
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

// `text` in the page at `dst`. The page agrees with Windows-1252 below 0x80,
// and most words of a text have no other byte: those go as they are, the
// few others byte by byte through the table.
inline void CopyToPage(const CodePage& page, AnsiView text, unsigned char* dst) {
  constexpr std::uint64_t kUpperHalf = 0x8080808080808080ull;
  const auto* src = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t size = text.size();
  const auto copyWord = [&](std::size_t at) {
    std::uint64_t word;
    std::memcpy(&word, src + at, sizeof word);
    if ((word & kUpperHalf) == 0) {
      std::memcpy(dst + at, &word, sizeof word);
    } else {
      for (std::size_t k = at; k < at + 8; ++k) dst[k] = page.AnsiToOemChar(src[k]);
    }
  };
  if (size < 8) {
    for (std::size_t k = 0; k < size; ++k) dst[k] = page.AnsiToOemChar(src[k]);
    return;
  }
  for (std::size_t at = 0; at + 8 <= size; at += 8) copyWord(at);
  // The last word ends with the text, over bytes already written: they get
  // the same values again.
  if (size % 8 != 0) copyWord(size - 8);
}

// Where each value goes: the most a text may hold, the field its kept text
// fills (the postcode: its whole copy; its short one is made apart), and
// whether it is held in upper case.
struct ValueSlot {
  std::size_t textMax;
  RecordField field;
  bool upperCase;
};

constexpr std::array<ValueSlot, kPhonebook5ValueCount> MakeSlots() {
  std::array<ValueSlot, kPhonebook5ValueCount> slots{};
  for (std::size_t v = 0; v < slots.size(); ++v) {
    slots[v] = {v == kV5Notes ? kPhonebookNotesMax : kPhonebookTextMax,
                v == kV5Postal ? kV5PostalFull : kPhonebook5Fields[v],
                Phonebook5File::HeldUpperCase(v)};
  }
  return slots;
}

constexpr std::array<ValueSlot, kPhonebook5ValueCount> kSlots = MakeSlots();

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
  const std::size_t size = text.size();
  bool spelt = false;
  // A word of ASCII has its a-z made A-Z in one go (the page keeps ASCII as
  // it is, and no ASCII capital is missing); a word with an upper byte goes
  // through the table. Words are whole, the last one overlapping the one
  // before: its bytes get the same values again.
  const auto upperWord = [&](std::size_t at) {
    constexpr std::uint64_t kUpperHalf = 0x8080808080808080ull;
    std::uint64_t word;
    std::memcpy(&word, src + at, sizeof word);
    if ((word & kUpperHalf) == 0) {
      // The top bit of a byte: from 'a' up, then from '{' up; no carry
      // crosses a byte below 0x80.
      const std::uint64_t fromA = word + 0x1F1F1F1F1F1F1F1Full;
      const std::uint64_t pastZ = word + 0x0505050505050505ull;
      word ^= (fromA & ~pastZ & kUpperHalf) >> 2;
      std::memcpy(dst + at, &word, sizeof word);
      return;
    }
    for (std::size_t k = at; k < at + 8; ++k) {
      dst[k] = upperOem_[src[k]];
      spelt |= upperSpelt_[src[k]];
    }
  };
  if (size < 8) {
    for (std::size_t i = 0; i < size; ++i) {
      dst[i] = upperOem_[src[i]];
      spelt |= upperSpelt_[src[i]];
    }
  } else {
    for (std::size_t at = 0; at + 8 <= size; at += 8) upperWord(at);
    if (size % 8 != 0) upperWord(size - 8);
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
  std::uint32_t cut = 0;
  for (std::size_t i = 0; i < values.size(); ++i) {
    const ValueSlot slot = kSlots[i];
    const char* const data = values[i].data();
    const std::size_t size = values[i].size();
    const std::size_t head = std::min(size, slot.textMax);
    const AnsiView text = TrimBlanks(AnsiView(data, head));
    const AnsiView kept(text.data(), std::min<std::size_t>(text.size(), slot.field.width));
    kept_[i] = kept;
    // The trimmed text ends with a character: past the field's width it is
    // lost; past the cut, anything but blanks is.
    if (text.size() > slot.field.width ||
        (size > head && !TrimBlanks(AnsiView(data + head, size - head)).empty())) {
      cut |= std::uint32_t{1} << i;
    }
    // Upper-casing never makes or removes a blank, so doing it while
    // encoding, after the trim, gives the same bytes as doing it first.
    if (slot.upperCase) {
      EncodeUpperCase(record_.data() + slot.field.offset, kept);
    } else {
      CopyToPage(page_, kept, record_.data() + slot.field.offset);
    }
  }
  cut_ = cut;
  // The short copy of the postcode is cut before it is trimmed: "  12345"
  // keeps "123".
  const RecordField shortPostal = kPhonebook5Fields[kV5Postal];
  CopyToPage(page_, TrimBlanks(AnsiView(values[kV5Postal]).substr(0, shortPostal.width)),
             record_.data() + shortPostal.offset);
}

void Phonebook5File::AppendRecord() {
  if (!output_) throw RuntimeError(kFileNotOpen);
  if (count_ >= kPhonebookMaxRecords) ThrowRefusal(TooManyRecordsMessage(count_ + 1ull));
  output_->Append(record_.data(), record_.size());
  ++count_;
}

}  // namespace morvil
