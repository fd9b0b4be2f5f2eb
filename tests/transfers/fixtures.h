// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "formats/phonebook/phonebook.h"
#include "formats/text/ansi_text.h"
#include "formats/text/codepage.h"
#include "transfers/drivers/transfer_options.h"

// Files laid out byte by byte for the transfer tests, and read back the same
// way, from the formats themselves rather than through the objects under test.
namespace morvil::testing {

// Windows-1252 from the UTF-8 of the test's source.
[[nodiscard]] AnsiString A(std::string_view utf8);
// The OEM bytes of a Windows-1252 text.
[[nodiscard]] std::string Oem(AnsiView ansi, OemCodePage page = OemCodePage::kCp850);

struct PhonebookLayout {
  char version = '5';
  std::uint16_t recordSize = 768;
  std::int32_t dataOffset = 768;
  std::optional<std::uint16_t> count;  // default: the records written
};
[[nodiscard]] inline PhonebookLayout LayoutOfVersion(char version) {
  PhonebookLayout layout;
  layout.version = version;
  return layout;
}

// Texts are placed as they are (no cut, case or trim rule of the library):
// the version 5 postcode whole at 596 and its first five bytes at 160.
void WritePhonebook5(const std::filesystem::path& path,
                     const std::vector<Phonebook5Values>& records, PhonebookLayout layout = {},
                     OemCodePage page = OemCodePage::kCp850);
void WritePhonebook3(const std::filesystem::path& path,
                     const std::vector<Phonebook3Values>& records,
                     PhonebookLayout layout = LayoutOfVersion('3'),
                     OemCodePage page = OemCodePage::kCp850);

// The bytes of field (offset, width) of record n of a main file written with
// data offset 768 and record size 768.
[[nodiscard]] std::string PhonebookField(const std::filesystem::path& path, int record,
                                         std::size_t offset, std::size_t width);
// The same up to the first NUL.
[[nodiscard]] std::string PhonebookText(const std::filesystem::path& path, int record,
                                        std::size_t offset, std::size_t width);

struct DbfFieldDef {
  std::string name;
  char type = 'C';
  int length = 0;
};

struct DbfLayout {
  std::set<int> deleted;                    // records marked "*"
  std::optional<std::uint32_t> countField;  // header record count, default the records
  bool rawValues = false;                   // the values are the file's bytes already
};

// Values in Windows-1252, stored in OEM and padded with blanks.
void WriteDbf(const std::filesystem::path& path, const std::vector<DbfFieldDef>& fields,
              const std::vector<std::vector<AnsiString>>& records, DbfLayout layout = {},
              OemCodePage page = OemCodePage::kCp850);

// A dBase file as its bytes say, values raw (OEM, padding included).
struct DbfImage {
  int headerLength = 0;
  int recordLength = 0;
  std::uint32_t count = 0;
  std::vector<DbfFieldDef> fields;
  std::vector<std::vector<std::string>> records;
  std::vector<char> deletionFlags;
  std::size_t fileSize = 0;
  bool endsWithEof = false;

  [[nodiscard]] int FieldIndex(const std::string& name) const;
  [[nodiscard]] const std::string& Value(int record, const std::string& name) const;
};
[[nodiscard]] DbfImage ReadDbfImage(const std::filesystem::path& path);

// `text` (OEM bytes) padded with blanks to `length`, as a dBase value.
[[nodiscard]] std::string Padded(std::string text, int length);

// The options of a transfer run on the system's own files, with this
// phonebook page: what a test that plants no fault hands down.
[[nodiscard]] TransferOptions SystemOptions(OemCodePage page = OemCodePage::kCp850);

// A settings file assigning dBase field numbers to the items, the others 0.
void WriteSettings(const std::filesystem::path& path,
                   const std::vector<std::pair<int, int>>& itemToField);

// Names of the entries of `dir` that look like half-written outputs.
[[nodiscard]] std::vector<std::string> TemporaryFiles(const std::filesystem::path& dir);

}  // namespace morvil::testing
