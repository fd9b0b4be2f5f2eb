// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
// The word-at-a-time scans over values, against the plain byte loops they
// stand for: every byte at every place of texts around a word's length.

#include <gtest/gtest.h>

#include <string>

#include "formats/text/ansi_text.h"
#include "formats/text/printable_ascii.h"

namespace morvil {
namespace {

bool PrintableOneByOne(std::string_view text) {
  for (const char c : text) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x20 || b >= 0x7F) return false;
  }
  return true;
}

AnsiView TrimmedOneByOne(AnsiView text) {
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  return text;
}

// The text sits inside a larger buffer, so that a scan reading outside it
// would see other bytes: 'x' before, a byte 0x80 after.
TEST(AsciiScansTest, PrintableAsciiIsEveryByteBetweenBlankAndTilde) {
  for (std::size_t n = 0; n <= 25; ++n) {
    for (std::size_t at = 0; at < std::max<std::size_t>(n, 1); ++at) {
      for (int b = 0; b < 256; ++b) {
        std::string buffer = "xxxxxxxx" + std::string(n, 'a') + "\x80\x80\x80\x80\x80\x80\x80\x80";
        if (n > 0) buffer[8 + at] = static_cast<char>(b);
        const std::string_view text(buffer.data() + 8, n);
        ASSERT_EQ(IsPrintableAscii(text), PrintableOneByOne(text))
            << n << " bytes, byte " << b << " at " << at;
      }
    }
  }
}

// Every pattern of blanks and letters up to 14 bytes, inside a buffer of
// blanks: the blanks before and after the text are not its own.
TEST(AsciiScansTest, TrimBlanksLeavesWhatTheBlanksAtEitherEndFrame) {
  AnsiString kept;
  for (std::size_t n = 0; n <= 14; ++n) {
    for (unsigned pattern = 0; pattern < (1u << n); ++pattern) {
      std::string buffer(n + 16, ' ');
      for (std::size_t i = 0; i < n; ++i) {
        if ((pattern >> i & 1) != 0) buffer[8 + i] = static_cast<char>('a' + i);
      }
      const AnsiView text(buffer.data() + 8, n);
      const AnsiView want = TrimmedOneByOne(text);
      ASSERT_EQ(TrimBlanks(text), want) << n << " bytes, pattern " << pattern;
      ASSERT_EQ(TrimBlanks(text).data(), want.data()) << n << " bytes, pattern " << pattern;
      kept.assign(text);
      TrimBlanksInPlace(kept);
      ASSERT_EQ(kept, want) << n << " bytes, pattern " << pattern;
    }
  }
}

}  // namespace
}  // namespace morvil
