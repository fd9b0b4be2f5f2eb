// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#include "formats/text/control_blanks.h"

#include <gtest/gtest.h>

#include <string>

namespace morvil {
namespace {

// Controls are looked for eight bytes at a time and in one last word that
// ends with the text: a control, or a run of them, anywhere in a text of any
// length, in the middle of a word, across two or in the last bytes, must
// become one blank, and nothing else may change.
TEST(ControlBlanksTest, AControlAnywhereBecomesOneBlank) {
  struct Row {
    const char* name;
    std::string piece;
    std::string blanked;
  };
  const Row rows[] = {
      {"tab", "\t", " "},
      {"carriage return and line feed, one run", "\r\n", " "},
      {"delete", "\x7F", " "},
      {"unit separator", "\x1F", " "},
      {"a run of nine across a word's edge", std::string(9, '\x01'), " "},
      {"upper-half bytes are no controls", "\xE9\x9F\xA0", "\xE9\x9F\xA0"},
      {"a blank is no control", " ", " "},
  };
  for (const Row& row : rows) {
    for (std::size_t before = 0; before <= 17; ++before) {
      for (const std::size_t after :
           {std::size_t{0}, std::size_t{1}, std::size_t{6}, std::size_t{8}, std::size_t{11}}) {
        AnsiString text = std::string(before, 'a') + row.piece + std::string(after, 'z');
        // Whether there is one to blank is asked a word at a time too.
        EXPECT_EQ(HoldsControls(text), row.blanked != row.piece) << row.name << ", " << before;
        BlankControls(text);
        EXPECT_EQ(text, std::string(before, 'a') + row.blanked + std::string(after, 'z'))
            << row.name << ", " << before << " bytes before, " << after << " after";
      }
    }
  }
}

TEST(ControlBlanksTest, ADbfValueEndsAtItsFirstByteZero) {
  for (std::size_t before = 0; before <= 17; ++before) {
    // The tab before the 0 is blanked; the bytes from the 0 on stay, controls too.
    AnsiString text = std::string(before, 'a') + "\t" + std::string("\0\t\r", 3) + "bbbbbbbb";
    BlankControlsBeforeNul(text);
    EXPECT_EQ(text, std::string(before, 'a') + " " + std::string("\0\t\r", 3) + "bbbbbbbb")
        << before << " bytes before";
    // No control before the 0: the text stays whole.
    const AnsiString clean = std::string(before, 'a') + std::string("\0\t\r", 3) + "bbbbbbbb";
    AnsiString same = clean;
    BlankControlsBeforeNul(same);
    EXPECT_EQ(same, clean) << before << " bytes before";
  }
}

}  // namespace
}  // namespace morvil
