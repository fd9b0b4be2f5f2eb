// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#include "formats/text/codepage.h"

#include <gtest/gtest.h>
#include <iconv.h>
#include <locale.h>
#include <wctype.h>

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "formats/text/utf8.h"

namespace morvil {
namespace {

// The character of every byte of a code page according to glibc, empty where
// glibc says the byte is undefined. glibc is an independent source for the
// standard mapping tables that ours were generated from.
std::array<std::optional<char32_t>, 256> IconvCharacters(const char* charset) {
  std::array<std::optional<char32_t>, 256> out{};
  iconv_t cd = iconv_open("UTF-32LE", charset);
  if (cd == reinterpret_cast<iconv_t>(-1)) {
    ADD_FAILURE() << "iconv does not know " << charset;
    return out;
  }
  for (int b = 0; b < 256; ++b) {
    char in = static_cast<char>(b);
    unsigned char utf32[8] = {};
    char* inPtr = &in;
    char* outPtr = reinterpret_cast<char*>(utf32);
    std::size_t inLeft = 1;
    std::size_t outLeft = sizeof utf32;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) != static_cast<std::size_t>(-1) &&
        outLeft == 4) {
      out[b] = static_cast<char32_t>(utf32[0] | utf32[1] << 8 | utf32[2] << 16 | utf32[3] << 24);
    }
  }
  iconv_close(cd);
  return out;
}

struct PageCase {
  OemCodePage page;
  const char* iconvName;
  int sharedUpper;  // upper bytes whose character both code pages hold
};

class CodePageTables : public ::testing::TestWithParam<PageCase> {};

TEST_P(CodePageTables, AreExactInversesOverEveryByte) {
  const CodePage& cp = CodePage::Oem(GetParam().page);
  for (int b = 0; b < 256; ++b) {
    const auto c = static_cast<unsigned char>(b);
    EXPECT_EQ(cp.AnsiToOemChar(cp.OemToAnsiChar(c)), c) << b;
    EXPECT_EQ(cp.OemToAnsiChar(cp.AnsiToOemChar(c)), c) << b;
    if (b < 0x80) {
      EXPECT_EQ(cp.OemToAnsiChar(c), c) << b;
    }
  }
}

TEST_P(CodePageTables, SharedCharactersAgreeWithIconvAndTheRestPairInOrder) {
  const CodePage& cp = CodePage::Oem(GetParam().page);
  const auto oem = IconvCharacters(GetParam().iconvName);
  const auto ansi = IconvCharacters("WINDOWS-1252");

  int shared = 0;
  std::vector<int> oemLeft;
  std::vector<int> ansiLeft;
  for (int o = 0x80; o < 0x100; ++o) {
    ASSERT_TRUE(oem[o].has_value()) << "OEM byte " << o;
    const auto match = std::find(ansi.begin() + 0x80, ansi.end(), oem[o]);
    if (match == ansi.end()) {
      oemLeft.push_back(o);
      continue;
    }
    ++shared;
    EXPECT_EQ(cp.OemToAnsiChar(static_cast<unsigned char>(o)), match - ansi.begin())
        << "OEM byte " << o;
  }
  for (int a = 0x80; a < 0x100; ++a) {
    if (!ansi[a] || std::find(oem.begin() + 0x80, oem.end(), ansi[a]) == oem.end()) {
      ansiLeft.push_back(a);
    }
  }
  EXPECT_EQ(shared, GetParam().sharedUpper);
  ASSERT_EQ(oemLeft.size(), ansiLeft.size());
  for (std::size_t i = 0; i < oemLeft.size(); ++i) {
    EXPECT_EQ(cp.OemToAnsiChar(static_cast<unsigned char>(oemLeft[i])), ansiLeft[i])
        << "leftover OEM byte " << oemLeft[i];
  }
}

INSTANTIATE_TEST_SUITE_P(Oem, CodePageTables,
                         ::testing::Values(PageCase{OemCodePage::kCp850, "CP850", 97},
                                           PageCase{OemCodePage::kCp437, "CP437", 54}),
                         [](const auto& info) { return std::string(info.param.iconvName); });

