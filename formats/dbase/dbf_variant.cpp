// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#include "formats/dbase/dbf_variant.h"

#include "formats/dbase/dbf_layout.h"
#include "language/translate.h"

namespace morvil {

// Sorts the version byte into a family, then answers what depends on that family: its name and
// whether .FPT comes first. A byte outside the cases gives no family, so callers must test the
// result before passing it on. The two message functions only build the text; refusing the file is
// left to the caller.
std::optional<DbfDialect> DialectOf(unsigned char version) noexcept {
  switch (version) {
    case kDbfVersionDbase3:
    case kDbfVersionDbase3Memo:
      return DbfDialect::kDbase3;
    case kDbfVersionDbase4SqlTable:
    case kDbfVersionDbase4SqlSystem:
    case kDbfVersionDbase4Memo:
    case kDbfVersionDbase4SqlMemo:
    case kDbfVersionDbase4MemoXBase:
      return DbfDialect::kDbase4;
    case kDbfVersionFoxBase:
    case kDbfVersionFoxBaseMemo:
      return DbfDialect::kFoxBase;
    case kDbfVersionFoxProMemo:
      return DbfDialect::kFoxPro;
    case kDbfVersionVfp:
    case kDbfVersionVfpAutoIncrement:
    case kDbfVersionVfpVarchar:
      return DbfDialect::kVisualFoxPro;
    case kDbfVersionDbase7:
    case kDbfVersionDbase7Memo:
      return DbfDialect::kDbase7;
    default:
      return std::nullopt;
  }
}

const char* DialectName(DbfDialect dialect) noexcept {
  switch (dialect) {
    case DbfDialect::kDbase3:
      return "dBase III";
    case DbfDialect::kDbase4:
      return "dBase IV";
    case DbfDialect::kFoxBase:
      return "FoxBASE";
    case DbfDialect::kFoxPro:
      return "FoxPro";
    case DbfDialect::kVisualFoxPro:
      return "Visual FoxPro";
    case DbfDialect::kDbase7:
      return "dBase niveau 7";
  }
  // Reached only by a value that is no enumerator, since each one returns above.
  return "dBase";
}

// FoxBASE answers false, like the dBase families.
bool PrefersFpt(DbfDialect dialect) noexcept {
  return dialect == DbfDialect::kFoxPro || dialect == DbfDialect::kVisualFoxPro;
}

std::string UnsupportedVersionMessage(unsigned char version) {
  // The byte is promoted to int, so 0x30 reads as "48", not as the character '0'.
  return Fill(Tr("Ce fichier dBase (version %1) n'est pas pris en charge."),
              {std::to_string(version)});
}

std::string NotDbaseMessage(const std::string& file) {
  return Fill(Tr("Le fichier %1 n'est pas un fichier dBase."), {file});
}

}  // namespace morvil
