// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
//
// The CSV reader scans its window a word at a time, hands fields as views of
// it and undoes doubled quotes in place, moving a row that the window's end
// cuts to the window's start. Here it is held to a plain byte-by-byte reading
// of the same rules, with each awkward row put at every place around the end
// of the first window, where those moves happen.
#include <gtest/gtest.h>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "formats/contacts/csv.h"
#include "formats/files/fileio.h"
#include "formats/files/runtime_error.h"
#include "formats/text/utf8.h"
#include "tests/support/temp_dir.h"

namespace morvil {
namespace {

using testing::TempDir;
using testing::WriteText;
using Rows = std::vector<std::vector<std::string>>;

// What a reading gives: the rows and the lines they start on, or the refusal
// ("ligne N : problem").
struct Reading {
  Rows rows;
  std::vector<int> lines;
  std::string refusal;
  friend bool operator==(const Reading&, const Reading&) = default;
};

// The rules, one byte at a time, for a UTF-8 file with a byte-order mark.
class PlainReading {
 public:
  PlainReading(std::string_view bytes, char separator) : bytes_(bytes), separator_(separator) {
    bytes_.remove_prefix(3);
  }

  Reading Read() {
    Reading reading;
    std::optional<std::size_t> width;
    std::vector<std::string> row;
    while (Row(row)) {
      if (!refusal_.empty()) break;
      if (!width) {
        width = row.size();
        continue;
      }
      if (row.size() != *width) {
        refusal_ = Line(rowLine_) + std::to_string(row.size()) +
                   (row.size() == 1 ? " champ" : " champs") + " alors que l'en-tête en a " +
                   std::to_string(*width);
        break;
      }
      reading.rows.push_back(row);
      reading.lines.push_back(rowLine_);
    }
    if (!refusal_.empty()) return {{}, {}, refusal_};
    return reading;
  }

 private:
  static std::string Line(int line) { return "ligne " + std::to_string(line) + " : "; }
  int At(std::size_t i) const {
    return i < bytes_.size() ? static_cast<unsigned char>(bytes_[i]) : -1;
  }
  bool Fail(int line, const std::string& problem) {
    refusal_ = Line(line) + problem;
    return true;
  }

  bool Row(std::vector<std::string>& row) {
    row.clear();
    while (At(i_) == '\r' || At(i_) == '\n') {
      i_ += At(i_) == '\r' && At(i_ + 1) == '\n' ? 2 : 1;
      ++line_;
    }
    if (At(i_) < 0) return false;
    rowLine_ = line_;
    for (;;) {
      const int fieldLine = line_;
      std::string text;
      if (At(i_) == '"') {
        const int opened = line_;
        ++i_;
        for (;;) {
          const int c = At(i_++);
          if (c < 0) return Fail(opened, "guillemet ouvert jamais fermé");
          if (c == '"') {
            if (At(i_) != '"') break;
            ++i_;
          }
          if (c == 0) return Fail(line_, "octet nul dans le texte");
          if (c == '\n' || (c == '\r' && At(i_) != '\n')) ++line_;
          text += static_cast<char>(c);
        }
        const int next = At(i_);
        if (next >= 0 && next != separator_ && next != '\r' && next != '\n') {
          return Fail(line_, "texte après le guillemet qui ferme un champ");
        }
      } else {
        for (int c = At(i_); c >= 0 && c != separator_ && c != '\r' && c != '\n'; c = At(++i_)) {
          if (c == 0) return Fail(line_, "octet nul dans le texte");
          text += static_cast<char>(c);
        }
      }
      std::size_t bad = std::string::npos;
      for (std::size_t k = 0; k < text.size() && bad == std::string::npos;) {
        const std::size_t at = k;
        if (!utf8::Next(text, k)) bad = at;
      }
      if (bad != std::string::npos) {
        int line = fieldLine;
        for (std::size_t k = 0; k < bad; ++k) {
          if (text[k] == '\n' ||
              (text[k] == '\r' && (k + 1 == text.size() || text[k + 1] != '\n'))) {
            ++line;
          }
        }
        return Fail(line, "texte qui n'est pas de l'UTF-8 valide");
      }
      row.push_back(text);
      const int stop = At(i_);
      if (stop >= 0) ++i_;
      if (stop == separator_) continue;
      if (stop == '\r' && At(i_) == '\n') ++i_;
      if (stop >= 0) ++line_;
      return true;
    }
  }

