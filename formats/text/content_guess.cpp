// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#include "formats/text/content_guess.h"

#include <cstring>
#include <string_view>

#include "formats/text/utf8.h"

namespace morvil {

namespace {

enum class Kind { kNone, kLower, kUpper, kSymbol, kGraphic };

Kind KindOf(char32_t c) {
  if (c >= 'a' && c <= 'z') return Kind::kLower;
  if (c >= 'A' && c <= 'Z') return Kind::kUpper;
  if (c < 0x80) return Kind::kNone;
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return Kind::kUpper;
  if (c >= 0xDF && c <= 0xFF && c != 0xF7) return Kind::kLower;
  switch (c) {
    case 0x0152:  // Œ
    case 0x0160:  // Š
    case 0x0178:  // Ÿ
    case 0x017D:  // Ž
      return Kind::kUpper;
    case 0x0153:  // œ
    case 0x0161:  // š
    case 0x017E:  // ž
    case 0x0192:  // ƒ
    case 0x0131:  // ı
      return Kind::kLower;
    default:
      break;
  }
  // C1 controls (and Windows-1252's undefined bytes), box drawing, blocks,
  // the DOS pages' technical signs.
  if (c < 0xA0 || (c >= 0x2500 && c <= 0x25FF) || (c >= 0x2310 && c <= 0x2321)) {
    return Kind::kGraphic;
  }
  return Kind::kSymbol;
}

bool IsLetter(Kind k) { return k == Kind::kLower || k == Kind::kUpper; }

// How much byte i of `text` speaks for the page whose byte kinds are `kinds`.
int Weigh(const unsigned char* text, std::size_t n, std::size_t i,
          const std::array<unsigned char, 256>& kinds) {
  const auto kindOf = [&](unsigned char b) { return static_cast<Kind>(kinds[b]); };
  const Kind kind = kindOf(text[i]);
  const Kind before = i > 0 ? kindOf(text[i - 1]) : Kind::kNone;
  const Kind after = i + 1 < n ? kindOf(text[i + 1]) : Kind::kNone;
  const bool besideLetter = IsLetter(before) || IsLetter(after);
  switch (kind) {
    case Kind::kLower:
      return besideLetter ? 2 : 1;
    case Kind::kUpper:
      // A capital inside a small-letter word, or between a capital and a
      // small letter ("HÚlÞne"), is another page's small letter.
      if (before == Kind::kLower || (before == Kind::kUpper && after == Kind::kLower)) return -1;
      return besideLetter ? 2 : 1;
    case Kind::kSymbol:
      return IsLetter(before) && IsLetter(after) ? -1 : 0;
    case Kind::kGraphic:
      return -4;
    case Kind::kNone:
      break;
  }
  return 0;
}

constexpr std::uint64_t kHighBits = 0x8080808080808080ull;
constexpr std::uint64_t kLowBits = 0x0101010101010101ull;

// Where the text ends (its first byte 0) and where its first upper byte is,
// eight bytes at a time: most field text is plain ASCII.
struct Span {
  std::size_t length;
  std::size_t firstUpper;
};
Span Measure(const unsigned char* text, std::size_t n) {
  std::size_t i = 0;
  std::size_t firstUpper = std::string_view::npos;
  while (i + 8 <= n) {
    std::uint64_t w;
    std::memcpy(&w, text + i, sizeof w);
    const bool zero = ((w - kLowBits) & ~w & kHighBits) != 0;
    if (zero || (w & kHighBits) != 0) break;
    i += 8;
  }
  for (; i < n && text[i] != 0; ++i) {
    if (text[i] >= 0x80 && firstUpper == std::string_view::npos) firstUpper = i;
    if (firstUpper != std::string_view::npos && i + 8 <= n) {
      // Past the first upper byte only the end is still wanted.
      const void* end = std::memchr(text + i, 0, n - i);
      return {end ? static_cast<std::size_t>(static_cast<const unsigned char*>(end) - text) : n,
              firstUpper};
    }
  }
  return {i, firstUpper};
}

bool IsUndefinedInWindows1252(unsigned char b) {
  return b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D;
}

// A sequence that a cut at the end of a field left unfinished: writers that
// cut values by bytes leave one, and it says nothing against UTF-8.
bool IsCutSequence(const unsigned char* text, std::size_t n, std::size_t i) {
  const unsigned char lead = text[i];
  const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
  if (length == 0 || lead > 0xF4 || i + length <= n) return false;
  for (std::size_t k = i + 1; k < n; ++k) {
    if ((text[k] & 0xC0) != 0x80) return false;
  }
  return true;
}

}  // namespace

ContentScan::ContentScan(OemCodePage oem) {
  const CodePage& page = CodePage::Oem(oem);
  for (int b = 0; b < 256; ++b) {
    oemKind_[b] = static_cast<unsigned char>(KindOf(page.OemChar(static_cast<unsigned char>(b))));
    ansiKind_[b] = static_cast<unsigned char>(KindOf(AnsiChar(static_cast<unsigned char>(b))));
  }
}

void ContentScan::FeedUtf8(const unsigned char* text, std::size_t n) {
  const std::string_view view(reinterpret_cast<const char*>(text), n);
  std::size_t i = 0;
  while (i < n) {
    if (text[i] < 0x80) {
      ++i;
      continue;
    }
    const std::size_t start = i;
    if (utf8::Next(view, i)) {
      multiByte_ = true;
      ++multiByteCount_;
    } else {
      if (!IsCutSequence(text, n, start)) validUtf8_ = false;
      return;
    }
  }
}

void ContentScan::Feed(const unsigned char* text, std::size_t n) {
  const Span span = Measure(text, n);
  if (span.firstUpper == std::string_view::npos) return;
  const std::size_t length = span.length;
  if (validUtf8_) FeedUtf8(text + span.firstUpper, length - span.firstUpper);
  for (std::size_t i = span.firstUpper; i < length; ++i) {
    if (text[i] < 0x80) continue;
    if (IsUndefinedInWindows1252(text[i])) ansiUndefined_ = true;
    oemScore_ += Weigh(text, length, i, oemKind_);
    ansiScore_ += Weigh(text, length, i, ansiKind_);
    ++weighed_;
  }
}

ContentVerdict ContentScan::Verdict() const {
  if (validUtf8_ && multiByte_) return ContentVerdict::kUtf8;
  // Letters that fit in words, clearly more of them than the OEM page finds.
  const bool decisive =
      ansiScore_ >= 4 && ansiScore_ - oemScore_ >= 4 && ansiScore_ >= 2 * oemScore_;
  if (!ansiUndefined_ && decisive) return ContentVerdict::kWindows1252;
  return ContentVerdict::kUndecided;
}

}  // namespace morvil
