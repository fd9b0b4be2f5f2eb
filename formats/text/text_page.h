// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "formats/text/codepage.h"

namespace morvil {

// A character set the text of a dBase file may be in. The name is the one
// glibc's iconv knows it by ("CP850", "CP1252", "ISO-8859-1", "UTF-8"), and
// the one shown to the user.
class TextPage {
 public:
  [[nodiscard]] static TextPage Oem(OemCodePage page);
  [[nodiscard]] static TextPage Utf8() { return TextPage("UTF-8"); }
  [[nodiscard]] static TextPage Windows1252() { return TextPage("CP1252"); }

  [[nodiscard]] const std::string& name() const noexcept { return name_; }
  [[nodiscard]] bool IsUtf8() const noexcept { return name_ == "UTF-8"; }
  // CP850 and CP437, which the lossless tables convert.
  [[nodiscard]] std::optional<OemCodePage> AsOem() const noexcept;
  // Pages where one byte is always one character.
  [[nodiscard]] bool IsSingleByte() const noexcept;

  friend bool operator==(const TextPage&, const TextPage&) = default;

 private:
  friend std::optional<TextPage> ParsePageName(std::string_view typed);
  friend std::optional<TextPage> PageOfLanguageDriver(unsigned char driver);
  explicit TextPage(std::string name) : name_(std::move(name)) {}
  std::string name_;
};

// A page as people and programs write its name: "850", "CP850", "IBM850",
// "1252", "Windows-1252", "ANSI 1252", "UTF-8", "utf8", "65001",
// "ISO-8859-1", "88591", "latin-1"... Case, blanks, hyphens and underscores
// are ignored. Nothing for a name of no page this system decodes.
[[nodiscard]] std::optional<TextPage> ParsePageName(std::string_view typed);

// The page a dBase language driver byte (header offset 29) stands for, after
// the table dbfread and GDAL share; nothing for 0 and for values they do not
// know.
[[nodiscard]] std::optional<TextPage> PageOfLanguageDriver(unsigned char driver);

// The language driver byte the files written in `page` carry.
[[nodiscard]] unsigned char LanguageDriverOf(OemCodePage page);

}  // namespace morvil