TEST(CodePageTest, TheConversionsStopWhereTheirCallersExpect) {
  const CodePage& cp = CodePage::Oem(OemCodePage::kCp850);
  // "été" in CP850, a NUL, then one more OEM é.
  const unsigned char oem[] = {0x82, 't', 0x82, 0x00, 0x82};

  unsigned char whole[5];
  cp.OemToAnsiBuff(oem, whole, sizeof whole);
  EXPECT_EQ(std::string(whole, whole + 5), std::string("\xE9t\xE9\0\xE9", 5));

  unsigned char text[5];
  std::copy(std::begin(oem), std::end(oem), text);
  cp.OemToAnsi(text, sizeof text);
  EXPECT_EQ(std::string(text, text + 5), std::string("\xE9t\xE9\0\x82", 5));

  EXPECT_EQ(cp.AnsiToOem(std::string("\xC9t\xE9\0\xFF", 5)), std::string("\x90t\x82\0\x98", 5));
  // Box drawing has no ANSI character; it still comes back as itself.
  EXPECT_EQ(cp.AnsiToOemChar(cp.OemToAnsiChar(0xC9)), 0xC9);
  EXPECT_EQ(CodePage::Oem(OemCodePage::kCp437).AnsiToOem("\xE9"), "\x82");
}

// The buffer conversions go eight bytes at a time where they can: every
// length, every place of the first NUL and of an upper byte, across and
// inside those words, must give what one byte at a time gives.
TEST(CodePageTest, BufferConversionsAgreeWithTheTableAtEveryLengthAndPlace) {
  const CodePage& cp = CodePage::Oem(OemCodePage::kCp850);
  struct Case {
    const char* name;
    std::size_t upperAt;  // where 0x82 (OEM é) stands, or past the end
    std::size_t nulAt;    // where the first NUL stands, or past the end
  };
  const Case cases[] = {
      {"plain text", 99, 99},
      {"NUL first", 99, 0},
      {"NUL ends the first word", 99, 7},
      {"NUL starts the second word", 99, 8},
      {"NUL in the tail", 99, 17},
      {"upper byte first", 0, 99},
      {"upper byte ends a word", 7, 99},
      {"upper byte in the tail", 18, 99},
      {"upper byte then NUL in one word", 9, 12},
      {"NUL then upper byte", 14, 3},
  };
  for (const Case& c : cases) {
    for (std::size_t length = 0; length <= 21; ++length) {
      std::vector<unsigned char> oem(length);
      for (std::size_t i = 0; i < length; ++i) oem[i] = static_cast<unsigned char>('a' + i);
      if (c.upperAt < length) oem[c.upperAt] = 0x82;
      if (c.nulAt < length) oem[c.nulAt] = 0;
      const std::size_t textLength = std::min(c.nulAt, length);

      std::vector<unsigned char> ansi(length + 1, '#');
      EXPECT_EQ(cp.OemToAnsiUpToNul(oem.data(), ansi.data(), length), textLength)
          << c.name << ", length " << length;
      for (std::size_t i = 0; i < textLength; ++i) {
        EXPECT_EQ(ansi[i], cp.OemToAnsiChar(oem[i])) << c.name << ", byte " << i;
      }
      EXPECT_EQ(ansi[textLength], '#') << c.name << ": nothing written past the text";

      std::vector<unsigned char> whole(length);
      cp.OemToAnsiBuff(oem.data(), whole.data(), length);
      std::vector<unsigned char> back(length);
      cp.AnsiToOem(whole.data(), back.data(), length);
      EXPECT_EQ(back, oem) << c.name << ", length " << length;
      for (std::size_t i = 0; i < length; ++i) {
        EXPECT_EQ(whole[i], cp.OemToAnsiChar(oem[i])) << c.name << ", byte " << i;
      }
    }
  }
}

// The conversion that notes controls sees one at every place of the text,
// in a word, across words or in the tail, and none past the first NUL; it
// converts as the plain one does.
TEST(CodePageTest, ControlsAreNotedWhereverTheyStandBeforeTheNul) {
  const CodePage& cp = CodePage::Oem(OemCodePage::kCp850);
  for (const unsigned char control : {0x01, 0x0A, 0x1F, 0x7F}) {
    for (std::size_t length = 1; length <= 21; ++length) {
      for (const std::size_t nulAt : {std::size_t{99}, std::size_t{5}, std::size_t{9}}) {
        for (std::size_t at = 0; at < length; ++at) {
          std::vector<unsigned char> oem(length, 'a');
          oem[length / 2] = 0x82;
          oem[at] = control;
          if (nulAt < length && nulAt != at) oem[nulAt] = 0;
          std::vector<unsigned char> plain(length, '#');
          std::vector<unsigned char> noted(length, '#');
          bool seen = false;
          const std::size_t converted = cp.OemToAnsiUpToNul(oem.data(), noted.data(), length, seen);
          EXPECT_EQ(converted, cp.OemToAnsiUpToNul(oem.data(), plain.data(), length));
          EXPECT_EQ(noted, plain);
          EXPECT_EQ(seen, at < converted)
              << int(control) << " at " << at << " of " << length << ", NUL at " << nulAt;
        }
      }
    }
  }
}

