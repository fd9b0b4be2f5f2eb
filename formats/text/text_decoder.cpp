// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#include "formats/text/text_decoder.h"

#include <errno.h>
#include <iconv.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <optional>
#include <string_view>

#include "formats/files/runtime_error.h"
#include "formats/text/byte_words.h"
#include "formats/text/control_blanks.h"
#include "formats/text/spelling.h"
#include "formats/text/utf8.h"
#include "language/translate.h"

namespace morvil {

namespace {

void AppendUnicode(char32_t c, std::string& out) {
  if (c >= 0x80 && c <= 0x9F) {
    out += ' ';  // a C1 control, as the phonebook gets it
  } else {
    utf8::Append(c, out);
  }
}

constexpr char32_t kUnreadable = 0xFFFD;

bool IsControl(char32_t c) { return c < 0x20 || c == 0x7F; }

constexpr std::uint64_t kHighBits = 0x8080808080808080ull;

bool HasUpperHalf(std::uint64_t w) { return (w & kHighBits) != 0; }

// Whether the last `n - i` (1 to 7) of the `n` bytes at `src` (n >= 8) are
// ASCII, read in one word that ends where they end: most texts end so, in
// the blanks that fill their field.
bool TailIsAscii(const unsigned char* src, std::size_t n, std::size_t i) {
  std::uint64_t w;
  std::memcpy(&w, src + n - 8, sizeof w);
  static_assert(std::endian::native == std::endian::little);
  return !HasUpperHalf(w >> (8 * (8 - (n - i))));
}

// UTF-32 in the machine's own byte order, as iconv names it.
constexpr const char* kUtf32 = std::endian::native == std::endian::little ? "UTF-32LE" : "UTF-32BE";

[[noreturn]] void ThrowUnknownPage(const TextPage& page) {
  ThrowRefusal(Fill(Tr("La page de code %1 n'est pas disponible sur ce système."), {page.name()}));
}

void Remember(char32_t c, std::vector<char32_t>* spelled) {
  if (spelled != nullptr && std::find(spelled->begin(), spelled->end(), c) == spelled->end()) {
    spelled->push_back(c);
  }
}

}  // namespace

struct TextDecoder::Iconv {
  iconv_t handle = reinterpret_cast<iconv_t>(-1);
  ~Iconv() {
    if (handle != reinterpret_cast<iconv_t>(-1)) ::iconv_close(handle);
  }
};

TextDecoder::TextDecoder(const TextPage& source, OemCodePage target)
    : kind_(source.IsUtf8()         ? Kind::kUtf8
            : source.IsSingleByte() ? Kind::kSingleByte
                                    : Kind::kIconv),
      target_(CodePage::Oem(target)) {
  if (kind_ == Kind::kUtf8) {
    for (int c = 0; c < 256; ++c) latin_[c] = target_.AnsiOfChar(static_cast<char32_t>(c));
    return;
  }
  iconv_ = std::make_unique<Iconv>();
  iconv_->handle = ::iconv_open(kUtf32, source.name().c_str());
  if (iconv_->handle == reinterpret_cast<iconv_t>(-1)) ThrowUnknownPage(source);
  if (kind_ == Kind::kIconv) return;

  if (const std::optional<OemCodePage> oem = source.AsOem()) {
    // The two OEM pages have their own tables: no need to ask iconv.
    const CodePage& page = CodePage::Oem(*oem);
    for (int b = 0; b < 256; ++b) chars_[b] = page.OemChar(static_cast<unsigned char>(b));
  } else {
    for (int b = 0; b < 256; ++b) {
      char in = static_cast<char>(b);
      char32_t c = kUnreadable;
      char* inp = &in;
      std::size_t inLeft = 1;
      char* outp = reinterpret_cast<char*>(&c);
      std::size_t outLeft = sizeof c;
      ::iconv(iconv_->handle, nullptr, nullptr, nullptr, nullptr);
      if (::iconv(iconv_->handle, &inp, &inLeft, &outp, &outLeft) == static_cast<std::size_t>(-1) ||
          outLeft != 0) {
        c = kUnreadable;
      }
      chars_[b] = c;
    }
  }
  for (int b = 0; b < 256; ++b) ansi_[b] = target_.AnsiOfChar(chars_[b]);
  asciiSame_ = true;
  for (int b = 1; b < 0x80; ++b) asciiSame_ = asciiSame_ && ansi_[b] == b;
  static_assert(std::endian::native == std::endian::little);
  for (int b = 0; b < 256; ++b) {
    std::string bytes;
    AppendUnicode(chars_[b], bytes);
    std::uint32_t packed = static_cast<std::uint32_t>(bytes.size()) << 24;
    for (std::size_t k = 0; k < bytes.size(); ++k) {
      packed |= std::uint32_t{static_cast<unsigned char>(bytes[k])} << (8 * k);
    }
    utf8Of_[b] = packed;
    utf8OrControl_[b] = IsControl(chars_[b]) ? 0 : packed;
  }
  iconv_.reset();  // the table is all a single-byte page needs
}

TextDecoder::~TextDecoder() = default;

void TextDecoder::Put(char32_t c, char32_t next, AnsiString& out,
                      std::vector<char32_t>* spelled) const {
  if (const unsigned char a = target_.AnsiOfChar(c); a != 0) {
    out += static_cast<char>(a);
    return;
  }
  Spell(c, next, out, spelled);
}

void TextDecoder::Spell(char32_t c, char32_t next, AnsiString& out,
                        std::vector<char32_t>* spelled) const {
  // A C1 control is no character to spell: a blank, as the C0 ones become.
  if (c >= 0x80 && c <= 0x9F) {
    out += ' ';
    return;
  }
  Remember(c, spelled);
  const std::optional<std::string_view> spelling = SpellingOf(c);
  if (!spelling) {
    out += '?';
    return;
  }
  const std::size_t start = out.size();
  out += *spelling;
  // A capital spelt in several letters before a small letter: "Zhukov", not "ZHukov".
  if (spelling->size() > 1 && !IsLowerCaseLetter(c) && IsLowerCaseLetter(next)) {
    for (std::size_t i = start + 1; i < out.size(); ++i) {
      if (out[i] >= 'A' && out[i] <= 'Z') out[i] = static_cast<char>(out[i] - 'A' + 'a');
    }
  }
}

void TextDecoder::Decode(const unsigned char* src, std::size_t n, AnsiString& out,
                         std::vector<char32_t>* spelled) const {
  const auto* nul = static_cast<const unsigned char*>(std::memchr(src, 0, n));
  const std::size_t text = nul != nullptr ? static_cast<std::size_t>(nul - src) : n;
  switch (kind_) {
    case Kind::kUtf8:
      DecodeUtf8(src, text, out, spelled);
      break;
    case Kind::kSingleByte:
      DecodeSingleByte(src, text, out, spelled);
      break;
    case Kind::kIconv:
      DecodeIconv(src, text, out, spelled);
      break;
  }
  if (out.size() < text) out.append(text - out.size(), ' ');
  out.append(reinterpret_cast<const char*>(src + text), n - text);
}

void TextDecoder::DecodeText(std::string_view text, AnsiString& out,
                             std::vector<char32_t>* spelled) const {
  const auto* src = reinterpret_cast<const unsigned char*>(text.data());
  out.clear();
  switch (kind_) {
    case Kind::kUtf8:
      DecodeUtf8(src, text.size(), out, spelled);
      break;
    case Kind::kSingleByte:
      DecodeSingleByte(src, text.size(), out, spelled);
      break;
    case Kind::kIconv:
      DecodeIconv(src, text.size(), out, spelled);
      break;
  }
}

// Both loops below write into `out` sized for one byte per source byte,
// which every character takes at most unless it is spelt out; a spelling
// leaves that fast path for the one character and sizes `out` again after it.
// A record loop hands them the same string field after field: it is only
// ever grown, never cleared first, so that its bytes are not zeroed each time.

void TextDecoder::DecodeSingleByte(const unsigned char* src, std::size_t n, AnsiString& out,
                                   std::vector<char32_t>* spelled) const {
  if (out.size() < n) out.resize(n);
  char* dst = out.data();
  std::size_t o = 0;
  std::size_t i = 0;
  while (i < n) {
    if (asciiSame_ && i + 8 <= n) {
      std::uint64_t w;
      std::memcpy(&w, src + i, sizeof w);
      if (!HasUpperHalf(w)) {
        std::memcpy(dst + o, &w, sizeof w);
        o += 8;
        i += 8;
        continue;
      }
    } else if (asciiSame_ && n >= 8 && TailIsAscii(src, n, i)) {
      std::memcpy(dst + o, src + i, n - i);
      o += n - i;
      break;
    }
    const unsigned char a = ansi_[src[i]];
    if (a != 0) {
      dst[o++] = static_cast<char>(a);
      ++i;
      continue;
    }
    out.resize(o);
    Spell(chars_[src[i]], i + 1 < n ? chars_[src[i + 1]] : 0, out, spelled);
    ++i;
    o = out.size();
    out.resize(o + (n - i));
    dst = out.data();
  }
  out.resize(o);
}

void TextDecoder::DecodeUtf8(const unsigned char* src, std::size_t n, AnsiString& out,
                             std::vector<char32_t>* spelled) const {
  const std::string_view text(reinterpret_cast<const char*>(src), n);
  if (out.size() < n) out.resize(n);
  char* dst = out.data();
  std::size_t o = 0;
  std::size_t i = 0;
  while (i < n) {
    if (i + 8 <= n) {
      std::uint64_t w;
      std::memcpy(&w, src + i, sizeof w);
      if (!HasUpperHalf(w)) {
        std::memcpy(dst + o, &w, sizeof w);
        o += 8;
        i += 8;
        continue;
      }
    } else if (n >= 8 && TailIsAscii(src, n, i)) {
      std::memcpy(dst + o, src + i, n - i);
      o += n - i;
      break;
    }
    const unsigned char lead = src[i];
    if (lead < 0x80) {
      dst[o++] = static_cast<char>(lead);
      ++i;
      continue;
    }
    // Latin letters (U+0080-U+00FF, two bytes from 0xC2 or 0xC3) make up
    // nearly all the rest of Western text: one table look-up each.
    if ((lead == 0xC2 || lead == 0xC3) && i + 1 < n && (src[i + 1] & 0xC0) == 0x80) {
      if (const unsigned char a = latin_[((lead & 0x1F) << 6) | (src[i + 1] & 0x3F)]; a != 0) {
        dst[o++] = static_cast<char>(a);
        i += 2;
        continue;
      }
    }
    const char32_t c = utf8::Next(text, i).value_or(kUnreadable);
    if (const unsigned char a = target_.AnsiOfChar(c); a != 0) {
      dst[o++] = static_cast<char>(a);
      continue;
    }
    char32_t next = 0;
    if (i < n) {
      std::size_t j = i;
      next = utf8::Next(text, j).value_or(0);
    }
    out.resize(o);
    Spell(c, next, out, spelled);
    o = out.size();
    out.resize(o + (n - i));
    dst = out.data();
  }
  out.resize(o);
}

void TextDecoder::DecodeIconv(const unsigned char* src, std::size_t n, AnsiString& out,
                              std::vector<char32_t>* spelled) const {
  out.clear();
  std::u32string chars;
  IconvChars(src, n, chars);
  for (std::size_t k = 0; k < chars.size(); ++k) {
    Put(chars[k], k + 1 < chars.size() ? chars[k + 1] : 0, out, spelled);
  }
}

void TextDecoder::IconvChars(const unsigned char* src, std::size_t n, std::u32string& chars) const {
  std::array<char32_t, 64> buffer;
  auto* inp = const_cast<char*>(reinterpret_cast<const char*>(src));
  std::size_t inLeft = n;
  ::iconv(iconv_->handle, nullptr, nullptr, nullptr, nullptr);
  while (inLeft > 0) {
    char* outp = reinterpret_cast<char*>(buffer.data());
    std::size_t outLeft = sizeof buffer;
    const std::size_t done = ::iconv(iconv_->handle, &inp, &inLeft, &outp, &outLeft);
    const int error = done == static_cast<std::size_t>(-1) ? errno : 0;
    chars.append(buffer.data(), (sizeof buffer - outLeft) / sizeof(char32_t));
    if (error == EILSEQ || error == EINVAL) {
      // A byte that starts no character, or a character cut off by the
      // field's end: one unreadable character, and on from the next byte.
      chars += kUnreadable;
      ++inp;
      --inLeft;
      ::iconv(iconv_->handle, nullptr, nullptr, nullptr, nullptr);
    } else if (error != 0 && error != E2BIG) {
      break;
    }
  }
}

namespace {

// Whether any of the eight bytes is below 0x20 or is 0x7F (bytes of the
// upper half are neither).
bool HasControl(std::uint64_t w) {
  constexpr std::uint64_t kOnes = 0x0101010101010101ull;
  const std::uint64_t below = (w - kOnes * 0x20) & ~w & kHighBits;
  const std::uint64_t del = w ^ (kOnes * 0x7F);
  return (below | ((del - kOnes) & ~del & kHighBits)) != 0;
}

bool IsPlainAscii(unsigned char c) { return c >= 0x20 && c < 0x7F; }

// The high bit of each byte of `w` that is no plain ASCII (upper half,
// control or DEL); only the lowest one set is sure, the one asked for.
std::uint64_t NotPlainAscii(std::uint64_t w) {
  constexpr std::uint64_t kOnes = 0x0101010101010101ull;
  const std::uint64_t below = (w - kOnes * 0x20) & ~w;
  const std::uint64_t del = w ^ (kOnes * 0x7F);
  return (w | below | ((del - kOnes) & ~del)) & kHighBits;
}

// How many bytes `text` starts with that are plain ASCII (no control, no
// DEL, nothing of the upper half): eight at a time, the last few in the
// word that ends with the text when it is that long.
std::size_t PlainAsciiPrefix(std::string_view text) {
  const std::size_t n = text.size();
  std::size_t i = 0;
  for (; i + sizeof(std::uint64_t) <= n; i += sizeof(std::uint64_t)) {
    std::uint64_t w;
    std::memcpy(&w, text.data() + i, sizeof w);
    if (const std::uint64_t stops = NotPlainAscii(w); stops != 0) {
      return i + static_cast<std::size_t>(std::countr_zero(stops)) / 8;
    }
  }
  if (i == n) return n;
  if (n < sizeof(std::uint64_t)) {
    while (i < n && IsPlainAscii(static_cast<unsigned char>(text[i]))) ++i;
    return i;
  }
  std::uint64_t w;
  std::memcpy(&w, text.data() + n - sizeof w, sizeof w);
  // The bytes already seen are plain: only those from `i` on can stop.
  const std::uint64_t stops = NotPlainAscii(w) >> (8 * (sizeof w - (n - i)));
  return stops == 0 ? n : i + static_cast<std::size_t>(std::countr_zero(stops)) / 8;
}

// The high bit of the first byte of `w` not passed on as it is: a byte of
// the upper half, or a control when they are blanked.
template <bool kBlankControls>
std::uint64_t ToLookUp(std::uint64_t w) {
  return kBlankControls ? NotPlainAscii(w) : w & kHighBits;
}

// The bytes that start `src` and pass as they are, looked at a word at a
// time: ASCII, and without controls when they are blanked. Most values are
// so from end to end.
template <bool kBlankControls>
std::size_t PlainPrefix(const unsigned char* src, std::size_t n) {
  std::size_t i = 0;
  for (; i + sizeof(std::uint64_t) <= n; i += sizeof(std::uint64_t)) {
    std::uint64_t word;
    std::memcpy(&word, src + i, sizeof word);
    if (HasUpperHalf(word) || (kBlankControls && HasControl(word))) break;
  }
  while (i < n && src[i] < 0x80 && !(kBlankControls && IsControl(src[i]))) ++i;
  return i;
}

}  // namespace

void TextDecoder::DecodeToUtf8(const unsigned char* src, std::size_t n, std::string& out) const {
  ToUtf8<false>(src, n, out);
}

void TextDecoder::DecodeToUtf8WithoutControls(const unsigned char* src, std::size_t n,
                                              std::string& out) const {
  ToUtf8<true>(src, n, out);
}

void TextDecoder::DecodeTrimmedToUtf8WithoutControls(const unsigned char* src, std::size_t n,
                                                     std::string& out) const {
  if (kind_ == Kind::kIconv || (kind_ == Kind::kSingleByte && !asciiSame_)) {
    // A byte 0x20 need not be a blank of its own there: trimmed once decoded.
    ToUtf8<true>(src, n, out);
    TrimBlanksInPlace(out);
    return;
  }
  // A blank decodes to itself and ends a run of controls: the blanks around
  // the text may go before it is decoded, and a field is mostly padding.
  AnsiView text = TrimBlanks(AnsiView(reinterpret_cast<const char*>(src), n));
  if (const void* nul = std::memchr(text.data(), 0, text.size()); nul != nullptr) {
    text = TrimBlanks(
        text.substr(0, static_cast<std::size_t>(static_cast<const char*>(nul) - text.data())));
  }
  PutUtf8<true>(reinterpret_cast<const unsigned char*>(text.data()), text.size(), out, 0);
  // A control at either end has become a blank.
  if (!out.empty() && (out.front() == ' ' || out.back() == ' ')) TrimBlanksInPlace(out);
}

template <bool kBlankControls>
void TextDecoder::ToUtf8(const unsigned char* src, std::size_t n, std::string& out) const {
  const auto* nul = static_cast<const unsigned char*>(std::memchr(src, 0, n));
  const std::size_t text = nul != nullptr ? static_cast<std::size_t>(nul - src) : n;
  if (kind_ != Kind::kIconv) {
    PutUtf8<kBlankControls>(src, text, out, 0);
    return;
  }
  out.clear();
  std::u32string chars;
  IconvChars(src, text, chars);
  for (const char32_t c : chars) AppendUnicode(c, out);
  // A page of several bytes a character may make a U+0000 of bytes that are
  // no 0: the text's end, as for the other paths.
  if (kBlankControls) BlankControlsBeforeNul(out);
}

template <bool kBlankControls>
void TextDecoder::PutUtf8(const unsigned char* src, std::size_t text, std::string& out,
                          std::size_t start) const {
  // Whether the last character written was a control made a blank: the
  // next one joins it.
  bool inRun = false;
  if (kind_ == Kind::kUtf8) {
    out.resize(start);
    out.reserve(out.size() + text);
    const std::string_view view(reinterpret_cast<const char*>(src), text);
    std::size_t i = 0;
    while (i < text) {
      const std::size_t plain = PlainPrefix<kBlankControls>(src + i, text - i);
      out.append(reinterpret_cast<const char*>(src + i), plain);
      i += plain;
      if (plain > 0) inRun = false;
      if (i == text) break;
      const char32_t c = utf8::Next(view, i).value_or(kUnreadable);
      if (kBlankControls && IsControl(c)) {
        if (!inRun) out += ' ';
        inRun = true;
        continue;
      }
      AppendUnicode(c, out);
      inRun = false;
    }
    return;
  }
  // Written in place, then cut to what was written: no append per byte.
  // Each character is copied as four bytes, the fourth overwritten by the
  // next one: room for one more.
  // A record loop decodes each field into the string its value took last
  // time: only the room that string lacks is filled before being written
  // over, not the whole of it for every value.
  // The last bytes of a value may go out as a whole word: room for it.
  const std::size_t room = start + text * 3 + sizeof(std::uint64_t);
  if (out.size() < room) out.resize(room);
  char* to = out.data() + start;
  const auto put = [&](unsigned char b) {
    const std::uint32_t bytes = kBlankControls ? utf8OrControl_[b] : utf8Of_[b];
    if (kBlankControls && bytes == 0) {
      if (!inRun) *to++ = ' ';
      inRun = true;
      return;
    }
    std::memcpy(to, &bytes, sizeof bytes);
    to += bytes >> 24;
    inRun = false;
  };
  std::size_t i = 0;
  if (asciiSame_) {
    // A word at a time: copied whole, which is right up to its first byte
    // to look up; that one is looked up, and the next word starts after it.
    while (i + 8 <= text) {
      std::uint64_t word;
      std::memcpy(&word, src + i, sizeof word);
      std::memcpy(to, &word, sizeof word);
      const std::uint64_t special = ToLookUp<kBlankControls>(word);
      if (special == 0) {
        to += sizeof word;
        i += sizeof word;
        inRun = false;
        continue;
      }
      const auto plain = static_cast<std::size_t>(std::countr_zero(special)) / 8;
      to += plain;
      i += plain;
      if (plain > 0) inRun = false;
      put(src[i++]);
    }
    if constexpr (std::endian::native == std::endian::little) {
      // The last few bytes, in the word that ends with the value: moved down
      // and copied whole when none of them is to look up, as most value ends
      // are, rather than looked up one by one. The bytes before them may make
      // a byte above look special when it is not, never the other way.
      if (text >= sizeof(std::uint64_t) && i < text) {
        const std::size_t unseen = 8 * (sizeof(std::uint64_t) - (text - i));
        std::uint64_t word;
        std::memcpy(&word, src + text - sizeof word, sizeof word);
        if ((ToLookUp<kBlankControls>(word) >> unseen) == 0) {
          word >>= unseen;
          std::memcpy(to, &word, sizeof word);
          to += text - i;
          i = text;
        }
      }
    }
  }
  while (i < text) put(src[i++]);
  out.resize(static_cast<std::size_t>(to - out.data()));
}

bool TextDecoder::SpellAt(std::string_view text, std::size_t i, char32_t c, AnsiString& out,
                          std::size_t& o, std::vector<char32_t>* spelled) const {
  char32_t next = 0;
  if (i < text.size()) {
    std::size_t j = i;
    next = utf8::Next(text, j).value_or(0);
    // What follows a spelling decides its case: a C1 control is no letter.
    if (next >= 0x80 && next <= 0x9F) next = 0x01;
  }
  out.resize(o);
  Spell(c, next, out, spelled);
  const bool wrote = out.size() != o;
  o = out.size();
  out.resize(o + (text.size() - i));
  return wrote;
}

namespace {

// The bytes from `i` to the end of the `n` at `src`, at most eight, in the
// order of memory, 0 past the end; never a byte outside the text, which is
// often a view of a window whose end may be the text's. How many were
// taken is `taken`.
std::uint64_t WordFrom(const unsigned char* src, std::size_t i, std::size_t n, std::size_t& taken) {
  std::uint64_t w = 0;
  const std::size_t left = n - i;
  if (left >= sizeof w) {
    taken = sizeof w;
    std::memcpy(&w, src + i, sizeof w);
    return w;
  }
  taken = left;
  if (n >= sizeof w) {
    // The word that ends with the text, the bytes before `i` shifted out.
    std::memcpy(&w, src + n - sizeof w, sizeof w);
    return w >> (8 * (sizeof w - left));
  }
  return byte_words::LoadShort(src + i, left);
}

}  // namespace

// U+0080-U+00FF at src[i]: the C1 controls (as 0x01, a control of the
// target), then the Latin letters that make up nearly all the rest of
// Western text, one table look-up each; 0 for any other character, or one
// the target page lacks.
unsigned char TextDecoder::LatinAt(const unsigned char* src, std::size_t i, std::size_t n) const {
  const unsigned char lead = src[i];
  if ((lead != 0xC2 && lead != 0xC3) || i + 1 >= n || (src[i + 1] & 0xC0) != 0x80) return 0;
  const unsigned code = ((lead & 0x1Fu) << 6) | (src[i + 1] & 0x3Fu);
  return code < 0xA0 ? 0x01 : latin_[code];
}

bool TextDecoder::DecodeShortUtf8WithoutControls(std::string_view text, AnsiString& out) const {
  const auto* src = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t n = text.size();
  // A word written past the last byte kept is written over or cut off.
  std::array<char, kShortText + sizeof(std::uint64_t)> buffer;
  char* dst = buffer.data();
  std::size_t o = 0;
  std::size_t i = 0;
  bool inRun = false;
  const auto put = [&](unsigned char a) {
    if (IsControl(a)) {
      if (!inRun) dst[o++] = ' ';
      inRun = true;
    } else {
      dst[o++] = static_cast<char>(a);
      inRun = false;
    }
  };
  while (i < n) {
    std::size_t taken = 0;
    const std::uint64_t w = WordFrom(src, i, n, taken);
    std::memcpy(dst + o, &w, sizeof w);
    const std::uint64_t stops = NotPlainAscii(w);
    const std::size_t plain =
        stops == 0 ? taken : std::min(taken, static_cast<std::size_t>(std::countr_zero(stops)) / 8);
    o += plain;
    i += plain;
    if (plain > 0) inRun = false;
    if (i == n || plain == sizeof w) continue;
    const unsigned char lead = src[i];
    if (lead < 0x80) {
      put(lead);
      ++i;
      continue;
    }
    if (const unsigned char a = LatinAt(src, i, n); a != 0) {
      put(a);
      i += 2;
      continue;
    }
    const char32_t c = utf8::Next(text, i).value_or(kUnreadable);
    const unsigned char a = target_.AnsiOfChar(c);
    // A spelling may outgrow the text, and what it says depends on what
    // follows: the longer way takes the whole text again.
    if (a == 0) return false;
    put(a);
  }
  out.assign(dst, o);
  return true;
}

// For UTF-8, DecodeUtf8 with the blanking of BlankControls folded in: the
// values of a vCard or a CSV row are read once, not once to decode and once
// to blank. Most are short: they are decoded into a buffer of the stack, a
// word at a time up to each letter to look up, the last bytes in the word
// that ends the text, and copied once. A longer one, or one with a
// character to spell out, is copied first, and only what follows its plain
// start is decoded, over its own copy, which it never outgrows unless a
// character is spelt out.
void TextDecoder::DecodeTextWithoutControls(std::string_view text, AnsiString& out,
                                            std::vector<char32_t>* spelled) const {
  if (kind_ == Kind::kUtf8 && text.size() <= kShortText &&
      DecodeShortUtf8WithoutControls(text, out)) {
    return;
  }
  DecodeLongTextWithoutControls(text, out, spelled);
}

void TextDecoder::DecodeLongTextWithoutControls(std::string_view text, AnsiString& out,
                                                std::vector<char32_t>* spelled) const {
  if (kind_ != Kind::kUtf8) {
    DecodeText(text, out, spelled);
    BlankControls(out);
    return;
  }
  out.assign(text);
  const std::size_t plain = PlainAsciiPrefix(text);
  if (plain < text.size()) DecodeUtf8WithoutControlsFrom(text, plain, out, spelled);
}

void TextDecoder::DecodeUtf8WithoutControlsFrom(std::string_view text, std::size_t from,
                                                AnsiString& out,
                                                std::vector<char32_t>* spelled) const {
  const auto* src = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t n = text.size();
  char* dst = out.data();
  std::size_t o = from;
  std::size_t i = from;
  // Whether the last byte written is the blank of a control: the next one
  // joins it.
  bool inRun = false;
  const auto put = [&](unsigned char a) {
    if (IsControl(a)) {
      if (!inRun) dst[o++] = ' ';
      inRun = true;
    } else {
      dst[o++] = static_cast<char>(a);
      inRun = false;
    }
  };
  while (i < n) {
    // The ASCII between two letters: a word copied whole (`out` holds at
    // least what is left of the text after `o`), kept up to its first byte
    // that is no plain ASCII.
    std::size_t plain = 0;
    if (n - i >= sizeof(std::uint64_t)) {
      std::uint64_t w;
      std::memcpy(&w, src + i, sizeof w);
      const std::uint64_t stops = NotPlainAscii(w);
      plain = stops == 0 ? sizeof w : static_cast<std::size_t>(std::countr_zero(stops)) / 8;
      std::memcpy(dst + o, &w, sizeof w);
    } else {
      while (i + plain < n && IsPlainAscii(src[i + plain])) {
        dst[o + plain] = static_cast<char>(src[i + plain]);
        ++plain;
      }
    }
    o += plain;
    i += plain;
    if (plain > 0) inRun = false;
    if (i == n || plain == sizeof(std::uint64_t)) continue;
    const unsigned char lead = src[i];
    if (lead < 0x80) {
      put(lead);
      ++i;
      continue;
    }
    if (const unsigned char a = LatinAt(src, i, n); a != 0) {
      put(a);
      i += 2;
      continue;
    }
    const char32_t c = utf8::Next(text, i).value_or(kUnreadable);
    if (const unsigned char a = target_.AnsiOfChar(c); a != 0) {
      put(a);
      continue;
    }
    // A spelling is letters: it ends a run of controls, unless it is empty.
    if (SpellAt(text, i, c, out, o, spelled)) inRun = false;
    dst = out.data();
  }
  out.resize(o);
}

}  // namespace morvil
