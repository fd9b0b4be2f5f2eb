#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

#include "formats/ansi_text.h"
#include "formats/codepage.h"
#include "formats/dbf_layout.h"
#include "formats/fileio.h"
#include "formats/output_names.h"
#include "formats/transfer_user.h"

namespace morvil {

// One dBase III file (no memo fields), for one use: creation or reading.
class DbfFile {
 public:
  explicit DbfFile(OemCodePage page = OemCodePage::kCp850);
  DbfFile(const DbfFile&) = delete;
  DbfFile& operator=(const DbfFile&) = delete;

  // For Create, the path without extension (".DBF" is added); for Open, the
  // complete file name. Touches no file.
  void Init(const std::filesystem::path& path);
  // For Create: the output's names, as the transfer computed them.
  void Init(const OutputNames& names);

  // --- creation and writing
  void AddField(AnsiView name, char type, std::uint8_t length);
  // Asks `user` before replacing an existing file; false when declined.
  [[nodiscard]] bool Create(TransferUser& user);
  void PutField(int fieldNo, AnsiView value);
  void WriteRecord();

  // --- reading
  void Open();
  // Exactly L characters of field `fieldNo` of record `recNo`, OEM -> ANSI up
  // to the first byte 0; the empty text for field 0 and fields past FieldCount.
  [[nodiscard]] AnsiString GetField(std::int32_t recNo, int fieldNo);
  // The same into a caller's buffer, so that a record loop allocates nothing.
  void GetField(std::int32_t recNo, int fieldNo, AnsiString& out);

  // After writing: end byte, record count, commit. After reading: only closes.
  void Close();

  [[nodiscard]] int FieldCount() const noexcept { return fieldCount_; }
  [[nodiscard]] std::int32_t RecordCount() const noexcept { return recordCount_; }
  // The name of field k (1..FieldCount): its 11 name bytes up to the first byte 0.
  [[nodiscard]] AnsiString FieldName(int k) const;
  [[nodiscard]] char FieldType(int k) const;
  [[nodiscard]] int FieldLength(int k) const;
  [[nodiscard]] int HeaderLength() const noexcept;
  [[nodiscard]] int RecordLength() const noexcept;
  [[nodiscard]] unsigned char VersionByte() const noexcept { return header_[0]; }
  [[nodiscard]] const std::filesystem::path& Path() const noexcept { return path_; }

 private:
  void Reset() noexcept;
  void FinishWriting();
  void ReadHeader();
  [[nodiscard]] const unsigned char* FieldBytes(std::int32_t recNo, int fieldNo);
  [[nodiscard]] static int CheckedFieldNumber(int fieldNo);

  const CodePage& page_;
  std::filesystem::path path_;
  std::array<unsigned char, kDbfHeaderSize> header_{};
  std::array<std::array<unsigned char, kDbfDescriptorSize>, kDbfMaxFields + 1> descriptors_{};
  // Where each field starts in a record (after the deletion flag and the
  // fields before it); the same for every field number past FieldCount.
  std::array<int, kDbfMaxFields + 2> offsets_{};
  // Field lengths by number, 0 past FieldCount.
  std::array<int, kDbfMaxFields + 1> lengths_{};
  int fieldCount_ = 0;
  std::int32_t recordCount_ = 0;
  // Writing: the record being built, RecordLength bytes.
  std::vector<unsigned char> record_;
  // Reading: a window of whole records read at once, so that a record loop
  // costs one read per window rather than one per field.
  std::vector<unsigned char> window_;
  std::int64_t windowStart_ = -1;
  std::size_t windowSize_ = 0;
  std::optional<fileio::InputFile> input_;
  std::optional<fileio::OutputFile> output_;
  std::optional<OutputNames> outputNames_;
};

}  // namespace morvil
