// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#include "formats/content_guess.h"

#include <string_view>

#include "formats/utf8.h"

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

// How much byte i of `text` speaks for the page whose characters `charOf` gives.
template <typename CharOf>
int Weigh(const unsigned char* text, std::size_t n, std::size_t i, CharOf charOf) {
  const Kind kind = KindOf(charOf(text[i]));
  const Kind before = i > 0 ? KindOf(charOf(text[i - 1])) : Kind::kNone;
  const Kind after = i + 1 < n ? KindOf(charOf(text[i + 1])) : Kind::kNone;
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

ContentScan::ContentScan(OemCodePage oem) : oem_(CodePage::Oem(oem)) {}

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
    } else {
      if (!IsCutSequence(text, n, start)) validUtf8_ = false;
      return;
    }
  }
}

void ContentScan::Feed(const unsigned char* text, std::size_t n) {
  std::size_t length = 0;
  while (length < n && text[length] != 0) ++length;
  bool upper = false;
  for (std::size_t i = 0; i < length && !upper; ++i) upper = text[i] >= 0x80;
  if (!upper) return;
  if (validUtf8_) FeedUtf8(text, length);
  for (std::size_t i = 0; i < length; ++i) {
    if (text[i] < 0x80) continue;
    if (IsUndefinedInWindows1252(text[i])) ansiUndefined_ = true;
    oemScore_ += Weigh(text, length, i, [this](unsigned char b) { return oem_.OemChar(b); });
    ansiScore_ += Weigh(text, length, i, [](unsigned char b) { return AnsiChar(b); });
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