TEST(AnsiUpperTest, FollowsUnicodeWhereWindows1252HasTheCapital) {
  locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
  if (utf8 == static_cast<locale_t>(0)) GTEST_SKIP() << "no C.UTF-8 locale";
  const auto ansi = IconvCharacters("WINDOWS-1252");
  for (int b = 0; b < 256; ++b) {
    unsigned char expected = static_cast<unsigned char>(b);
    if (ansi[b]) {
      const auto upper = static_cast<char32_t>(towupper_l(static_cast<wint_t>(*ansi[b]), utf8));
      const auto it = std::find(ansi.begin(), ansi.end(), upper);
      if (it != ansi.end()) expected = static_cast<unsigned char>(it - ansi.begin());
    }
    EXPECT_EQ(AnsiUpperChar(static_cast<unsigned char>(b)), expected) << b;
  }
  freelocale(utf8);
  // ß and µ have no capital in the code page; ÷ is not a letter.
  EXPECT_EQ(AnsiUpper("rue d'\xE9t\xE9 \xDF\xB5\xF7 \x9A\x9C\x9E\xFF"),
            "RUE D'\xC9T\xC9 \xDF\xB5\xF7 \x8A\x8C\x8E\x9F");
}

TEST(Utf8Test, EveryAnsiByteSurvivesTheRoundTrip) {
  std::string all;
  for (int b = 1; b < 256; ++b) all += static_cast<char>(b);
  EXPECT_EQ(Utf8ToAnsi(AnsiToUtf8(all)), all);
  EXPECT_EQ(AnsiToUtf8("Soci\xE9t\xE9 \x80"), "Société €");
  EXPECT_EQ(AnsiToUtf8("\x81"), "\xC2\x81");
}

// The conversions to UTF-8 pass ASCII eight bytes at a time and look the
// other bytes up: every byte, at every place of a word, appended after what
// `out` holds, gives its own character and leaves the rest alone.
TEST(Utf8Test, EveryByteAtEveryPlaceGivesItsCharacter) {
  const auto encoded = [](char32_t c) {
    std::string bytes;
    utf8::Append(c, bytes);
    return bytes;
  };
  for (int b = 0; b < 256; ++b) {
    for (std::size_t at = 0; at < 17; ++at) {
      std::string text(17, 'a');
      text[at] = static_cast<char>(b);
      const auto expected = [&](char32_t c) {
        return "kept" + std::string(at, 'a') + encoded(c) + std::string(16 - at, 'a');
      };
      std::string ansi = "kept";
      AppendAnsiAsUtf8(text, ansi);
      EXPECT_EQ(ansi, expected(AnsiChar(static_cast<unsigned char>(b)))) << b << " at " << at;
      for (const OemCodePage oem : {OemCodePage::kCp850, OemCodePage::kCp437}) {
        const CodePage& page = CodePage::Oem(oem);
        std::string out = "kept";
        page.AppendAsUtf8(text, out);
        EXPECT_EQ(out, expected(page.OemChar(page.AnsiToOemChar(static_cast<unsigned char>(b)))))
            << b << " at " << at;
      }
    }
  }
}

TEST(Utf8Test, WhatWindows1252CannotHoldBecomesAQuestionMark) {
  struct Row {
    const char* name;
    std::string utf8;
    std::string ansi;
  };
  const Row rows[] = {
      {"accents and euro", "Hélène 10 €", "H\xE9l\xE8ne 10 \x80"},
      {"character outside the page", "Ville \xC4\xB1 \xE4\xB8\xAD", "Ville ? ?"},
      {"C1 control that 1252 defines otherwise", "\xC2\x80", "?"},
      {"lone lead byte", "a\xC3", "a?"},
      {"lead byte before ASCII", "\xC3(b", "?(b"},
      {"overlong form", "\xC0\xAF", "??"},
      {"surrogate", "\xED\xA0\x80", "???"},
      {"four-byte character", "\xF0\x9F\x98\x80!", "?!"},
  };
  for (const Row& row : rows) EXPECT_EQ(Utf8ToAnsi(row.utf8), row.ansi) << row.name;
}

}  // namespace
}  // namespace morvil
