// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#include "formats/contacts/csv.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formats/files/runtime_error.h"
#include "formats/text/codepage.h"
#include "tests/support/temp_dir.h"

namespace morvil {
namespace {

using testing::TempDir;
using testing::WriteText;
using Rows = std::vector<std::vector<std::string>>;

struct WriteCase {
  const char* name;
  char separator;
  std::vector<std::string> fields;
  const char* row;
};

TEST(CsvWriterTest, QuotesOnlyWhatNeedsIt) {
  const WriteCase cases[] = {
      {"plain", ',', {"a", "b c", ""}, "a,b c,\r\n"},
      {"separator", ',', {"12, rue", "x"}, "\"12, rue\",x\r\n"},
      {"other_separator_not_quoted", ';', {"12, rue", "x"}, "12, rue;x\r\n"},
      {"semicolon_separator", ';', {"a;b", "c"}, "\"a;b\";c\r\n"},
      {"tab_separator", '\t', {"a\tb", "c"}, "\"a\tb\"\tc\r\n"},
      {"quote", ',', {"dit \"oui\""}, "\"dit \"\"oui\"\"\"\r\n"},
      {"line_break", ',', {"l1\nl2", "l3\r\nl4"}, "\"l1\nl2\",\"l3\r\nl4\"\r\n"},
      {"accents", ',', {"Soci\xC3\xA9t\xC3\xA9"}, "Soci\xC3\xA9t\xC3\xA9\r\n"},
      {"quoted_between_others", ',', {"x", "a\"b,\"", "", "y,"}, "x,\"a\"\"b,\"\"\",,\"y,\"\r\n"},
  };
  for (const WriteCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::string out;
    CsvWriter csv(out, c.separator);
    for (const std::string& field : c.fields) csv.Field(field);
    csv.EndRow();
    EXPECT_EQ(out, c.row);
  }
}

// Fields are looked at a word at a time: what needs quotes is seen at every
// place of a word, and bytes near it (a separator of another table, 0x80
// bytes of UTF-8) are not taken for it.
TEST(CsvWriterTest, WhatNeedsQuotesIsSeenAtEveryPlace) {
  for (const char special : {',', '"', '\r', '\n'}) {
    for (std::size_t length = 1; length <= 20; ++length) {
      for (std::size_t at = 0; at < length; ++at) {
        std::string field(length, 'a');
        field[at] = special;
        std::string out;
        CsvWriter csv(out, ',');
        csv.Field(field);
        EXPECT_EQ(out.front(), '"') << int(special) << " at " << at << " of " << length;
      }
    }
  }
  std::string plain;
  CsvWriter csv(plain, ',');
  const std::string near = ";\t-+\x0B\x0C\x8C\xAC\xA2\x8D\x8A\xC3\xA9 abcdefgh";
  csv.Field(near);
  EXPECT_EQ(plain, near);
}

struct ReadResult {
  std::vector<std::string> header;
  Rows rows;
  std::vector<int> lines;
  char separator;
  bool utf8;
};

std::vector<std::string> Bytes(const std::vector<Utf8String>& texts) {
  std::vector<std::string> bytes;
  for (const Utf8String& text : texts) bytes.push_back(text.bytes());
  return bytes;
}

std::string Repeated(const std::string& text, std::size_t times) {
  std::string out;
  for (std::size_t i = 0; i < times; ++i) out += text;
  return out;
}

// What the first pass of a transfer sees: each row's kind, nothing kept.
std::vector<CsvRow> Skim(const std::string& bytes, CsvReadOptions options = {}) {
  TempDir dir;
  WriteText(dir / "in.csv", bytes);
  CsvReader reader(dir / "in.csv", options, fileio::SystemFileSystem());
  std::vector<CsvRow> kinds;
  for (CsvRow kind = reader.SkipRow(); kind != CsvRow::kEnd; kind = reader.SkipRow()) {
    kinds.push_back(kind);
  }
  return kinds;
}

ReadResult Read(const std::string& bytes, CsvReadOptions options = {}) {
  TempDir dir;
  WriteText(dir / "in.csv", bytes);
  CsvReader reader(dir / "in.csv", options, fileio::SystemFileSystem());
  ReadResult result{Bytes(reader.Header()), {}, {}, reader.Separator(), reader.IsUtf8()};
  std::vector<Utf8String> row;
  while (reader.NextRow(row)) {
    result.rows.push_back(Bytes(row));
    result.lines.push_back(reader.RowLine());
  }
  return result;
}

TEST(CsvReaderTest, DetectsSeparatorAndEncoding) {
  struct Case {
    const char* name;
    std::string bytes;
    CsvReadOptions options;
    char separator;
    bool utf8;
    const char* firstValue;  // UTF-8, whatever the file's encoding
  };
  const Case cases[] = {
      {"comma_utf8", "Nom,Ville\r\nRen\xC3\xA9,Paris\r\n", {}, ',', true, "Ren\xC3\xA9"},
      {"bom_semicolon",
       "\xEF\xBB\xBFNom;Ville\r\nRen\xC3\xA9;Paris\r\n",
       {},
       ';',
       true,
       "Ren\xC3\xA9"},
      {"tab_windows1252", "Nom\tVille\r\nRen\xE9\tParis\r\n", {}, '\t', false, "Ren\xC3\xA9"},
      {"windows1252_euro_and_oe",
       "Prix\n150 \x80 HT \x9C\n",
       {},
       ',',
       false,
       "150 \xE2\x82\xAC HT \xC5\x93"},
      {"late_1252_byte",
       "Nom;Ville\n" + std::string(70000, 'a') + ";x\nRen\xE9;y\n",
       {},
       ';',
       false,
       nullptr},
      // The look at the whole file goes window by window too: C3 ends the
      // first 64 KiB, A9 or '(' starts the next.
      {"character_cut_by_the_window",
       "Nom;Ville\n" + std::string(65536 - 11, 'a') + "\xC3\xA9;x\n",
       {},
       ';',
       true,
       nullptr},
      {"character_cut_by_the_window_then_broken",
       "Nom;Ville\n" + std::string(65536 - 11, 'a') + "\xC3(;x\n",
       {},
       ';',
       false,
       nullptr},
      {"cut_at_the_files_end", "Nom\nRen\xC3", {}, ',', false, nullptr},
      {"quoted_separators_ignored", "\"a;b;c\",d\r\nx,y\r\n", {}, ',', true, "x"},
      {"forced_1252_over_valid_utf8",
       "Nom,Ville\nRen\xC3\xA9,P\n",
       {0, CsvEncoding::kWindows1252},
       ',',
       false,
       "Ren\xC3\x83\xC2\xA9"},
      {"forced_separator",
       "Nom;Ville,Pays\na;b,c\n",
       {',', CsvEncoding::kDetect},
       ',',
       true,
       "a;b"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ReadResult result = Read(c.bytes, c.options);
    EXPECT_EQ(result.separator, c.separator);
    EXPECT_EQ(result.utf8, c.utf8);
    ASSERT_FALSE(result.rows.empty());
    if (c.firstValue != nullptr) {
      EXPECT_EQ(result.rows[0][0], c.firstValue);
    }
  }
}

TEST(CsvReaderTest, QuotedFieldsAndLineNumbers) {
  const ReadResult result = Read(
      "Nom,Notes\r\n"
      "\"Dupont, Jean\",\"ligne 1\r\nligne 2\"\r\n"
      "\r\n"
      "\"dit \"\"oui\"\"\",\n"
      "x,\"\"");
  EXPECT_EQ(result.header, (std::vector<std::string>{"Nom", "Notes"}));
  EXPECT_EQ(result.rows,
            (Rows{{"Dupont, Jean", "ligne 1\r\nligne 2"}, {"dit \"oui\"", ""}, {"x", ""}}));
  EXPECT_EQ(result.lines, (std::vector<int>{2, 5, 6}));
}

TEST(CsvReaderTest, WhatIsNoTableIsRefusedNamingTheLine) {
  struct Case {
    const char* name;
    std::string bytes;
    const char* line;
    const char* problem;
  };
  const Case cases[] = {
      {"empty", "", "ligne 1", "en-tête"},
      {"row_longer", "a,b\n1,2\n1,2,3\n", "ligne 3", "3 champs alors que l'en-tête en a 2"},
      {"row_shorter", "a,b,c\n1,2,3\n\n1,2\n", "ligne 4", "2 champs alors que l'en-tête en a 3"},
      {"unterminated_quote", "a,b\n1,\"2\n3\n4\n", "ligne 2", "guillemet"},
      {"text_after_quote", "a,b\n\"1\"x,2\n", "ligne 2", "après le guillemet"},
      {"nul_byte", std::string("a,b\n1,2\n3,\0\n", 12), "ligne 3", "nul"},
      {"huge_field", "a\n\"" + std::string(2 << 20, 'x') + "\"\n", "ligne 2", "octets"},
      // A file that says it is UTF-8 and is not is refused as a vCard is,
      // rather than read with a '?' for the byte.
      {"bom_then_invalid_byte", "\xEF\xBB\xBFNom\nRen\xE9\n", "ligne 2", "UTF-8 valide"},
      {"bom_invalid_in_header", "\xEF\xBB\xBFN\xE9m\nx\n", "ligne 1", "UTF-8 valide"},
      {"bom_invalid_on_third_line_of_quoted_field",
       "\xEF\xBB\xBFNom,Notes\nx,\"l1\r\nl2\nl3 \xFF\"\n", "ligne 4", "UTF-8 valide"},
      {"bom_invalid_windows_later", "\xEF\xBB\xBFNom\n" + Repeated("x\n", 40000) + "Ren\xE9\n",
       "ligne 40002", "UTF-8 valide"},
      // The file's 64 KiB windows: C3 ends the first, '(' starts the second.
      {"bom_character_cut_by_the_window_then_broken",
       "\xEF\xBB\xBFNom\n" + Repeated("x\n", 32760) + "yyyyyyyy\xC3(\n", "ligne 32762",
       "UTF-8 valide"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each reading has a directory of its own: the words from the file's name on.
    const auto words = [](const RuntimeError& error) {
      return error.text().substr(error.text().find("in.csv"));
    };
    std::string refusal;
    try {
      (void)Read(c.bytes);
      ADD_FAILURE() << "accepted";
    } catch (const RuntimeError& error) {
      refusal = words(error);
      EXPECT_NE(error.text().find(c.line), std::string::npos) << error.text();
      EXPECT_NE(error.text().find(c.problem), std::string::npos) << error.text();
      EXPECT_NE(error.text().find("in.csv"), std::string::npos) << error.text();
    }
    // The counting pass refuses the file before any question, in the same words.
    try {
      (void)Skim(c.bytes);
      ADD_FAILURE() << "skimmed";
    } catch (const RuntimeError& error) {
      EXPECT_EQ(words(error), refusal);
    }
  }
}

// The reader takes a field's bytes straight from its window: a field cut by
// the window's end, or a doubled quote or CR LF there, reads whole. Rows of
// every length put the window's end at every place of every kind of field.
TEST(CsvReaderTest, FieldsAcrossTheWindowsEndReadWhole) {
  std::string bytes = "plain;quoted;empty\r\n";
  Rows expected;
  for (std::size_t i = 0; bytes.size() < 5 * 64 * 1024; ++i) {
    const std::string plain = std::string(i % 61, 'p') + "\xC3\xA9";
    const std::string quoted = std::string(i % 37, 'q') + "\"" + std::string(i % 5, ';') + "\r\n";
    bytes +=
        plain + ";\"" + std::string(i % 37, 'q') + "\"\"" + std::string(i % 5, ';') + "\r\n\";\r\n";
    expected.push_back({plain, quoted, ""});
  }
  const ReadResult result = Read(bytes);
  EXPECT_EQ(result.rows, expected);
  EXPECT_EQ(result.lines.back(), static_cast<int>(2 * expected.size()));
  EXPECT_EQ(Skim(bytes), std::vector<CsvRow>(expected.size(), CsvRow::kFilled));

  // A character the window's end cuts in two is one character all the same.
  const std::string cut =
      "\xEF\xBB\xBFNom\n" + Repeated("x\n", 32760) + "yyyyyyyy\xC3\xA9\n" + Repeated("z\n", 9);
  ASSERT_EQ(cut.find("\xC3\xA9"), 64u * 1024 - 1);
  EXPECT_EQ(Read(cut).rows.at(32760), std::vector<std::string>{"yyyyyyyy\xC3\xA9"});
  EXPECT_EQ(Skim(cut).size(), 32770u);
}

TEST(CsvReaderTest, TheCountingPassTellsBlankRowsFromFilledOnes) {
  struct Case {
    const char* name;
    std::string bytes;
    CsvReadOptions options;
    std::vector<CsvRow> kinds;
  };
  using enum CsvRow;
  const Case cases[] = {
      {"spreadsheet_tail", "a;b\r\nx;y\r\n;\r\n \t; \r\n", {}, {kFilled, kBlank, kBlank}},
      {"quoted_blank_and_quote", "a,b\n\" \",\n\"\"\"\",\n", {}, {kBlank, kFilled}},
      {"line_break_is_no_blank", "a,b\n\"\r\n\",\n", {}, {kFilled}},
      {"empty_lines_are_no_rows", "a\n\n\r\n\rx\n", {}, {kFilled}},
      {"no_header_first_row_blank",
       " ,\nx,y\n",
       {0, CsvEncoding::kDetect, false},
       {kBlank, kFilled}},
      {"windows_1252", "Nom\nRen\xE9\n \n", {0, CsvEncoding::kWindows1252}, {kFilled, kBlank}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Skim(c.bytes, c.options), c.kinds);
    EXPECT_EQ(Read(c.bytes, c.options).rows.size(), c.kinds.size());
  }
}

TEST(CsvReaderTest, WhatWeWriteReadsBackTheSame) {
  const std::vector<std::string> values = {"",   "a",        ",",  ";",
                                           "\"", "l1\r\nl2", "\t", "Ren\xC3\xA9"};
  for (const char separator : {',', ';', '\t'}) {
    std::string out(kUtf8ByteOrderMark);
    CsvWriter csv(out, separator);
    for (const std::string& v : values) csv.Field("h" + v);
    csv.EndRow();
    for (const std::string& v : values) csv.Field(v);
    csv.EndRow();
    const ReadResult result = Read(out);
    EXPECT_EQ(result.separator, separator);
    ASSERT_EQ(result.rows.size(), 1u);
    for (std::size_t i = 0; i < values.size(); ++i) {
      EXPECT_EQ(result.rows[0][i], values[i]) << static_cast<int>(separator);
    }
  }
}

TEST(CsvReaderTest, SaidToBeUtf8ByTheCallerAndNotIsRefused) {
  try {
    (void)Read("Nom\nx\nRen\xE9\n", {0, CsvEncoding::kUtf8});
    ADD_FAILURE() << "accepted";
  } catch (const RuntimeError& error) {
    EXPECT_NE(error.text().find("ligne 3 : texte qui n'est pas de l'UTF-8 valide"),
              std::string::npos)
        << error.text();
  }
}

}  // namespace
}  // namespace morvil
