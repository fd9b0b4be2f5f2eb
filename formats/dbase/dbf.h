// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "formats/dbase/dbf_layout.h"
#include "formats/dbase/dbf_memo.h"
#include "formats/dbase/dbf_page.h"
#include "formats/dbase/dbf_variant.h"
#include "formats/files/fileio.h"
#include "formats/files/output_names.h"
#include "formats/text/ansi_text.h"
#include "formats/text/codepage.h"
#include "formats/text/text_decoder.h"
#include "formats/text/text_page.h"
#include "formats/text/utf8_text.h"

namespace morvil {

// One dBase file, for one use: creation (dBase III, no memo fields) or
// reading (the dBase, FoxPro and Visual FoxPro variants, with their memo
// files; hidden system fields are left out of the numbering). `page` is the
// OEM page of the phonebook on the other side: the page files are written
// in, and the one every text read is made fit for.
class DbfFile {
 public:
  DbfFile(OemCodePage page, fileio::FileSystem& fileSystem);
  ~DbfFile();
  DbfFile(const DbfFile&) = delete;
  DbfFile& operator=(const DbfFile&) = delete;

  // For Create, the path without extension (".DBF" is added); for Open, the
  // complete file name. Touches no file.
  void Init(const std::filesystem::path& path);
  // For Create: the output's names, as the transfer computed them.
  void Init(const OutputNames& names);

  // --- creation and writing
  void AddField(AnsiView name, char type, std::uint8_t length);
  // Starts the new file, replacing an existing one when it is committed: the
  // transfer has asked the user already. An existing file that cannot be
  // replaced is "Accès au fichier refusé".
  void Create();
  void PutField(int fieldNo, AnsiView value);
  // The same for a text already in this file's OEM page (a phonebook's bytes
  // of the same page): copied as it is.
  void PutFieldBytes(int fieldNo, std::string_view pageText);
  // Field `fieldNo` of the record PutField is making, as a reader of the
  // written file gets it back: its bytes in ANSI up to the first byte 0,
  // the blanks that pad it left out.
  void GetPut(int fieldNo, AnsiString& out) const;
  void WriteRecord();

  // --- reading
  // The source's page as the user named it; nothing (the default) lets the
  // file say it. Takes effect at the next Open.
  void ChoosePage(std::optional<TextPage> page) { chosenPage_ = std::move(page); }
  // Texts and values in UTF-8 with every character the file holds, not in
  // ANSI fit for the phonebook's page: for outputs that hold any character.
  // Field names stay ANSI. Takes effect at the next Open.
  void ChooseUtf8Values(bool utf8) { utf8Values_ = utf8; }
  // Opens the file, reads its header and settles the page of its text.
  void Open();
  // The page of the text read, and where it was learnt; after Open.
  [[nodiscard]] const PageDecision& Page() const noexcept { return decision_; }
  // Characters of the values read that the phonebook's page lacks, spelt
  // out, each once, since the last ClearSpelledOut.
  [[nodiscard]] const std::vector<char32_t>& SpelledOut() const noexcept { return spelled_; }
  void ClearSpelledOut() noexcept { spelled_.clear(); }
  // The L bytes of field `fieldNo` of record `recNo` as text, decoded up to
  // the first byte 0 (exactly L characters in the phonebook's own page; at
  // least L where characters were spelt out or took several bytes); the
  // empty text for field 0 and fields past FieldCount.
  [[nodiscard]] AnsiString GetField(std::int32_t recNo, int fieldNo);
  // The same into a caller's buffer, so that a record loop allocates nothing.
  void GetField(std::int32_t recNo, int fieldNo, AnsiString& out);
  // The value as a person reads it: text as GetField gives it but with each
  // run of control characters as one blank, dates as
  // JJ/MM/AAAA, logicals as Oui/Non, memos from the memo file, binary numbers
  // written out; a null value is empty. What went wrong on the way (a missing
  // or damaged memo file) is kept for TakeNotes, and the value is empty.
  void GetValue(std::int32_t recNo, int fieldNo, AnsiString& out);
  // The same for a file read with ChooseUtf8Values(true), whose values are UTF-8.
  void GetValue(std::int32_t recNo, int fieldNo, Utf8String& out) {
    GetValue(recNo, fieldNo, out.bytes());
  }
  // The value as GetValue gives it, without the blanks at either end: what
  // an address book keeps of it. The blanks that pad a field are not decoded.
  void GetTrimmedValue(std::int32_t recNo, int fieldNo, AnsiString& out);
  void GetTrimmedValue(std::int32_t recNo, int fieldNo, Utf8String& out) {
    GetTrimmedValue(recNo, fieldNo, out.bytes());
  }
  // Value v of record `recNo` for field fields[v], for every v, as GetValue
  // and GetTrimmedValue give them one by one: what a record loop reads, the
  // record found once for all of its fields.
  void GetValues(std::int32_t recNo, std::span<const std::uint8_t> fields,
                 std::span<AnsiString> out);
  void GetTrimmedValues(std::int32_t recNo, std::span<const std::uint8_t> fields,
                        std::span<Utf8String> out);
  // Whether record `recNo` carries the deletion mark.
  [[nodiscard]] bool IsDeleted(std::int32_t recNo);
  // The warnings GetValue gathered since the last call (UTF-8), oldest first.
  [[nodiscard]] bool HasNotes() const noexcept { return !notes_.empty(); }
  [[nodiscard]] std::vector<std::string> TakeNotes();

