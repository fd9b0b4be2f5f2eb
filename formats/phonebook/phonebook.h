// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "formats/files/fileio.h"
#include "formats/files/output_names.h"
#include "formats/phonebook/phonebook_layout.h"
#include "formats/text/ansi_text.h"
#include "formats/text/codepage.h"

namespace morvil {

// The 13 texts of a version 3 record and the 22 of a version 5 record, in the
// order of ReadRecord (indexes: phonebook_layout.h). Callers keep one value
// set for a whole loop, so that reading a record allocates nothing.
using Phonebook3Values = std::array<AnsiString, kPhonebook3ValueCount>;
using Phonebook5Values = std::array<AnsiString, kPhonebook5ValueCount>;
// The same texts as the file holds them, bytes of its OEM page: each a view
// of the record read, as long as ReadRecord's text may be, whose text ends at
// its first byte 0. Valid until the next record is read.
using Phonebook3Bytes = std::array<std::string_view, kPhonebook3ValueCount>;
using Phonebook5Bytes = std::array<std::string_view, kPhonebook5ValueCount>;

// The state shared by both kinds of phonebook object: the main file, its
// header, the record count, the name and the record image.
//
// A phonebook being read is opened read-only and never written. A phonebook
// being written goes to a temporary file beside its target, which Close puts
// in place; an object destroyed before that leaves every file of the set as
// it was.
class PhonebookFile {
 public:
  PhonebookFile(OemCodePage page, fileio::FileSystem& fileSystem);
  virtual ~PhonebookFile() = default;
  PhonebookFile(const PhonebookFile&) = delete;
  PhonebookFile& operator=(const PhonebookFile&) = delete;

  // Record count: from the header after Open, grown by AppendRecord.
  [[nodiscard]] std::uint16_t Count() const noexcept { return count_; }
  // For reading, the main file's full path; for writing, the base name. Kept
  // exactly as given: never cut, never case-changed.
  [[nodiscard]] const std::filesystem::path& Name() const noexcept { return name_; }
  [[nodiscard]] const std::array<unsigned char, kPhonebookHeaderSize>& Header() const noexcept {
    return header_;
  }
  [[nodiscard]] std::int32_t DataOffset() const noexcept;
  [[nodiscard]] std::uint16_t RecordSize() const noexcept;

  // Takes `file`, already open, whose first bytes are `header`, as this
  // phonebook's main file when the header is one of `version`; otherwise
  // false, and `file` stays with the caller. OpenPhonebook reads the header
  // once for both versions.
  [[nodiscard]] bool Take(fileio::InputFile& file,
                          const std::array<unsigned char, kPhonebookHeaderSize>& header,
                          char version);

  // Releases the file. After reading it writes nothing: a source is never
  // changed. After Create it writes the record count, puts the new main file
  // in place and then deletes the side files of the set.
  void Close();

 protected:
  void InitState(const std::filesystem::path& name);
  // Opens the main file read-only and reads its header; true when the version
  // byte is `version`, otherwise the file is closed again.
  bool OpenVersion(char version);
  // Reads record n: the header's record size, at most a record image, the
  // rest zero-filled; Loaded() points at it until the next LoadRecord.
  void LoadRecord(std::uint16_t n);
  [[nodiscard]] const unsigned char* Loaded() const noexcept { return loaded_; }
  // Decodes one field of the loaded record into `out`, cut to `maxLength`.
  void DecodeField(RecordField field, std::size_t maxLength, AnsiString& out) const;
  // The same from another record image.
  void DecodeFieldOf(const unsigned char* image, RecordField field, std::size_t maxLength,
                     AnsiString& out) const;
  // One field of the loaded record as it is, cut to `maxLength`.
  [[nodiscard]] std::string_view FieldBytes(RecordField field, std::size_t maxLength) const {
    return {reinterpret_cast<const char*>(loaded_ + field.offset),
            std::min(std::size_t{field.width}, maxLength)};
  }

  const CodePage& page_;
  fileio::FileSystem* fileSystem_;
  std::filesystem::path name_;
  std::array<unsigned char, kPhonebookHeaderSize> header_{};
  std::array<unsigned char, kPhonebookRecordSize> record_{};
  std::uint16_t count_ = 0;
  std::optional<fileio::InputFile> input_;
  std::optional<fileio::OutputFile> output_;
  // The files of the set being written: the main file and the side files
  // its commit deletes.
  std::optional<OutputNames> outputNames_;

