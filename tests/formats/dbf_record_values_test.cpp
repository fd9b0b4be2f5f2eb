// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
// A record loop reads a record's values at once (GetValues, GetTrimmedValues),
// through shortcuts for the plain text fields: it must get what reading the
// fields one by one gets, notes and spelt-out characters included, for files
// of every writer and for any byte anywhere in a field.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "formats/dbase/dbf.h"
#include "formats/files/runtime_error.h"
#include "tests/formats/dbf_bytes.h"
#include "tests/support/temp_dir.h"

namespace morvil {
namespace {

namespace fs = std::filesystem;
using testing::B;
using testing::FieldDesc;
using testing::RawBytes;
using testing::Record;
using testing::Table;
using testing::TempDir;

// What reading one record gave, and what the file said on the way.
struct Reading {
  std::vector<std::string> values;
  std::vector<std::string> notes;
  std::vector<char32_t> spelled;
  std::string error;  // the run-time error that stopped the reading
};

enum class Way { kOneByOne, kRecord, kTrimmedOneByOne, kTrimmedRecord };

// Field 0 (no field), every field, and one past the last where the tables
// still name it.
std::vector<std::uint8_t> EveryFieldNumber(const DbfFile& dbf) {
  std::vector<std::uint8_t> fields;
  const int last = std::min(dbf.FieldCount() + 1, kDbfAssignableFields);
  for (int k = 0; k <= last; ++k) fields.push_back(static_cast<std::uint8_t>(k));
  return fields;
}

// Every record of the file at `path`, read one way.
std::vector<Reading> ReadAll(const fs::path& path, const std::optional<TextPage>& page, bool utf8,
                             Way way) {
  DbfFile dbf(OemCodePage::kCp850, fileio::SystemFileSystem());
  dbf.Init(path);
  dbf.ChoosePage(page);
  dbf.ChooseUtf8Values(utf8);
  dbf.Open();
  const std::vector<std::uint8_t> fields = EveryFieldNumber(dbf);
  std::vector<Reading> all;
  std::vector<AnsiString> ansi(fields.size(), "left from another record");
  std::vector<Utf8String> text(fields.size(), Utf8String("left from another record"));
  for (std::int32_t r = 0; r < dbf.RecordCount(); ++r) {
    Reading reading;
    try {
      switch (way) {
        case Way::kOneByOne:
          for (std::size_t v = 0; v < fields.size(); ++v) dbf.GetValue(r, fields[v], ansi[v]);
          break;
        case Way::kRecord:
          dbf.GetValues(r, fields, ansi);
          break;
        case Way::kTrimmedOneByOne:
          for (std::size_t v = 0; v < fields.size(); ++v) {
            dbf.GetTrimmedValue(r, fields[v], text[v]);
          }
          break;
        case Way::kTrimmedRecord:
          dbf.GetTrimmedValues(r, fields, text);
          break;
      }
      for (std::size_t v = 0; v < fields.size(); ++v) {
        const bool trimmed = way == Way::kTrimmedOneByOne || way == Way::kTrimmedRecord;
        reading.values.push_back(trimmed ? text[v].bytes() : ansi[v]);
      }
    } catch (const RuntimeError& error) {
      reading.error = error.text();
    }
    reading.notes = dbf.TakeNotes();
    reading.spelled = dbf.SpelledOut();
    dbf.ClearSpelledOut();
    all.push_back(std::move(reading));
  }
  return all;
}

std::vector<Reading> Trimmed(std::vector<Reading> readings) {
  for (Reading& reading : readings) {
    for (std::string& value : reading.values) value = std::string(TrimBlanks(value));
  }
  return readings;
}

void ExpectSame(const std::vector<Reading>& got, const std::vector<Reading>& want,
                const std::string& what) {
  ASSERT_EQ(got.size(), want.size()) << what;
  for (std::size_t r = 0; r < got.size(); ++r) {
    EXPECT_EQ(got[r].values, want[r].values) << what << ", record " << r;
    EXPECT_EQ(got[r].notes, want[r].notes) << what << ", record " << r;
    EXPECT_EQ(got[r].spelled, want[r].spelled) << what << ", record " << r;
    EXPECT_EQ(got[r].error, want[r].error) << what << ", record " << r;
  }
}

// Both record ways against the field-by-field ones, in ANSI and in UTF-8.
void ExpectEveryWayAlike(const fs::path& path, const std::optional<TextPage>& page,
                         const std::string& what) {
  const std::vector<Reading> ansi = ReadAll(path, page, false, Way::kOneByOne);
  ExpectSame(ReadAll(path, page, false, Way::kRecord), ansi, what + ", ANSI");
  const std::vector<Reading> utf8 = ReadAll(path, page, true, Way::kOneByOne);
  const std::vector<Reading> trimmed = ReadAll(path, page, true, Way::kTrimmedOneByOne);
  ExpectSame(trimmed, Trimmed(utf8), what + ", UTF-8 trimmed one by one");
  ExpectSame(ReadAll(path, page, true, Way::kTrimmedRecord), trimmed,
             what + ", UTF-8 trimmed record");
}

// The files other programs wrote: every variant, with memos, null flags,
// varchars, pages labelled or guessed.
TEST(DbfRecordValuesTest, EveryCorpusFileReadsAlikeRecordAtATime) {
  const fs::path corpus = fs::path(MORVIL_SOURCE_DIR) / "tests/formats/corpus";
  int files = 0;
  for (const fs::directory_entry& entry : fs::directory_iterator(corpus)) {
    if (entry.path().extension() != ".dbf") continue;
    ++files;
    ExpectEveryWayAlike(entry.path(), std::nullopt, entry.path().filename().string());
  }
  EXPECT_GT(files, 0);
}

// Any byte at any place of a text field, beside blanks, controls, a byte 0
// and an accent, next to fields of other kinds, read in the phonebook's own
// page, in a page spelt out into it, in UTF-8, in one whose ASCII half is not
// ASCII and in one read through iconv.
TEST(DbfRecordValuesTest, AnyByteAnywhereInAFieldReadsAlike) {
  const std::vector<FieldDesc> fields = {
      {"NOM", 'C', 20}, {"VILLE", 'C', 9}, {"NOMBRE", 'N', 5}, {"JOUR", 'D', 8}, {"FAIT", 'L', 1}};
  const RawBytes backgrounds[] = {B("Ab c                "), B("Abcdefghijklmnopqrst"),
                                  B("                    ")};
  const char neighbours[] = {' ', '\x01', '\0', 'z', '\x82'};
  std::vector<RawBytes> records;
  for (const RawBytes& background : backgrounds) {
    for (int b = 0; b < 256; ++b) {
      for (std::size_t at = 0; at < background.size(); ++at) {
        RawBytes name = background;
        name[at] = static_cast<unsigned char>(b);
        if (at + 1 < name.size()) {
          name[at + 1] = static_cast<unsigned char>(neighbours[(at + b) % sizeof neighbours]);
        }
        records.push_back(Record(b % 5 == 0 ? '*' : ' ',
                                 {name, B("Caen     "), B("   42"), B("20261225"), B("T")}));
      }
    }
  }
  TempDir dir;
  const fs::path path = dir / "octets.dbf";
  testing::WriteBytes(path, Table(0x03, fields, records));
  for (const char* page : {"850", "1252", "utf-8", "864", "932"}) {
    ExpectEveryWayAlike(path, ParsePageName(page), page);
  }
}

// A file that ends inside its last record, read without the check a
// transfer makes first: the fields it still holds read, the first one it
// lacks stops the reading with the same error.
TEST(DbfRecordValuesTest, ARecordCutShortReadsAlikeUpToTheCut) {
  const std::vector<FieldDesc> fields = {{"NOM", 'C', 6}, {"VILLE", 'C', 5}};
  const std::vector<RawBytes> records = {Record(' ', {B("Dupont"), B("Caen ")}),
                                         Record(' ', {B("Martin"), B("Lyon ")})};
  TempDir dir;
  const fs::path path = dir / "coupe.dbf";
  const RawBytes bytes = Table(0x03, fields, records);
  // Cut after the second record's name, the end-of-file byte with the town.
  testing::WriteBytes(path, RawBytes(bytes.begin(), bytes.end() - 6));
  ExpectEveryWayAlike(path, std::nullopt, "cut in the last record");
  const std::vector<Reading> readings = ReadAll(path, std::nullopt, false, Way::kRecord);
  ASSERT_EQ(readings.size(), 2u);
  EXPECT_EQ(readings[0].values.at(1), "Dupont");
  EXPECT_FALSE(readings[1].error.empty());
}

}  // namespace
}  // namespace morvil
