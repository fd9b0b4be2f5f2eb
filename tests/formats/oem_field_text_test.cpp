// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#include "formats/text/oem_field_text.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "formats/text/codepage.h"
#include "formats/text/control_blanks.h"

namespace morvil {
namespace {

// What a reader of the field gets the plain way: its Windows-1252 text up to
// the first byte 0, trimmed, then the page's UTF-8 of that; nothing when it
// holds a control.
std::optional<std::string> PlainWay(const CodePage& page, std::string_view field) {
  std::string ansi(field.size(), '\0');
  ansi.resize(page.OemToAnsiUpToNul(reinterpret_cast<const unsigned char*>(field.data()),
                                    reinterpret_cast<unsigned char*>(ansi.data()), field.size()));
  const AnsiView text = TrimBlanks(ansi);
  if (HoldsControls(text)) return std::nullopt;
  std::string utf8;
  page.AppendAsUtf8(text, utf8);
  return utf8;
}

void ExpectLikeThePlainWay(const CodePage& page, const std::string& field) {
  std::string out = "kept:";
  bool marked = false;
  const bool appended = AppendOemFieldAsUtf8(page, field, out, {',', '"'}, marked);
  const std::optional<std::string> plain = PlainWay(page, field);
  ASSERT_EQ(appended, plain.has_value());
  if (!appended) {
    EXPECT_EQ(out, "kept:") << "nothing appended with a control";
    return;
  }
  EXPECT_EQ(out, "kept:" + *plain);
  EXPECT_EQ(marked, plain->find_first_of(",\"") != std::string::npos);
  std::string alone;
  ASSERT_TRUE(AppendOemFieldAsUtf8(page, field, alone));
  EXPECT_EQ(alone, *plain);
}

// The field is looked at eight bytes at a time, its end through a word that
// ends with it: every byte value, at every place of fields of the widths a
// phonebook has and those around a word's, ends the text, is a control,
// is the mark or is a character, alike.
TEST(OemFieldTextTest, EveryByteAtEveryPlaceReadsAsThePlainWay) {
  for (const OemCodePage which : {OemCodePage::kCp850, OemCodePage::kCp437}) {
    const CodePage& page = CodePage::Oem(which);
    for (const std::size_t width : {1, 5, 7, 8, 9, 13, 14, 16, 17, 20, 23, 24, 31, 63}) {
      for (std::size_t at = 0; at < width; ++at) {
        for (int byte = 0; byte < 256; ++byte) {
          std::string field(width, 'a');
          field[at] = static_cast<char>(byte);
          SCOPED_TRACE(::testing::Message() << "width " << width << " byte " << byte << " at " << at
                                            << " page " << static_cast<int>(which));
          ExpectLikeThePlainWay(page, field);
        }
      }
    }
  }
}

struct FieldCase {
  const char* name;
  std::string field;
};

TEST(OemFieldTextTest, EndsBlanksAndUpperBytesReadAsThePlainWay) {
  const FieldCase cases[] = {
      {"empty", ""},
      {"nul_first", std::string("\0abc", 4)},
      {"nul_padded", std::string("Martin\0\0\0\0\0\0\0\0\0\0", 16)},
      {"blank_padded", "Martin          "},
      {"blanks_around", "   Martin   "},
      {"only_blanks", "        "},
      {"blanks_then_nul", std::string("  ab  \0zz", 9)},
      {"text_after_nul_ignored", std::string("ab\0\x1b\x01zz", 7)},
      {"control_inside",
       "ab\x1b"
       "cd"},
      {"line_break", "l1\r\nl2"},
      {"delete", "ab\x7F"},
      {"oem_accents", "Soci\x82t\x82 \x90glise \x85 Besan\x87on"},
      {"box_drawing", "\xDA\xC4\xBF \xB0\xB1\xB2\xDB"},
      {"all_upper", std::string(31, '\x82')},
      {"upper_then_ascii_run",
       "\x82"
       "abcdefghijklmnopqrstuvwxyz"},
      {"mark_after_upper",
       "\x82\x82\x82\x82\x82\x82\x82,"
       "abc"},
      {"quote", "dit \"oui\""},
      {"longer_than_a_field", std::string(200, '\x82') + "," + std::string(100, 'b')},
  };
  for (const OemCodePage which : {OemCodePage::kCp850, OemCodePage::kCp437}) {
    for (const FieldCase& c : cases) {
      SCOPED_TRACE(c.name);
      ExpectLikeThePlainWay(CodePage::Oem(which), c.field);
    }
  }
}

}  // namespace
}  // namespace morvil