  // After writing: end byte, record count, commit. After reading: only closes.
  void Close();

  [[nodiscard]] int FieldCount() const noexcept { return fieldCount_; }
  [[nodiscard]] std::int32_t RecordCount() const noexcept { return recordCount_; }
  // The name of field k (1..FieldCount): its 11 name bytes up to the first
  // byte 0, in the page of the values.
  [[nodiscard]] AnsiString FieldName(int k) const;
  [[nodiscard]] char FieldType(int k) const;
  [[nodiscard]] int FieldLength(int k) const;
  [[nodiscard]] int HeaderLength() const noexcept;
  [[nodiscard]] int RecordLength() const noexcept;
  [[nodiscard]] unsigned char VersionByte() const noexcept { return header_[0]; }
  // After Open: the family the version byte tells.
  [[nodiscard]] DbfDialect Dialect() const noexcept { return dialect_; }
  [[nodiscard]] int FieldDecimals(int k) const;
  // Whether a field reads from the memo file.
  [[nodiscard]] bool HasMemoFields() const noexcept { return hasMemoFields_; }
  [[nodiscard]] const std::filesystem::path& Path() const noexcept { return path_; }

 private:
  void Reset() noexcept;
  void FinishWriting();
  void ReadHeader();
  void CheckVersion(std::size_t headerBytes);
  void ReadDescriptors();
  void ReadLevel7Descriptors();
  void LayOutFields();
  void ForgetWindow() noexcept;
  [[nodiscard]] const unsigned char* RecordBytes(std::int32_t recNo, int offset,
                                                 std::size_t length);
  [[nodiscard]] const unsigned char* FieldBytes(std::int32_t recNo, int fieldNo);
  // Text of the file (a field's bytes, a memo) made ANSI in the page settled
  // by Open; characters spelt out are remembered for SpelledOut.
  void DecodeText(const unsigned char* bytes, std::size_t n, AnsiString& out);
  // The same, then each control or run of them a blank, as every value is.
  void DecodeTextWithoutControls(const unsigned char* bytes, std::size_t n, AnsiString& out);
  // A text value, with or without the blanks around it.
  void DecodeValue(const unsigned char* bytes, std::size_t n, AnsiString& out, bool trimmed);
  void ReadValue(std::int32_t recNo, int fieldNo, AnsiString& out, bool trimmed);
  // Record `recNo` whole from the window; nothing when the file ends inside it.
  [[nodiscard]] const unsigned char* WholeRecord(std::int32_t recNo);
  // Whether field k's value is its bytes as text, with no null or length bit to
  // look at first.
  [[nodiscard]] bool IsPlainText(std::size_t k) const noexcept {
    return kinds_[k] == Kind::kText && nullBits_[k] < 0;
  }
  [[nodiscard]] static bool MemoBlockOf(const unsigned char* ref, std::size_t length,
                                        std::uint32_t& block);
  void ReadMemo(int fieldNo, const unsigned char* ref, AnsiString& out);
  enum class Kind : std::uint8_t;
  static void Level7Value(Kind kind, const unsigned char* p, AnsiString& out);
  void OpenMemo();
  [[nodiscard]] int CheckedFieldNumber(int fieldNo) const;
  void SizeFieldTables(int slots);
  void SettlePage();
  void ScanContent(ContentScan& scan);

