// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "formats/dbase/dbf_page.h"
#include "formats/files/file_system.h"
#include "formats/text/ansi_text.h"
#include "formats/text/codepage.h"
#include "formats/text/text_page.h"

namespace morvil {

// What a file is, as `morvil-cli info` tells it: a phonebook, a dBase file, or
// neither. Front ends print it in their own form.
struct FileDescription {
  enum class Kind { kUnrecognised, kPhonebook, kDbase };
  Kind kind = Kind::kUnrecognised;

  // kPhonebook
  int phonebookVersion = 0;  // 3 or 5
  std::uint32_t phonebookRecords = 0;
  std::int32_t dataOffset = 0;
  int recordSize = 0;

  // kDbase
  struct Field {
    AnsiString name;  // Windows-1252 bytes
    char type = 0;
    int length = 0;
    int decimals = 0;
  };
  unsigned char versionByte = 0;
  std::string variant;  // "dBase III", "Visual FoxPro", ...
  // The header's count, read unsigned as the user knows it.
  std::uint32_t dbfRecords = 0;
  // Records marked deleted among those the file holds.
  std::uint32_t deletedRecords = 0;
  int headerLength = 0;
  int recordLength = 0;
  // The header's date of last update, as it says it (not checked).
  struct Date {
    int year = 0;
    int month = 0;
    int day = 0;
  };
  Date updated;
  // The fields as the assignment numbers them (hidden system fields left out).
  std::vector<Field> fields;
  // Where memo fields read from; nothing when there are none, or no memo file.
  bool hasMemoFields = false;
  std::optional<std::filesystem::path> memoFile;
  // The page of its text ("CP1252") and where it was learnt ("fichier
  // X.cpg"), UTF-8; what the file said that could not be used.
  std::string page;
  std::string pageOrigin;
  std::string pageOriginShown;  // in the interface's language
  std::string pageOriginId;     // OriginId(): for scripts
  // When the text decided: the page that read second best (empty when
  // none), how sure the guess is (0-100), and the page the file named in
  // vain (empty when none).
  std::string pageRunnerUp;
  int pageSureness = 0;
  std::string pageOverruled;
  std::vector<PageNote> pageWarnings;
};

// Describes `file`. A missing or unreadable file is its RuntimeError, and so
// is a phonebook or dBase file that cannot be read (cut short, inconsistent,
// a dBase kind not read here), each naming the file; a file whose first bytes
// are of neither kind is kUnrecognised.
// `sourcePage`: the dBase file's page as the user named it.
[[nodiscard]] FileDescription DescribeFile(const std::filesystem::path& file, OemCodePage page,
                                           const std::optional<TextPage>& sourcePage,
                                           fileio::FileSystem& fileSystem);

}  // namespace morvil
