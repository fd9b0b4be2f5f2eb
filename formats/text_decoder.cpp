// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#include "formats/text_decoder.h"

#include <errno.h>
#include <iconv.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <optional>
#include <string_view>

#include "formats/runtime_error.h"
#include "formats/spelling.h"
#include "formats/utf8.h"

namespace morvil {

namespace {

// Turns the bytes of a field from a source page into the ANSI bytes of a target page. The
// constructor picks one of three ways: UTF-8 is decoded directly, a single-byte page is worked out
// once into 256-entry tables, and a multi-byte page keeps an iconv handle open. Decode converts
// the text before the first NUL and keeps the bytes from there on as they are. Characters the
// target lacks go through Put, which spells them out and notes them for the caller. The iconv
// handle carries state between calls, so it is reset before each new text.
constexpr char32_t kUnreadable = 0xFFFD;
constexpr std::uint64_t kHighBits = 0x8080808080808080ull;
constexpr std::uint64_t kLowBits = 0x0101010101010101ull;

bool HasUpperHalf(std::uint64_t w) { return (w & kHighBits) != 0; }
// Taking 1 from a zero byte borrows into its top bit, and `~w` drops the bytes whose top bit was
// set already. 0x00 becomes 0xFF and is seen; 0x01 becomes 0x00 and is not.
bool HasZero(std::uint64_t w) { return ((w - kLowBits) & ~w & kHighBits) != 0; }

// UTF-32 in the machine's own byte order, as iconv names it.
constexpr const char* kUtf32 = std::endian::native == std::endian::little ? "UTF-32LE" : "UTF-32BE";

[[noreturn]] void ThrowUnknownPage(const TextPage& page) {
  ThrowRefusal("La page de code " + page.name() + " n'est pas disponible sur ce système.");
}

// Keeps each character once, in order of first appearance; a null list means the caller does not
// want them.
void Remember(char32_t c, std::vector<char32_t>* spelled) {
  if (spelled != nullptr && std::find(spelled->begin(), spelled->end(), c) == spelled->end()) {
    spelled->push_back(c);
  }
}

}  // namespace

// Owns the handle. The value -1 is what iconv_open returns on failure, so a failed open is never
// passed to iconv_close.
struct TextDecoder::Iconv {
  iconv_t handle = reinterpret_cast<iconv_t>(-1);
  ~Iconv() {
    if (handle != reinterpret_cast<iconv_t>(-1)) ::iconv_close(handle);
  }
};

// Throws when iconv does not know the page, and the unique_ptr then cleans up the Iconv already
// made.
TextDecoder::TextDecoder(const TextPage& source, OemCodePage target)
    : kind_(source.IsUtf8()         ? Kind::kUtf8
            : source.IsSingleByte() ? Kind::kSingleByte
                                    : Kind::kIconv),
      target_(CodePage::Oem(target)) {
  if (kind_ == Kind::kUtf8) return;
  iconv_ = std::make_unique<Iconv>();
  iconv_->handle = ::iconv_open(kUtf32, source.name().c_str());
  if (iconv_->handle == reinterpret_cast<iconv_t>(-1)) ThrowUnknownPage(source);
  // A multi-byte page has no table of single bytes; DecodeIconv needs the handle left open.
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
      // One byte must give exactly one four-byte character. An error or unfilled output marks the
      // byte as unreadable.
      if (::iconv(iconv_->handle, &inp, &inLeft, &outp, &outLeft) == static_cast<std::size_t>(-1) ||
          outLeft != 0) {
        c = kUnreadable;
      }
      chars_[b] = c;
    }
  }
  // 0 in ansi_ means that the target has no byte for the character, and sends it to Put.
  for (int b = 0; b < 256; ++b) ansi_[b] = target_.AnsiOfChar(chars_[b]);
  asciiSame_ = true;
  // Starts at 1 because 0 is the mark for a missing character. A single difference turns off the
  // eight-byte copy in DecodeSingleByte.
  for (int b = 1; b < 0x80; ++b) asciiSame_ = asciiSame_ && ansi_[b] == b;
  iconv_.reset();  // the table is all a single-byte page needs
}

// Defined here, where Iconv is a complete type, as the unique_ptr needs to delete it.
TextDecoder::~TextDecoder() = default;

// `next` is the character that follows, or 0 when there is none; it only affects the case of a
// spelling.
void TextDecoder::Put(char32_t c, char32_t next, AnsiString& out,
                      std::vector<char32_t>* spelled) const {
  if (const unsigned char a = target_.AnsiOfChar(c); a != 0) {
    out += static_cast<char>(a);
    return;
  }
  // Noted before the spelling is looked up, so a character that ends as '?' is reported too.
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
    // Starts after the first letter, which stays a capital, and leaves the earlier output alone.
    for (std::size_t i = start + 1; i < out.size(); ++i) {
      if (out[i] >= 'A' && out[i] <= 'Z') out[i] = static_cast<char>(out[i] - 'A' + 'a');
    }
  }
}

