// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#include "formats/text/text_page.h"

#include <algorithm>
#include <array>
#include <utility>

#include "formats/text/ascii_case.h"

namespace morvil {

namespace {

// The numbered pages this system decodes, each as iconv names it. Single-byte
// unless listed in kMultiByte.
constexpr std::array<int, 30> kNumbered = {
    437, 737, 775, 850, 852, 855, 857,  858,  860,  861,  862,  863,  864,  865,  866,
    869, 874, 932, 936, 949, 950, 1250, 1251, 1252, 1253, 1254, 1255, 1256, 1257, 1258};
// IsSingleByte looks a page up here by its exact spelling, so an entry has to match what Numbered
// builds, "CP" and the number. A multi-byte page added to kNumbered but not here would count as
// single-byte.
constexpr std::array<std::string_view, 4> kMultiByte = {"CP932", "CP936", "CP949", "CP950"};

// ISO-8859 parts glibc has (there is no part 12).
bool IsIsoPart(int part) { return part >= 1 && part <= 16 && part != 12; }

// Accepts digits only, and nothing for an empty string. The limit of five digits keeps n at 99999
// or less, so the sum cannot overflow an int.
std::optional<int> Digits(std::string_view s) {
  if (s.empty() || s.size() > 5) return std::nullopt;
  int n = 0;
  for (const char c : s) {
    if (c < '0' || c > '9') return std::nullopt;
    n = n * 10 + (c - '0');
  }
  return n;
}

// `s` is changed only on a match. When `s` is shorter than the prefix, substr yields what there is
// and the comparison fails.
bool StripPrefix(std::string_view& s, std::string_view prefix) {
  if (s.substr(0, prefix.size()) != prefix) return false;
  s.remove_prefix(prefix.size());
  return true;
}

std::string Numbered(int n) { return "CP" + std::to_string(n); }
std::string Iso(int part) { return "ISO-8859-" + std::to_string(part); }

// Folds the typed name to a key, then tries fixed names, Latin aliases, ISO parts and plain
// numbers in that order. "Windows-1252" becomes "windows1252", loses its prefix and ends as
// "CP1252".
std::optional<std::string> CanonicalName(std::string_view typed) {
  std::string key;
  for (const char c : typed) {
    if (c == ' ' || c == '\t' || c == '-' || c == '_' || c == '\r' || c == '\n') continue;
    key += AsciiLower(c);
  }
  // A view into `key`, which must stay unchanged from here on.
  std::string_view s = key;
  if (s == "utf8" || s == "65001") return "UTF-8";
  if (s == "koi8r") return "KOI8-R";
  if (s == "koi8u") return "KOI8-U";
  if (s == "macroman" || s == "macintosh" || s == "mac") return "MACINTOSH";
  // A Latin number is not always the ISO part number: "latin5" is part 9, so these cannot be
  // computed.
  static constexpr std::pair<std::string_view, int> kLatin[] = {
      {"latin1", 1},  {"latin2", 2},   {"latin3", 3},  {"latin4", 4},
      {"latin5", 9},  {"latin6", 10},  {"latin7", 13}, {"latin8", 14},
      {"latin9", 15}, {"latin10", 16}, {"l1", 1},      {"l2", 2}};
  for (const auto& [name, part] : kLatin) {
    if (s == name) return Iso(part);
  }
  // "ISO-8859-1", "ISO8859_1", "8859-1", and the ESRI "88591".
  std::string_view iso = s;
  // The result is ignored because "iso" is optional: "iso88591" and "88591" both go on to the next
  // test.
  StripPrefix(iso, "iso");
  if (StripPrefix(iso, "8859")) {
    // What follows "8859" has to be a part by itself. "885912" gives 12, which IsIsoPart refuses,
    // and the search ends there.
    if (const std::optional<int> part = Digits(iso); part && IsIsoPart(*part)) return Iso(*part);
    return std::nullopt;
  }
  // At most one prefix is removed, and a bare "850" passes through untouched. "windows" must stand
  // before "win", or "windows1252" would be cut to "dows1252" and fail in Digits.
  for (const std::string_view prefix :
       {"ansi", "windows", "win", "cp", "ibm", "oem", "dos", "ms"}) {
    if (StripPrefix(s, prefix)) break;
  }
  if (const std::optional<int> n = Digits(s)) {
    if (*n == 28591) return Iso(1);  // Windows' number for ISO-8859-1
    // The part is the distance from 28590: 28605 gives ISO-8859-15. 28602 would be part 12, so it
    // falls through and finds no page.
    if (*n > 28590 && *n <= 28606 && IsIsoPart(*n - 28590)) return Iso(*n - 28590);
    if (std::find(kNumbered.begin(), kNumbered.end(), *n) != kNumbered.end()) return Numbered(*n);
  }
  return std::nullopt;
}

}  // namespace

TextPage TextPage::Oem(OemCodePage page) {
  return TextPage(page == OemCodePage::kCp437 ? "CP437" : "CP850");
}

// Decided by the name alone, so a page gives the same answer whether it was typed or came from a
// driver byte.
std::optional<OemCodePage> TextPage::AsOem() const noexcept {
  if (name_ == "CP850") return OemCodePage::kCp850;
  if (name_ == "CP437") return OemCodePage::kCp437;
  return std::nullopt;
}

// UTF-8 is tested apart because kMultiByte does not list it.
bool TextPage::IsSingleByte() const noexcept {
  return !IsUtf8() && std::find(kMultiByte.begin(), kMultiByte.end(), name_) == kMultiByte.end();
}

std::optional<TextPage> ParsePageName(std::string_view typed) {
  std::optional<std::string> name = CanonicalName(typed);
  if (!name) return std::nullopt;
  return TextPage(std::move(*name));
}

// Several driver bytes share a page. The names skip CanonicalName, so they must already be spelt
// as AsOem and IsSingleByte compare them.
std::optional<TextPage> PageOfLanguageDriver(unsigned char driver) {
  // dbfread's table (from python-dbf), with the values GDAL's shapelib adds
  // (0x6C, 0x86-0x88, 0xCC). Visual FoxPro writes the same values.
  static constexpr std::pair<unsigned char, std::string_view> kDrivers[] = {
      {0x01, "CP437"},
      {0x02, "CP850"},
      {0x03, "CP1252"},
      {0x04, "MACINTOSH"},
      {0x08, "CP865"},
      {0x09, "CP437"},
      {0x0A, "CP850"},
      {0x0B, "CP437"},
      {0x0D, "CP437"},
      {0x0E, "CP850"},
      {0x0F, "CP437"},
      {0x10, "CP850"},
      {0x11, "CP437"},
      {0x12, "CP850"},
      {0x13, "CP932"},
      {0x14, "CP850"},
      {0x15, "CP437"},
      {0x16, "CP850"},
      {0x17, "CP865"},
      {0x18, "CP437"},
      {0x19, "CP437"},
      {0x1A, "CP850"},
      {0x1B, "CP437"},
      {0x1C, "CP863"},
      {0x1D, "CP850"},
      {0x1F, "CP852"},
      {0x22, "CP852"},
      {0x23, "CP852"},
      {0x24, "CP860"},
      {0x25, "CP850"},
      {0x26, "CP866"},
      {0x37, "CP850"},
      {0x40, "CP852"},
      {0x4D, "CP936"},
      {0x4E, "CP949"},
      {0x4F, "CP950"},
      {0x50, "CP874"},
      {0x57, "CP1252"},
      {0x58, "CP1252"},
      {0x59, "CP1252"},
      {0x64, "CP852"},
      {0x65, "CP866"},
      {0x66, "CP865"},
      {0x67, "CP861"},
      {0x6A, "CP737"},
      {0x6B, "CP857"},
      {0x6C, "CP863"},
      {0x78, "CP950"},
      {0x79, "CP949"},
      {0x7A, "CP936"},
      {0x7B, "CP932"},
      {0x7C, "CP874"},
      {0x7D, "CP1255"},
      {0x7E, "CP1256"},
      {0x86, "CP737"},
      {0x87, "CP852"},
      {0x88, "CP857"},
      {0x96, "MAC-CYRILLIC"},
      {0x97, "MAC-CENTRALEUROPE"},
      {0xC8, "CP1250"},
      {0xC9, "CP1251"},
      {0xCA, "CP1254"},
      {0xCB, "CP1253"},
      {0xCC, "CP1257"},
  };
  for (const auto& [value, name] : kDrivers) {
    if (value == driver) return TextPage(std::string(name));
  }
  return std::nullopt;
}

// Both values are in the table of PageOfLanguageDriver, which reads them back as the same page.
unsigned char LanguageDriverOf(OemCodePage page) {
  return page == OemCodePage::kCp437 ? 0x01 : 0x02;
}

}  // namespace morvil