  std::string_view bytes_;
  char separator_;
  std::size_t i_ = 0;
  int line_ = 1;
  int rowLine_ = 0;
  std::string refusal_;
};

std::string RefusalOf(const RuntimeError& error) {
  const std::string& text = error.text();
  // "Le fichier CSV F, ligne N : PROBLEM." less the file and the full stop.
  const std::size_t from = text.find("ligne ");
  return text.substr(from, text.size() - 1 - from);
}

Reading ByTheReader(const std::filesystem::path& file) {
  Reading reading;
  try {
    CsvReader reader(file, {}, fileio::SystemFileSystem());
    std::vector<std::string_view> row;
    while (reader.NextRow(row)) {
      reading.rows.emplace_back(row.begin(), row.end());
      reading.lines.push_back(reader.RowLine());
    }
  } catch (const RuntimeError& error) {
    return {{}, {}, RefusalOf(error)};
  }
  return reading;
}

// The counting pass: the rows' number, or its refusal, in the same words.
Reading SkimmedByTheReader(const std::filesystem::path& file) {
  Reading reading;
  try {
    CsvReader reader(file, {}, fileio::SystemFileSystem());
    while (reader.SkipRow() != CsvRow::kEnd) reading.lines.push_back(0);
  } catch (const RuntimeError& error) {
    return {{}, {}, RefusalOf(error)};
  }
  return reading;
}

TEST(CsvWindowTest, EveryRowReadsAsThePlainReadingSaysAtEveryPlaceOfTheWindowsEnd) {
  struct Case {
    const char* name;
    std::string rows;  // rows of two fields, separated by ';'
  };
  const Case cases[] = {
      {"plain", "abcdefghij;klmnopqrstuvwxyz\n"},
      {"crlf_rows", "abc;def\r\nghi;jkl\r\n"},
      {"cr_rows", "abc;def\rghi;jkl\r"},
      {"empty_fields_and_lines", ";\r\n\r\n\n;x\n"},
      {"accents", "Ren\xC3\xA9 \xE2\x82\xAC;\xF0\x9F\x98\x80\xC3\xA9\xC3\xA9\n"},
      {"doubled_quotes", "\"a\"\"b\"\"\"\"c\";\"\"\"\"\n"},
      {"quoted_line_breaks", "\"l1\r\nl2\rl3\nl4\";\"\r\n\"\n"},
      {"quoted_separator", "\"a;b;c\";\";\"\n"},
      {"controls_in_text", "a\tb\001c\037d;\"e\tf\033\"\n"},
      {"quote_inside_unquoted", "ab\"cd;e\"\"f\n"},
      {"last_row_without_line_break", "abc;\"def\""},
      {"ends_after_separator", "abc;"},
      {"invalid_utf8", "abc;d\xC3(e\n"},
      {"invalid_utf8_lines_into_a_quoted_field", "x;\"l1\r\nl2\nl3 \xFF\"\n"},
      {"cut_utf8_at_the_files_end", "abc;d\xE2\x82"},
      {"nul_unquoted", std::string("abc;d\0e\n", 8)},
      {"nul_quoted", std::string("abc;\"l1\nd\0e\"\n", 13)},
      {"text_after_quote", "\"abc\"d;e\n"},
      {"quote_never_closed", "abc;\"d\ne\nf\n"},
      {"row_too_long", "a;b;c\n"},
      {"row_too_short", "abcdef\n"},
  };
  const std::string header = "\xEF\xBB\xBFh1;h2\n";
  const std::size_t window = fileio::kFileBufferSize;
  TempDir dir;
  for (const Case& c : cases) {
    // The first window's end falls from 24 bytes before the rows to their last byte.
    for (std::size_t before = 0; before <= 24 + c.rows.size(); ++before) {
      SCOPED_TRACE(std::string(c.name) + ", " + std::to_string(before) + " bytes before");
      // One filler row of the length that puts the rows where they are
      // wanted, then rows of one byte a field.
      std::string bytes = header;
      const std::size_t rowsAt = 3 + window + 24 - before;
      bytes += std::string(rowsAt - bytes.size() - 10 * 4 - 3, 'f') + ";g\n";
      for (int k = 0; k < 10; ++k) bytes += "x;y\n";
      bytes += c.rows;
      ASSERT_EQ(bytes.size(), rowsAt + c.rows.size());
      // More than a window after them, so that the next window's bytes
      // take the place of every one the row had there.
      if (bytes.back() == '\n' || bytes.back() == '\r') {
        for (int k = 0; k < 4; ++k) bytes += std::string(20000, 'z') + ";w\n";
      }
      WriteText(dir / "in.csv", bytes);
      const Reading plain = PlainReading(bytes, ';').Read();
      const Reading read = ByTheReader(dir / "in.csv");
      EXPECT_EQ(read, plain);
      Reading skimmed = plain;
      skimmed.rows.clear();
      for (int& line : skimmed.lines) line = 0;
      EXPECT_EQ(SkimmedByTheReader(dir / "in.csv"), skimmed);
    }
  }
}

// A row longer than the window is read whole: the window grows for it.
TEST(CsvWindowTest, ARowLongerThanTheWindowReadsWhole) {
  const std::string long1(3 * fileio::kFileBufferSize / 2, 'a');
  const std::string long2 = "b\"" + std::string(fileio::kFileBufferSize, 'c') + "\r\nd";
  std::string quoted2 = "b\"\"" + std::string(fileio::kFileBufferSize, 'c') + "\r\nd";
  const std::string bytes = "\xEF\xBB\xBFh1;h2\nx;y\n" + long1 + ";\"" + quoted2 + "\"\nz;w\n";
  TempDir dir;
  WriteText(dir / "in.csv", bytes);
  const Reading read = ByTheReader(dir / "in.csv");
  EXPECT_EQ(read.rows, (Rows{{"x", "y"}, {long1, long2}, {"z", "w"}}));
  EXPECT_EQ(read.lines, (std::vector<int>{2, 3, 5}));
  EXPECT_EQ(read, PlainReading(bytes, ';').Read());
}

}  // namespace
}  // namespace morvil
