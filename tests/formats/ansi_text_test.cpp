// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#include "formats/text/ansi_text.h"

#include <gtest/gtest.h>

#include <string>

namespace morvil {
namespace {

// The trim spelt out one byte at a time, with nothing clever in it.
AnsiView PlainTrim(AnsiView text) {
  std::size_t first = 0;
  std::size_t last = text.size();
  while (first < last && text[first] == ' ') ++first;
  while (last > first && text[last - 1] == ' ') --last;
  return text.substr(first, last - first);
}

// TrimBlanks reads words: every length around and past a word, with the
// text's other bytes at every place (first, last, alone, at a word's edge),
// gives what the byte-by-byte trim gives, as a view of the same bytes.
TEST(TrimBlanksTest, AgreesWithThePlainTrimForEveryPlaceOfEveryLength) {
  // Bytes a word compare could take for a blank, or miss: NUL, the bytes
  // around 0x20, 0xA0 (0x20 with the top bit) and 0xFF.
  const char others[] = {'\0', '\x1F', '!', 'x', '\xA0', '\xFF'};
  for (std::size_t size = 0; size <= 40; ++size) {
    for (std::size_t at = 0; at < size; ++at) {
      for (std::size_t span = 1; at + span <= size; span += 3) {
        for (const char other : others) {
          std::string text(size, ' ');
          text.replace(at, span, span, other);
          // A blank inside the run: kept, being between other bytes.
          if (span >= 3) text[at + 1] = ' ';
          const AnsiView trimmed = TrimBlanks(text);
          const AnsiView plain = PlainTrim(text);
          ASSERT_EQ(trimmed.data(), plain.data())
              << "size " << size << ", at " << at << ", span " << span;
          ASSERT_EQ(trimmed.size(), plain.size())
              << "size " << size << ", at " << at << ", span " << span;
        }
      }
    }
    const std::string blanks(size, ' ');
    EXPECT_TRUE(TrimBlanks(blanks).empty()) << size << " blanks";
  }
}

}  // namespace
}  // namespace morvil
