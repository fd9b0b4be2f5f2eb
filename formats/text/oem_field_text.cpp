// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#include "formats/text/oem_field_text.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "formats/text/byte_words.h"

namespace morvil {

namespace {

using namespace byte_words;

// The high bit of each byte below 0x20 or equal to 0x7F, and perhaps of
// some bytes after the first such (borrows): set somewhere if any is one.
constexpr std::uint64_t Controls(std::uint64_t w) {
  return ((w - kLowBits * 0x20) & ~w & kHighBits) | BytesEqual(w, 0x7F);
}

// The longest field of a phonebook record (the notes), and its most bytes as
// UTF-8, three for each and room for a last word stored whole.
constexpr std::size_t kFieldBytes = 64;
constexpr std::size_t kMostBytes = 3 * kFieldBytes + 8;

// `n` bytes of the page as UTF-8 into `to`, which has room for 3 * n + 8
// bytes; how many bytes that made. Each word is stored whole and kept up to
// its first upper-half byte: a run of ASCII costs one step, and each other
// byte one look-up.
std::size_t Converted(const CodePage& page, const unsigned char* src, std::size_t n, char* to) {
  char* const start = to;
  std::size_t i = 0;
  while (i < n) {
    // The last bytes, fewer than a word, as one word too: the bytes past
    // them read as 0, which is no upper-half byte.
    const std::size_t take = std::min<std::size_t>(8, n - i);
    const std::uint64_t w = take == 8 ? Load(src + i) : LoadShort(src + i, take);
    std::memcpy(to, &w, sizeof w);
    const std::uint64_t upper = w & kHighBits;
    if (upper == 0) {
      to += take;
      i += take;
      continue;
    }
    const std::size_t ascii = FirstMarked(upper);
    to += ascii;
    i += ascii;
    const CodePage::Utf8Bytes& bytes = page.Utf8OfUpperOem(src[i++]);
    std::memcpy(to, bytes.data(), bytes.size());
    to += bytes[3];
  }
  return static_cast<std::size_t>(to - start);
}

// The bytes equal to either mark, in a word: none when both are 0, which
// no byte of a text is once its end is blanked.
std::uint64_t Marked(std::uint64_t w, OemFieldMarks marks) {
  return BytesEqual(w, static_cast<unsigned char>(marks.first)) |
         BytesEqual(w, static_cast<unsigned char>(marks.second));
}

template <bool kMarks>
bool AppendField(const CodePage& page, std::string_view field, std::string& out,
                 OemFieldMarks marks, bool& holdsMark) {
  const auto* p = reinterpret_cast<const unsigned char*>(field.data());
  const std::size_t n = field.size();
  // Where the text ends, and whether it holds a control, an upper-half byte
  // or a mark, from one look at each word; the word holding the first byte 0
  // is looked at with that byte and those after it taken as blanks, which
  // are none of them.
  std::uint64_t controls = 0;
  std::uint64_t upper = 0;
  std::uint64_t marked = 0;
  std::size_t end = 0;
  bool ended = false;
  const auto look = [&](std::uint64_t w) {
    controls |= Controls(w);
    upper |= w & kHighBits;
    if constexpr (kMarks) marked |= Marked(w, marks);
  };
  const auto lastWord = [&](std::uint64_t w, std::size_t at) {
    const std::size_t length = FirstMarked(ZeroBytes(w));
    const std::uint64_t kept = (std::uint64_t{1} << (8 * length)) - 1;
    look((w & kept) | (kBlanks & ~kept));
    end = at + length;
    ended = true;
  };
  std::size_t i = 0;
  // Sixteen bytes a step while they last: a field's text ends in the first
  // or second piece, mostly.
  for (; i + 16 <= n; i += 16) {
    const Bytes16 v = Load16(p + i);
    const Lanes up = Lanes::Of(v >= 0x80);
    Lanes mark;
    if constexpr (kMarks) {
      mark = Lanes::Of((v == static_cast<unsigned char>(marks.first)) |
                       (v == static_cast<unsigned char>(marks.second)));
    }
    const Lanes stops = Lanes::Of((v < 0x20) | (v == 0x7F));
    std::size_t length = 16;
    if (stops.Any()) {
      // The byte 0 that ends the text is one of them: any before it is a
      // control of the text.
      length = Lanes::Of(v == 0).First();
      if (stops.First() < length) return false;
    }
    upper |= static_cast<std::uint64_t>(up.First() < length);
    if constexpr (kMarks) marked |= static_cast<std::uint64_t>(mark.First() < length);
    end = i + length;
    if (length < 16) {
      ended = true;
      break;
    }
  }
  for (; !ended && i + 8 <= n; i += 8) {
    const std::uint64_t w = Load(p + i);
    if (ZeroBytes(w) != 0) {
      lastWord(w, i);
      break;
    }
    look(w);
    end = i + 8;
  }
  if (!ended && i < n) {
    if (n >= 8) {
      // The last bytes as the low end of the word that ends with the field:
      // the bytes shifted in are 0, and end the text there at the latest.
      lastWord(Load(p + n - 8) >> (8 * (8 - (n - i))), i);
    } else {
      // The same for a field shorter than a word.
      lastWord(LoadShort(p, n), 0);
    }
  }
  if (controls != 0) return false;
  holdsMark = marked != 0;
  std::size_t last = end;
  while (last > 0 && p[last - 1] == ' ') --last;
  std::size_t first = 0;
  while (first < last && p[first] == ' ') ++first;
  if (upper == 0) {
    out.append(field.data() + first, last - first);
    return true;
  }
  // Through room on the stack, a field at a time: no byte of it is
  // written twice.
  char utf8[kMostBytes];
  for (std::size_t k = first; k < last; k += kFieldBytes) {
    out.append(utf8, Converted(page, p + k, std::min(kFieldBytes, last - k), utf8));
  }
  return true;
}

}  // namespace

bool AppendOemFieldAsUtf8(const CodePage& page, std::string_view field, std::string& out) {
  bool unused = false;
  return AppendField<false>(page, field, out, {}, unused);
}

bool AppendOemFieldAsUtf8(const CodePage& page, std::string_view field, std::string& out,
                          OemFieldMarks marks, bool& holdsMark) {
  return AppendField<true>(page, field, out, marks, holdsMark);
}

}  // namespace morvil