  OemCodePage oem_;
  const CodePage& page_;
  fileio::FileSystem* fileSystem_;
  std::optional<TextPage> chosenPage_;
  PageDecision decision_;
  // Empty when the text is in the phonebook's own OEM page, which the
  // lossless table converts.
  std::unique_ptr<TextDecoder> decoder_;
  bool utf8Values_ = false;
  // When values are read as UTF-8: the decoder that makes them so.
  std::unique_ptr<TextDecoder> utf8Decoder_;
  std::vector<char32_t> spelled_;
  std::filesystem::path path_;
  std::array<unsigned char, kDbfHeaderSize> header_{};
  std::array<std::array<unsigned char, kDbfDescriptorSize>, kDbfMaxFields + 1> descriptors_{};
  // The tables below have a slot for every number the assignment can name
  // and for every field of the file, whichever is more.
  // Where each field starts in a record (after the deletion flag and the
  // fields before it); the same for every field number past FieldCount.
  std::vector<int> offsets_;
  // Field lengths by number, 0 past FieldCount.
  std::vector<int> lengths_;

  // How a field's bytes become text.
  enum class Kind : std::uint8_t {
    kText,
    kNumber,   // N and F: text, unless the writer filled it with asterisks
    kVarchar,  // Visual FoxPro: shorter values keep their length in the last byte
    kDate,
    kLogical,
    kMemo,
    kBinary,  // pictures, OLE objects, binary memos: nothing a person reads
    kInteger,
    kCurrency,
    kDouble,
    kDateTime,
    kLevel7Integer,
    kLevel7Double,
    kLevel7Timestamp,
    kOther,  // a type letter of no known writer: text with its controls blanked
  };
  // Reading: what each field is, as the numbering the user sees gives them.
  struct ReadField {
    AnsiString name;
    char type = 0;
    int length = 0;
    int decimals = 0;
    unsigned char flags = 0;
    int offset = 0;
  };
  std::vector<ReadField> read_;  // every descriptor of the file, hidden ones included
  std::vector<AnsiString> names_;
  std::vector<char> types_;
  std::vector<int> decimals_;
  std::vector<Kind> kinds_;
  // Bits of the _NullFlags column: the value is null, the value is shorter
  // than its field; -1 where the field has none.
  std::vector<std::int16_t> nullBits_;
  std::vector<std::int16_t> lengthBits_;
  int nullFlagsOffset_ = -1;
  int nullFlagsLength_ = 0;
  DbfDialect dialect_ = DbfDialect::kDbase3;
  int headerSize_ = static_cast<int>(kDbfHeaderSize);
  bool hasMemoFields_ = false;
  // The memo file, opened at the first memo a record refers to.
  bool memoLooked_ = false;
  bool memoProblemNoted_ = false;
  std::string memoProblem_;
  std::optional<MemoFile> memo_;
  std::string memoBytes_;
  std::vector<std::string> notes_;
  int fieldCount_ = 0;
  std::int32_t recordCount_ = 0;
  // Writing: the record being built, RecordLength bytes.
  std::vector<unsigned char> record_;
  // Reading: a window of whole records read at once, so that a record loop
  // costs one read per window rather than one per field.
  std::vector<unsigned char> window_;
  std::int64_t windowStart_ = -1;
  std::size_t windowSize_ = 0;
  // The record last found whole in the window, and where it starts there.
  std::int32_t currentRecNo_ = -1;
  const unsigned char* currentRecord_ = nullptr;
  std::optional<fileio::InputFile> input_;
  std::optional<fileio::OutputFile> output_;
  std::optional<OutputNames> outputNames_;
};

}  // namespace morvil
