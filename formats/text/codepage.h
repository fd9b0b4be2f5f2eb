// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "formats/text/ansi_text.h"

namespace morvil {

// The OEM code page that stands for the DOS character set of the files.
enum class OemCodePage { kCp850, kCp437 };

// Lossless OEM <-> ANSI (Windows-1252) tables: bytes below 0x80 stay as they
// are, characters present in both code pages map to each other, and the upper
// bytes left over on each side are paired in ascending order. The two
// directions are thus exact inverses over all 256 byte values: a record that
// goes through a transfer and back never loses a byte, even one that has no
// character on the other side.
class CodePage {
 public:
  // Constant tables, built at compile time; the reference stays valid for ever.
  [[nodiscard]] static const CodePage& Oem(OemCodePage page);

  [[nodiscard]] unsigned char OemToAnsiChar(unsigned char c) const { return oemToAnsi_[c]; }
  [[nodiscard]] unsigned char AnsiToOemChar(unsigned char c) const { return ansiToOem_[c]; }

  // Converts exactly `size` bytes, NULs included (src and dst may be the same).
  void OemToAnsiBuff(const unsigned char* src, unsigned char* dst, std::size_t size) const;
  // Converts the first `size` bytes of `src` into `dst` up to, not including,
  // the first byte 0, and returns how many bytes that was; `dst` past them is
  // left alone. The record loops read every text field through this.
  [[nodiscard]] std::size_t OemToAnsiUpToNul(const unsigned char* src, unsigned char* dst,
                                             std::size_t size) const;
  // The same, and `control` set when the bytes converted hold a control
  // (0x01-0x1F, 0x7F): whether a value needs its controls blanked is known
  // from the one pass.
  [[nodiscard]] std::size_t OemToAnsiUpToNul(const unsigned char* src, unsigned char* dst,
                                             std::size_t size, bool& control) const;
  // Converts in place up to, not including, the first byte 0; later bytes stay as they are.
  void OemToAnsi(unsigned char* text, std::size_t size) const;
  [[nodiscard]] AnsiString AnsiToOem(AnsiView text) const;
  // Converts exactly `size` bytes (src and dst may be the same).
  void AnsiToOem(const unsigned char* src, unsigned char* dst, std::size_t size) const;

  // A record text read from a phonebook of this page, or bound for one, as
  // the characters the phonebook holds, in UTF-8: each byte through its OEM
  // byte to that byte's character. For the characters both pages share that
  // is the Windows-1252 character, as AnsiToUtf8 gives it; the others (box
  // drawing, blocks, ‗) only borrow Windows-1252 slots, which AnsiToUtf8
  // would show as Š, œ or € where the phonebook holds ┌, ▄ or ░.
  void AppendAsUtf8(AnsiView text, std::string& out) const;
  [[nodiscard]] std::string ToUtf8(AnsiView text) const;

  // The Unicode character an OEM byte stands for.
  [[nodiscard]] char32_t OemChar(unsigned char c) const {
    return c < 0x80 ? char32_t{c} : char32_t{upper_[c - 0x80]};
  }
  // The ANSI byte that holds Unicode character `c` in memory when the text
  // is bound for this OEM page: the OEM byte of `c`, through the lossless
  // table. 0 when the page lacks `c` (and for `c` = 0).
  [[nodiscard]] unsigned char AnsiOfChar(char32_t c) const;

  using Table = std::array<unsigned char, 256>;
  using UpperHalf = std::array<char16_t, 128>;
  struct CharEntry {
    char16_t c;
    unsigned char ansi;
  };
  using CharIndex = std::array<CharEntry, 128>;
  // A character as UTF-8: at most three bytes, their number in the fourth.
  using Utf8Bytes = std::array<char, 4>;
  using Utf8Half = std::array<Utf8Bytes, 128>;

  // The UTF-8 of the character an upper-half OEM byte (0x80-0xFF) stands
  // for: a record read straight from a phonebook goes to UTF-8 in one look-up
  // a byte, without its Windows-1252 form on the way.
  [[nodiscard]] const Utf8Bytes& Utf8OfUpperOem(unsigned char c) const {
    return utf8OfOem_[c - 0x80];
  }

 private:
  constexpr CodePage(const Table& oemToAnsi, const Table& ansiToOem, const UpperHalf& upper,
                     const CharIndex& byChar, const Utf8Half& utf8OfAnsi, const Utf8Half& utf8OfOem)
      : oemToAnsi_(oemToAnsi),
        ansiToOem_(ansiToOem),
        upper_(upper),
        byChar_(byChar),
        utf8OfAnsi_(utf8OfAnsi),
        utf8OfOem_(utf8OfOem) {}
  Table oemToAnsi_{};
  Table ansiToOem_{};
  UpperHalf upper_{};
  // The upper half's characters in ascending order, for AnsiOfChar.
  CharIndex byChar_{};
  // The UTF-8 of each upper ANSI byte's character in this page, for
  // AppendAsUtf8: one look-up a byte.
  Utf8Half utf8OfAnsi_{};
  Utf8Half utf8OfOem_{};
};

// Windows' AnsiUpper over Windows-1252: a-z, the accented lower-case letters,
// š œ ž ÿ; ß and µ unchanged (they have no upper case in the code page).
[[nodiscard]] constexpr unsigned char AnsiUpperChar(unsigned char c) {
  if ((c >= 'a' && c <= 'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7)) {
    return static_cast<unsigned char>(c - 0x20);
  }
  switch (c) {
    case 0x9A:  // š
    case 0x9C:  // œ
    case 0x9E:  // ž
      return static_cast<unsigned char>(c - 0x10);
    case 0xFF:  // ÿ
      return 0x9F;
    default:
      return c;
  }
}
[[nodiscard]] AnsiString AnsiUpper(AnsiView text);

// Upper-casing of a record text bound for OEM page `page`, one byte of it:
// only a byte that holds its own Windows-1252 character is a letter to
// upper-case. The others stand, through the lossless pairing, for characters
// Windows-1252 lacks (box drawing, mathematical signs), which have no case
// and keep as they are. A capital the page lacks is spelt in the one letter
// it is made of (Ÿ -> Y), else the small letter stays; `spelt` says so.
struct UpperCaseOfByte {
  unsigned char ansi;
  bool spelt;
};
[[nodiscard]] UpperCaseOfByte UpperCaseFor(const CodePage& page, unsigned char ansi);
// A whole text so, for showing what the phonebook will hold.
[[nodiscard]] AnsiString UpperCaseFor(const CodePage& page, AnsiView text);

// For display and for texts typed on a command line. Windows-1252 bytes that
// the code page leaves undefined travel as the C1 controls of the same value,
// so AnsiToUtf8 followed by Utf8ToAnsi gives back every byte. A character that
// Windows-1252 lacks, or a malformed UTF-8 sequence, becomes '?'.
[[nodiscard]] std::string AnsiToUtf8(AnsiView text);
// The same appended to `out`, for record loops that keep one buffer.
void AppendAnsiAsUtf8(AnsiView text, std::string& out);
// The Unicode character of one Windows-1252 byte (its five undefined bytes as
// the C1 controls of the same value).
[[nodiscard]] char32_t AnsiChar(unsigned char c);
[[nodiscard]] AnsiString Utf8ToAnsi(std::string_view text);
void AppendUtf8AsAnsi(std::string_view text, AnsiString& out);

}  // namespace morvil
