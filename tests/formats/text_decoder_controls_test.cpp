// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
//
// A vCard's or a CSV row's values reach the phonebook's page decoded and
// blanked in one pass. It must give what the two steps gave one after the
// other: each C1 control made a C0 one, the text decoded, then its controls
// blanked, a run as one blank.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "formats/text/control_blanks.h"
#include "formats/text/text_decoder.h"
#include "formats/text/utf8.h"

namespace morvil {
namespace {

struct Landed {
  AnsiString text;
  std::vector<char32_t> spelled;
  friend bool operator==(const Landed&, const Landed&) = default;
};

Landed InTwoSteps(const TextDecoder& decoder, std::string_view text) {
  std::string c0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto next = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0;
    if (text[i] == '\xC2' && next >= 0x80 && next < 0xA0) {
      c0 += '\x01';
      ++i;
    } else {
      c0 += text[i];
    }
  }
  Landed landed;
  decoder.DecodeText(c0, landed.text, &landed.spelled);
  BlankControls(landed.text);
  return landed;
}

Landed InOnePass(const TextDecoder& decoder, std::string_view text, AnsiString& reused) {
  Landed landed;
  decoder.DecodeTextWithoutControls(text, reused, &landed.spelled);
  landed.text = reused;
  return landed;
}

std::string Utf8Of(char32_t c) {
  std::string out;
  utf8::Append(c, out);
  return out;
}

TEST(TextDecoderControlsTest, OnePassGivesWhatDecodingThenBlankingGave) {
  // Around each character: what decides its case, controls to join, and
  // enough text for the eight-byte steps to meet it at every place.
  const std::string around[][2] = {
      {"", ""},
      {"x", "y"},
      {"A", "a"},
      {"\x01", "\x1F"},
      {"ab\t", "\r\ncd"},
      {"\xC2\x85", "\xC2\x9F\x7F"},
      {"abcdefg", "hijklmnopq"},
      {"\033abcdef\002", "\177abcdefgh\003"},
      {"Ren\xC3\xA9 ", " \xC5\x93uvre"},
  };
  std::vector<std::string> characters;
  for (char32_t c = 0; c < 0x3400; ++c) {
    if (c >= 0xD800 && c <= 0xDFFF) continue;
    characters.push_back(Utf8Of(c));
  }
  for (const char32_t c : {0xFFFDu, 0xFB01u, 0x1F600u, 0x10FFFFu}) characters.push_back(Utf8Of(c));
  // Bytes no UTF-8 text holds, should one pass through all the same.
  for (const char* bytes : {"\xFF", "\xC3", "\xE2\x82", "\x80", "\xC0\x80", "\xC2\xC2\x85"}) {
    characters.emplace_back(bytes);
  }
  for (const OemCodePage page : {OemCodePage::kCp850, OemCodePage::kCp437}) {
    const TextDecoder decoder(TextPage::Utf8(), page);
    // Kept from text to text as a record loop keeps its values, longer
    // texts first: the pass must not read what an earlier one left.
    AnsiString reused(64, 'Z');
    for (const std::string& character : characters) {
      for (const auto& [before, after] : around) {
        const std::string text = before + character + after;
        ASSERT_EQ(InOnePass(decoder, text, reused), InTwoSteps(decoder, text))
            << static_cast<int>(page) << " " << ::testing::PrintToString(text);
      }
    }
  }
}

TEST(TextDecoderControlsTest, EveryLengthAndPlaceReadsOnlyTheTextItself) {
  // A value is a view of a window that goes on after it, or ends with it:
  // the bytes after the view (controls, upper half, a letter to spell) must
  // change nothing, at every length the short way takes its last bytes in
  // and with a letter to look up at every place.
  const std::string letters[] = {"",         "\xC3\xA9", "\x01", "\xC2\x85", "\xE2\x82\xAC",
                                 "\xC5\x93", "\xFF"};
  const std::string past[] = {"", "\xC3", "\x01\x01\x01\x01\x01\x01\x01\x01", "\xC5\x93\xC5\x93"};
  const TextDecoder decoder(TextPage::Utf8(), OemCodePage::kCp850);
  AnsiString reused(64, 'Z');
  for (std::size_t length = 0; length <= 20; ++length) {
    for (const std::string& letter : letters) {
      for (std::size_t at = 0; at <= length; ++at) {
        std::string text = std::string(length, 'a');
        text.insert(at, letter);
        for (const std::string& after : past) {
          // Exactly as long as the bytes it holds, so that the address
          // sanitizer sees a byte read past them.
          const std::string window = text + after;
          const auto held = std::make_unique<char[]>(window.size());
          std::copy(window.begin(), window.end(), held.get());
          const std::string_view view(held.get(), text.size());
          ASSERT_EQ(InOnePass(decoder, view, reused), InTwoSteps(decoder, text))
              << ::testing::PrintToString(window) << " " << text.size();
        }
      }
    }
  }
  // Around the length the short way stops at, with a letter it spells out
  // at the end, where the longer way must take the text up again.
  for (const std::size_t length : {TextDecoder::kShortText - 2, TextDecoder::kShortText - 1,
                                   TextDecoder::kShortText, TextDecoder::kShortText + 1}) {
    for (const std::string& letter : letters) {
      std::string text(length - std::min(length, letter.size()), 'b');
      text += letter;
      ASSERT_EQ(InOnePass(decoder, text, reused), InTwoSteps(decoder, text))
          << length << " " << ::testing::PrintToString(letter);
    }
  }
}

}  // namespace
}  // namespace morvil
