// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#include "formats/text/codepage.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <optional>

#include "formats/text/spelling.h"
#include "formats/text/utf8.h"

namespace morvil {

namespace {

#include "formats/text/codepage_tables.inc"

using UpperHalf = CodePage::UpperHalf;

struct PairedTables {
  CodePage::Table oemToAnsi{};
  CodePage::Table ansiToOem{};
};

// Shared characters first; then the leftovers of both sides, which have no
// counterpart, are paired in ascending byte order so that nothing is lost.
constexpr PairedTables Pair(const UpperHalf& oem, const UpperHalf& ansi) {
  PairedTables t{};
  for (int b = 0; b < 0x80; ++b) {
    t.oemToAnsi[b] = static_cast<unsigned char>(b);
    t.ansiToOem[b] = static_cast<unsigned char>(b);
  }
  std::array<bool, 128> oemPaired{};
  std::array<bool, 128> ansiPaired{};
  for (int o = 0; o < 128; ++o) {
    for (int a = 0; a < 128; ++a) {
      if (!ansiPaired[a] && oem[o] == ansi[a]) {
        t.oemToAnsi[0x80 + o] = static_cast<unsigned char>(0x80 + a);
        t.ansiToOem[0x80 + a] = static_cast<unsigned char>(0x80 + o);
        oemPaired[o] = ansiPaired[a] = true;
        break;
      }
    }
  }
  int a = 0;
  for (int o = 0; o < 128; ++o) {
    if (oemPaired[o]) continue;
    while (ansiPaired[a]) ++a;
    t.oemToAnsi[0x80 + o] = static_cast<unsigned char>(0x80 + a);
    t.ansiToOem[0x80 + a] = static_cast<unsigned char>(0x80 + o);
    ansiPaired[a] = true;
  }
  return t;
}

constexpr bool ExactInverses(const PairedTables& t) {
  for (int b = 0; b < 256; ++b) {
    if (t.ansiToOem[t.oemToAnsi[b]] != b || t.oemToAnsi[t.ansiToOem[b]] != b) return false;
  }
  return true;
}

constexpr PairedTables kCp850Tables = Pair(kCp850Upper, kWindows1252Upper);
constexpr PairedTables kCp437Tables = Pair(kCp437Upper, kWindows1252Upper);
static_assert(ExactInverses(kCp850Tables));
static_assert(ExactInverses(kCp437Tables));

// Each upper-half character of an OEM page with the ANSI byte that stands for
// it, sorted by character.
constexpr CodePage::CharIndex IndexByChar(const UpperHalf& oem, const PairedTables& t) {
  CodePage::CharIndex index{};
  for (int o = 0; o < 128; ++o) {
    index[o] = {oem[o], t.oemToAnsi[0x80 + o]};
  }
  std::sort(index.begin(), index.end(),
            [](const CodePage::CharEntry& a, const CodePage::CharEntry& b) { return a.c < b.c; });
  return index;
}

constexpr CodePage::Utf8Bytes Utf8BytesOf(char32_t c) {
  if (c < 0x80) return {static_cast<char>(c), 0, 0, 1};
  if (c < 0x800) {
    return {static_cast<char>(0xC0 | (c >> 6)), static_cast<char>(0x80 | (c & 0x3F)), 0, 2};
  }
  return {static_cast<char>(0xE0 | (c >> 12)), static_cast<char>(0x80 | ((c >> 6) & 0x3F)),
          static_cast<char>(0x80 | (c & 0x3F)), 3};
}

// Every upper-half character of these pages is in the Basic Multilingual
// Plane, three bytes at most.
constexpr CodePage::Utf8Half Utf8OfUpperHalf(const UpperHalf& chars, const CodePage::Table& index) {
  CodePage::Utf8Half utf8{};
  for (int b = 0; b < 128; ++b) {
    const int at = index[0x80 + b] - 0x80;
    utf8[b] = Utf8BytesOf(chars[at]);
  }
  return utf8;
}

// Each ANSI byte through its OEM byte to that byte's character, and the
// Windows-1252 characters themselves (the identity index).
constexpr CodePage::Table Identity() {
  CodePage::Table t{};
  for (int b = 0; b < 256; ++b) t[b] = static_cast<unsigned char>(b);
  return t;
}
constexpr CodePage::Utf8Half kCp850Utf8 = Utf8OfUpperHalf(kCp850Upper, kCp850Tables.ansiToOem);
constexpr CodePage::Utf8Half kCp437Utf8 = Utf8OfUpperHalf(kCp437Upper, kCp437Tables.ansiToOem);
constexpr CodePage::Utf8Half kWindows1252Utf8 = Utf8OfUpperHalf(kWindows1252Upper, Identity());
constexpr CodePage::Utf8Half kCp850OemUtf8 = Utf8OfUpperHalf(kCp850Upper, Identity());
constexpr CodePage::Utf8Half kCp437OemUtf8 = Utf8OfUpperHalf(kCp437Upper, Identity());

constexpr CodePage::CharIndex kCp850ByChar = IndexByChar(kCp850Upper, kCp850Tables);
constexpr CodePage::CharIndex kCp437ByChar = IndexByChar(kCp437Upper, kCp437Tables);

unsigned char AnsiFromCodePoint(char32_t c) {
  // Windows-1252 is Latin-1 but for 0x80-0x9F.
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<unsigned char>(c);
  for (int b = 0; b < 128; ++b) {
    if (kWindows1252Upper[b] == c) return static_cast<unsigned char>(0x80 + b);
  }
  return '?';
}

// The lower half (0x00-0x7F) is the same in both code pages and makes up
// most field text: eight such bytes at a time pass as they are, and only the
// words holding an upper byte are looked up, so that the record loops run at
// about the speed of a copy.
constexpr std::uint64_t kHighBits = 0x8080808080808080ull;
constexpr std::uint64_t kLowBits = 0x0101010101010101ull;

std::uint64_t LoadWord(const unsigned char* p) {
  std::uint64_t w;
  std::memcpy(&w, p, sizeof w);
  return w;
}

bool HasUpperHalf(std::uint64_t w) { return (w & kHighBits) != 0; }
// The high bit of every byte 0, and maybe of some bytes after the first 0
// (borrows): the lowest one set is exactly the first 0, in file order.
std::uint64_t ZeroBytes(std::uint64_t w) { return (w - kLowBits) & ~w & kHighBits; }

// The last `r` (1 to 7) bytes of the `size` at `src`, read as the low bytes
// of one word that ends where the text ends (size >= 8): a field's text most
// often ends in a few blanks, which then pass in one piece.
std::uint64_t TailWord(const unsigned char* src, std::size_t size, std::size_t r) {
  return LoadWord(src + size - 8) >> (8 * (8 - r));
}

void LookUpWord(const CodePage::Table& table, const unsigned char* src, unsigned char* dst) {
  for (std::size_t k = 0; k < 8; ++k) dst[k] = table[src[k]];
}

void Convert(const CodePage::Table& table, const unsigned char* src, unsigned char* dst,
             std::size_t size) {
  std::size_t i = 0;
  for (; i + 8 <= size; i += 8) {
    const std::uint64_t w = LoadWord(src + i);
    if (HasUpperHalf(w)) {
      LookUpWord(table, src + i, dst + i);
    } else {
      std::memcpy(dst + i, &w, sizeof w);
    }
  }
  if (i < size && size >= 8 && !HasUpperHalf(TailWord(src, size, size - i))) {
    std::memcpy(dst + i, src + i, size - i);
    return;
  }
  for (; i < size; ++i) dst[i] = table[src[i]];
}

// Whether any of the eight bytes is below 0x20 or is 0x7F.
bool HasControl(std::uint64_t w) {
  const std::uint64_t below = (w - kLowBits * 0x20) & ~w & kHighBits;
  const std::uint64_t del = w ^ (kLowBits * 0x7F);
  return (below | ((del - kLowBits) & ~del & kHighBits)) != 0;
}

bool IsControl(unsigned char c) { return c < 0x20 || c == 0x7F; }

// Whether any of the eight bytes is of the upper half, below 0x20 (a 0
// included) or 0x7F: the test of HasUpperHalf and HasControl in one.
bool HasUpperHalfOrControl(std::uint64_t w) {
  const std::uint64_t below = (w - kLowBits * 0x20) & ~w;
  const std::uint64_t del = w ^ (kLowBits * 0x7F);
  return ((w | below | ((del - kLowBits) & ~del)) & kHighBits) != 0;
}

template <bool kNoteControls>
std::size_t ConvertUpToNul(const CodePage::Table& table, const unsigned char* src,
                           unsigned char* dst, std::size_t size, bool& control) {
  std::size_t i = 0;
  for (; i + 8 <= size; i += 8) {
    const std::uint64_t w = LoadWord(src + i);
    // Most words of a dBase field are its padding, or plain ASCII: kept as
    // they are after one test.
    if (w == kLowBits * ' ' || !HasUpperHalfOrControl(w)) {
      std::memcpy(dst + i, &w, sizeof w);
      continue;
    }
    if (const std::uint64_t zeros = ZeroBytes(w); zeros != 0) {
      // Most texts end inside a word: its bytes before the 0 need no test.
      const std::size_t length = static_cast<std::size_t>(std::countr_zero(zeros)) / 8;
      for (std::size_t k = 0; k < length; ++k) {
        dst[i + k] = table[src[i + k]];
        if (kNoteControls && IsControl(src[i + k])) control = true;
      }
      return i + length;
    }
    if (kNoteControls && HasControl(w)) control = true;
    if (HasUpperHalf(w)) {
      LookUpWord(table, src + i, dst + i);
    } else {
      std::memcpy(dst + i, &w, sizeof w);
    }
  }
  if (i < size && size >= 8) {
    const std::size_t r = size - i;
    const std::uint64_t w = TailWord(src, size, r);
    if (!HasUpperHalf(w) && (ZeroBytes(w) & ((std::uint64_t{1} << (8 * r)) - 1)) == 0) {
      // The bytes above the tail's are 0 in `w`: blanks there, for the test.
      if (kNoteControls && HasControl(w | (0x2020202020202020ull << (8 * r)))) control = true;
      std::memcpy(dst + i, src + i, r);
      return size;
    }
  }
  for (; i < size && src[i] != 0; ++i) {
    dst[i] = table[src[i]];
    if (kNoteControls && IsControl(src[i])) control = true;
  }
  return i;
}

}  // namespace

const CodePage& CodePage::Oem(OemCodePage page) {
  static constexpr CodePage kCp850(kCp850Tables.oemToAnsi, kCp850Tables.ansiToOem, kCp850Upper,
                                   kCp850ByChar, kCp850Utf8, kCp850OemUtf8);
  static constexpr CodePage kCp437(kCp437Tables.oemToAnsi, kCp437Tables.ansiToOem, kCp437Upper,
                                   kCp437ByChar, kCp437Utf8, kCp437OemUtf8);
  return page == OemCodePage::kCp437 ? kCp437 : kCp850;
}

unsigned char CodePage::AnsiOfChar(char32_t c) const {
  if (c < 0x80) return static_cast<unsigned char>(c);
  const auto* at = std::lower_bound(
      byChar_.begin(), byChar_.end(), c,
      [](const CharEntry& entry, char32_t wanted) { return char32_t{entry.c} < wanted; });
  return at != byChar_.end() && char32_t{at->c} == c ? at->ansi : 0;
}

void CodePage::OemToAnsiBuff(const unsigned char* src, unsigned char* dst, std::size_t size) const {
  Convert(oemToAnsi_, src, dst, size);
}

std::size_t CodePage::OemToAnsiUpToNul(const unsigned char* src, unsigned char* dst,
                                       std::size_t size) const {
  bool unused = false;
  return ConvertUpToNul<false>(oemToAnsi_, src, dst, size, unused);
}

std::size_t CodePage::OemToAnsiUpToNul(const unsigned char* src, unsigned char* dst,
                                       std::size_t size, bool& control) const {
  return ConvertUpToNul<true>(oemToAnsi_, src, dst, size, control);
}

void CodePage::OemToAnsi(unsigned char* text, std::size_t size) const {
  for (std::size_t i = 0; i < size && text[i] != 0; ++i) text[i] = oemToAnsi_[text[i]];
}

AnsiString CodePage::AnsiToOem(AnsiView text) const {
  AnsiString out(text);
  auto* bytes = reinterpret_cast<unsigned char*>(out.data());
  AnsiToOem(bytes, bytes, out.size());
  return out;
}

void CodePage::AnsiToOem(const unsigned char* src, unsigned char* dst, std::size_t size) const {
  Convert(ansiToOem_, src, dst, size);
}

AnsiString AnsiUpper(AnsiView text) {
  AnsiString out(text);
  for (char& c : out) c = static_cast<char>(AnsiUpperChar(static_cast<unsigned char>(c)));
  return out;
}

UpperCaseOfByte UpperCaseFor(const CodePage& page, unsigned char ansi) {
  const unsigned char capital = AnsiUpperChar(ansi);
  if (capital == ansi) return {ansi, false};
  // A paired byte: its OEM byte is some other character than its own.
  if (page.OemChar(page.AnsiToOemChar(ansi)) != AnsiChar(ansi)) return {ansi, false};
  if (page.AnsiOfChar(AnsiChar(capital)) != 0) return {capital, false};
  const std::optional<std::string_view> letter = SpellingOf(AnsiChar(capital));
  if (letter && letter->size() == 1) return {static_cast<unsigned char>((*letter)[0]), true};
  return {ansi, true};
}

namespace {

// `text` appended to `out` as UTF-8 through `utf8`, the characters of its
// upper bytes: runs of ASCII eight bytes at a time, one look-up for each
// other byte, written in place into room made once.
void AppendThroughTable(AnsiView text, const CodePage::Utf8Half& utf8, std::string& out) {
  const auto* src = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t n = text.size();
  // Most record texts are ASCII from end to end: they go in one piece.
  std::size_t i = 0;
  while (i + 8 <= n && !HasUpperHalf(LoadWord(src + i))) i += 8;
  while (i < n && src[i] < 0x80) ++i;
  if (i == n) {
    out.append(text);
    return;
  }
  const std::size_t start = out.size();
  out.resize(start + i + 3 * (n - i));
  char* to = out.data() + start;
  std::memcpy(to, src, i);
  to += i;
  while (i < n) {
    if (i + 8 <= n) {
      const std::uint64_t w = LoadWord(src + i);
      if (!HasUpperHalf(w)) {
        std::memcpy(to, &w, sizeof w);
        to += 8;
        i += 8;
        continue;
      }
    }
    const unsigned char b = src[i++];
    if (b < 0x80) {
      *to++ = static_cast<char>(b);
      continue;
    }
    const CodePage::Utf8Bytes& bytes = utf8[b - 0x80];
    std::memcpy(to, bytes.data(), 3);
    to += bytes[3];
  }
  out.resize(static_cast<std::size_t>(to - out.data()));
}

}  // namespace

void CodePage::AppendAsUtf8(AnsiView text, std::string& out) const {
  AppendThroughTable(text, utf8OfAnsi_, out);
}

std::string CodePage::ToUtf8(AnsiView text) const {
  std::string out;
  out.reserve(text.size() * 2);
  AppendAsUtf8(text, out);
  return out;
}

AnsiString UpperCaseFor(const CodePage& page, AnsiView text) {
  AnsiString out(text);
  for (char& c : out) c = static_cast<char>(UpperCaseFor(page, static_cast<unsigned char>(c)).ansi);
  return out;
}

char32_t AnsiChar(unsigned char c) {
  return c < 0x80 ? char32_t{c} : char32_t{kWindows1252Upper[c - 0x80]};
}

std::string AnsiToUtf8(AnsiView text) {
  std::string out;
  out.reserve(text.size() * 2);
  AppendAnsiAsUtf8(text, out);
  return out;
}

void AppendAnsiAsUtf8(AnsiView text, std::string& out) {
  AppendThroughTable(text, kWindows1252Utf8, out);
}

AnsiString Utf8ToAnsi(std::string_view text) {
  AnsiString out;
  out.reserve(text.size());
  AppendUtf8AsAnsi(text, out);
  return out;
}

void AppendUtf8AsAnsi(std::string_view text, AnsiString& out) {
  for (std::size_t i = 0; i < text.size();) {
    if (static_cast<unsigned char>(text[i]) < 0x80) {
      std::size_t run = i + 1;
      while (run < text.size() && static_cast<unsigned char>(text[run]) < 0x80) ++run;
      out.append(text.data() + i, run - i);
      i = run;
      continue;
    }
    const std::optional<char32_t> c = utf8::Next(text, i);
    out += static_cast<char>(c ? AnsiFromCodePoint(*c) : '?');
  }
}

}  // namespace morvil