// Replaces `out`. In a field of 10 bytes with a NUL at offset 3, three bytes are decoded and the
// other seven copied raw.
void TextDecoder::Decode(const unsigned char* src, std::size_t n, AnsiString& out,
                         std::vector<char32_t>* spelled) const {
  out.clear();
  out.reserve(n);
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
  // Blanks make up for text that shrank, so the NUL and what follows keep their offsets: a
  // two-byte UTF-8 letter that becomes one byte adds one blank. Text that grew is not cut, and
  // `out` may then exceed `n`.
  if (out.size() < text) out.append(text - out.size(), ' ');
  out.append(reinterpret_cast<const char*>(src + text), n - text);
}

// At the top of the loop, the room left in `out` after `o` equals the input left after `i`. The
// direct writes rely on it to stay in bounds.
void TextDecoder::DecodeSingleByte(const unsigned char* src, std::size_t n, AnsiString& out,
                                   std::vector<char32_t>* spelled) const {
  out.resize(n);
  std::size_t o = 0;
  for (std::size_t i = 0; i < n; ++i) {
    // Plain ASCII, the most of any text, eight bytes at a time.
    if (asciiSame_ && i + 8 <= n) {
      std::uint64_t w;
      std::memcpy(&w, src + i, sizeof w);
      if (!HasUpperHalf(w)) {
        std::memcpy(out.data() + o, &w, sizeof w);
        o += 8;
        // The loop's own increment adds the eighth.
        i += 7;
        continue;
      }
    }
    const unsigned char a = ansi_[src[i]];
    if (a != 0) {
      out[o++] = static_cast<char>(a);
      continue;
    }
    // Spelt out: the text grows or shrinks from here on.
    out.resize(o);
    // Put appends at the end of `out`, hence the cut to `o` before it and the new room for the
    // remaining input after it.
    Put(chars_[src[i]], i + 1 < n ? chars_[src[i + 1]] : 0, out, spelled);
    o = out.size();
    out.resize(o + (n - i - 1));
  }
  out.resize(o);
}

void TextDecoder::DecodeUtf8(const unsigned char* src, std::size_t n, AnsiString& out,
                             std::vector<char32_t>* spelled) const {
  const std::string_view text(reinterpret_cast<const char*>(src), n);
  std::size_t i = 0;
  while (i < n) {
    if (i + 8 <= n) {
      std::uint64_t w;
      std::memcpy(&w, src + i, sizeof w);
      if (!HasUpperHalf(w) && !HasZero(w)) {
        out.append(reinterpret_cast<const char*>(src + i), 8);
        i += 8;
        continue;
      }
    }
    if (src[i] < 0x80) {
      out += static_cast<char>(src[i++]);
      continue;
    }
    // Next moves on by one byte over a malformed sequence, so decoding resumes at the byte after
    // it.
    const char32_t c = utf8::Next(text, i).value_or(kUnreadable);
    if (const unsigned char a = target_.AnsiOfChar(c); a != 0) {
      out += static_cast<char>(a);
      continue;
    }
    // Spelt out: the next character decides between "Zh" and "ZH".
    char32_t next = 0;
    if (i < n) {
      // Looks ahead on a copy, so that the next character is still decoded in its own turn.
      std::size_t j = i;
      next = utf8::Next(text, j).value_or(0);
    }
    Put(c, next, out, spelled);
  }
}

// Collects all characters first, because Put needs to see the one that follows.
void TextDecoder::DecodeIconv(const unsigned char* src, std::size_t n, AnsiString& out,
                              std::vector<char32_t>* spelled) const {
  std::u32string chars;
  std::array<char32_t, 64> buffer;
  auto* inp = const_cast<char*>(reinterpret_cast<const char*>(src));
  std::size_t inLeft = n;
  ::iconv(iconv_->handle, nullptr, nullptr, nullptr, nullptr);
  while (inLeft > 0) {
    char* outp = reinterpret_cast<char*>(buffer.data());
    std::size_t outLeft = sizeof buffer;
    const std::size_t done = ::iconv(iconv_->handle, &inp, &inLeft, &outp, &outLeft);
    // errno is read at once, before another call can change it.
    const int error = done == static_cast<std::size_t>(-1) ? errno : 0;
    // iconv may have written characters before it stopped, so they are kept even on an error. A
    // full buffer gives E2BIG and the loop simply goes on.
    chars.append(buffer.data(), (sizeof buffer - outLeft) / sizeof(char32_t));
    if (error == EILSEQ || error == EINVAL) {
      // A byte that starts no character, or a character cut off by the
      // field's end: one unreadable character, and on from the next byte.
      chars += kUnreadable;
      ++inp;
      --inLeft;
      ::iconv(iconv_->handle, nullptr, nullptr, nullptr, nullptr);
    } else if (error != 0 && error != E2BIG) {
      // After other errors the input might not advance, and going on could loop forever. The
      // characters converted so far are kept.
      break;
    }
  }
  for (std::size_t k = 0; k < chars.size(); ++k) {
    Put(chars[k], k + 1 < chars.size() ? chars[k + 1] : 0, out, spelled);
  }
}

}  // namespace morvil