 private:
  // Records are read through a window of the file: one system call brings
  // in many records, and a transfer reads them in order.
  std::vector<unsigned char> window_;
  // The record LoadRecord read: in the window when whole, else in record_.
  const unsigned char* loaded_ = record_.data();
  std::int64_t windowStart_ = 0;
  std::size_t windowSize_ = 0;
};

// The refusal of a source holding more records than a phonebook can: it names
// both figures. Drivers give it before writing anything, so that AppendRecord
// never has to.
[[nodiscard]] std::string TooManyRecordsMessage(std::uint64_t records);

class Phonebook3File : public PhonebookFile {
 public:
  using PhonebookFile::PhonebookFile;
  void Init(const std::filesystem::path& name);
  [[nodiscard]] bool Open();
  void ReadRecord(std::uint16_t n, Phonebook3Values& values);
  // The same record's texts in the file's own bytes, for a reader that makes
  // another encoding of them in one pass.
  void ReadRecordBytes(std::uint16_t n, Phonebook3Bytes& fields);
};

class Phonebook5File : public PhonebookFile {
 public:
  using PhonebookFile::PhonebookFile;
  // False for an empty name; such an object is not to be used further.
  [[nodiscard]] bool Init(const std::filesystem::path& name);
  // For writing: the set's names, as the transfer computed them.
  [[nodiscard]] bool Init(const OutputNames& names);
  [[nodiscard]] bool Open();
  void ReadRecord(std::uint16_t n, Phonebook5Values& values);
  // The same record's texts in the file's own bytes (the postcode from the
  // copy ReadRecord prefers), for a reader that makes another encoding of
  // them in one pass.
  void ReadRecordBytes(std::uint16_t n, Phonebook5Bytes& fields);

  // Starts a new set under Name() + ".DAN", replacing an existing one when
  // it is closed: the transfer has asked the user already. A main file that
  // cannot be replaced is "Accès au fichier refusé", before anything is
  // written.
  void Create();
  void FillRecord(const Phonebook5Values& values);
  // The record FillRecord made, read back as ReadRecord reads it from the
  // file: what the set will hold, before anything is written.
  void ReadFilled(Phonebook5Values& values) const;
  // What value `value` of the last FillRecord keeps, as a reader gets it
  // back: cut to the length a text may have, blanks trimmed, cut to its
  // field's width (the postcode: to its whole copy), before upper-casing and
  // encoding. A view of the values FillRecord was given, valid while they are.
  [[nodiscard]] AnsiView Kept(std::size_t value) const noexcept { return kept_[value]; }
  // The most characters value `value` keeps.
  [[nodiscard]] static constexpr std::size_t KeptWidth(std::size_t value) noexcept {
    const std::size_t textMax = value == kV5Notes ? kPhonebookNotesMax : kPhonebookTextMax;
    const std::size_t width =
        value == kV5Postal ? kV5PostalFull.width : kPhonebook5Fields[value].width;
    return textMax < width ? textMax : width;
  }
  // The values of the last FillRecord that lose characters other than
  // blanks, one bit each (bit `value`): what Kept shows of them is less than
  // they hold. Most records lose nothing, and their report needs no more.
  [[nodiscard]] std::uint32_t CutValues() const noexcept { return cut_; }
  // Whether value `value` is held in upper case (the company, the town).
  [[nodiscard]] static constexpr bool HeldUpperCase(std::size_t value) noexcept {
    return value == kV5Societe1 || value == kV5Ville;
  }
  // Throws the TooManyRecordsMessage refusal past kPhonebookMaxRecords: the
  // count is 16 bits wide.
  void AppendRecord();
  // Capitals that upper-casing made and the page lacks (ë gives Ë, which
  // CP437 has not), spelt as their letter (E), each once, since the last
  // ClearSpelledOut.
  [[nodiscard]] const std::vector<char32_t>& SpelledOut() const noexcept { return spelled_; }
  void ClearSpelledOut() noexcept { spelled_.clear(); }

 private:
  void EncodeUpperCase(unsigned char* dst, AnsiView text);
  void MakeUpperTable();

  // ANSI byte -> OEM byte of its capital, or of the capital's letter where
  // the page lacks the capital; made at the first upper-cased field.
  std::array<unsigned char, 256> upperOem_{};
  std::array<bool, 256> upperSpelt_{};
  bool upperReady_ = false;
  std::vector<char32_t> spelled_;
  std::array<AnsiView, kPhonebook5ValueCount> kept_{};
  std::uint32_t cut_ = 0;
};

}  // namespace morvil
