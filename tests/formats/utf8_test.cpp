// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
//
// The look for the first malformed sequence passes over ASCII a word at a
// time and takes two-byte letters in a shortcut: it must find what a
// reading character by character finds, wherever the sequence falls in a
// word, and so must the look window by window, wherever a window ends.
#include "formats/text/utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "formats/text/utf8_windows.h"

namespace morvil {
namespace {

std::size_t FirstInvalidCharByChar(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    const std::size_t at = i;
    if (!utf8::Next(text, i)) return at;
  }
  return std::string_view::npos;
}

TEST(Utf8Test, TheFirstMalformedSequenceIsFoundAtEveryPlace) {
  struct Case {
    const char* name;
    std::string bytes;
  };
  const Case cases[] = {
      {"two_bytes", "\xC3\xA9"},
      {"three_bytes", "\xE2\x82\xAC"},
      {"four_bytes", "\xF0\x9F\x98\x80"},
      {"smallest_two_byte_lead", "\xC2\x80"},
      {"largest_two_byte_lead", "\xDF\xBF"},
      {"overlong_c0", "\xC0\x80"},
      {"overlong_c1", "\xC1\xBF"},
      {"overlong_three_bytes", "\xE0\x80\x80"},
      {"surrogate", "\xED\xA0\x80"},
      {"above_the_last_character", "\xF4\x90\x80\x80"},
      {"lead_f5", "\xF5\x80\x80\x80"},
      {"lone_continuation", "\x80"},
      {"two_byte_lead_then_ascii", "\xC3("},
      {"two_byte_lead_then_lead", "\xC3\xC3\xA9"},
      {"three_bytes_cut", "\xE2\x82("},
      {"latin1_byte", "Ren\xE9"},
      {"byte_ff", "\xFF"},
  };
  const std::string ends[] = {"", "b", "bbbbbbbbbbbbbbbb", "\xC3\xA9", "\xC3"};
  for (const Case& c : cases) {
    for (std::size_t before = 0; before <= 17; ++before) {
      for (const std::string& end : ends) {
        const std::string text = std::string(before, 'a') + c.bytes + end;
        SCOPED_TRACE(std::string(c.name) + ", " + std::to_string(before) + " bytes before, " +
                     std::to_string(end.size()) + " after");
        const std::size_t plain = FirstInvalidCharByChar(text);
        EXPECT_EQ(utf8::FirstInvalid(text), plain);
        // Two windows, the first ending at every place.
        const std::size_t validUntil = plain == std::string_view::npos ? text.size() : plain;
        for (std::size_t cut = 0; cut <= text.size(); ++cut) {
          utf8::ValidWindows windows;
          const std::string_view view(text);
          windows.Feed(view.substr(0, cut), false);
          windows.Feed(view.substr(cut), true);
          EXPECT_TRUE(windows.ValidBefore(static_cast<std::int64_t>(validUntil))) << cut;
          EXPECT_FALSE(windows.ValidBefore(static_cast<std::int64_t>(validUntil) + 1)) << cut;
        }
      }
    }
  }
}

}  // namespace
}  // namespace morvil
