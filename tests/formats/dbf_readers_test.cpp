// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
// Files written here must open in the dBase readers people actually use.
// Python's dbfread is required; GDAL's ogrinfo is used when it is installed.

#include <gtest/gtest.h>
#include <stdio.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "formats/dbase/dbf.h"
#include "formats/text/codepage.h"
#include "tests/support/scripted_user.h"
#include "tests/support/temp_dir.h"

namespace morvil {
namespace {

namespace fs = std::filesystem;
using testing::ScriptedUser;
using testing::TempDir;

struct Field {
  const char* name;
  char type;
  std::uint8_t length;
};

// A value that is not given: the field stays bytes 0 in that record.
const char* const kNoValue = nullptr;

struct Table {
  std::vector<Field> fields;
  std::vector<std::vector<const char*>> records;  // Windows-1252 values
};

// As readers report a value: blanks and NULs on the right removed.
std::string Reported(const Field& field, const char* value) {
  if (value == kNoValue) return "";
  std::string v = AnsiString(value).substr(0, field.length);
  while (!v.empty() && v.back() == ' ') v.pop_back();
  return AnsiToUtf8(v);
}

// Writes the table as a dBase file, and beside it what a reader should find.
fs::path WriteTable(const TempDir& dir, const std::string& name, const Table& table) {
  DbfFile dbf(OemCodePage::kCp850, fileio::SystemFileSystem());
  dbf.Init(dir / name);
  for (const Field& f : table.fields) dbf.AddField(f.name, f.type, f.length);
  dbf.Create();
  std::ofstream expected(dir / (name + ".expected"), std::ios::binary);
  for (std::size_t k = 0; k < table.fields.size(); ++k) {
    expected << (k ? "\t" : "") << table.fields[k].name;
  }
  expected << "\n";
  for (const auto& record : table.records) {
    for (std::size_t k = 0; k < record.size(); ++k) {
      if (record[k] != kNoValue) dbf.PutField(static_cast<int>(k + 1), record[k]);
      expected << (k ? "\t" : "") << Reported(table.fields[k], record[k]);
    }
    expected << "\n";
    dbf.WriteRecord();
  }
  dbf.Close();
  return dir / (name + ".DBF");
}

struct ReaderRun {
  int status;
  std::string output;
};

ReaderRun Check(const std::string& reader, const fs::path& file, const fs::path& expected) {
  const std::string command = std::string("'") + MORVIL_PYTHON + "' '" + MORVIL_SOURCE_DIR +
                              "/tests/formats/dbf_readers_check.py' " + reader + " '" +
                              file.string() + "' '" + expected.string() + "' 2>&1";
  ReaderRun run{-1, ""};
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return run;
  char buffer[4096];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) run.output.append(buffer, n);
  const int status = ::pclose(pipe);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

bool HaveOgrinfo() { return std::system("command -v ogrinfo >/dev/null 2>&1") == 0; }

// Character fields of the lengths the transfers use: accents of both code
// pages, values cut to their field, filled exactly, empty, and never given.
const Table kCharacters = {
    {{"NOM", 'C', 32},
     {"PRENOM", 'C', 24},
     {"POSTAL", 'C', 5},
     {"VILLE", 'C', 32},
     {"NOTES", 'C', 64}},
    {
        {"M\xFCller & S\xF6hne", "Andr\xE9", "75011", "Paris",
         "Fa\xE7"
         "ade \xE0 refaire"},
        {"\xC7"
         "a commence ici",
         "Jos\xE9 Mar\xED"
         "a",
         "123456789", "Se\xF1orita", kNoValue},
        {"", kNoValue, "1",
         "Stra\xDF"
         "e \xE6\xF8\xE5",
         "0123456789012345678901234567890123456789012345678901234567890123EXTRA"},
        {"  blancs devant", "x", "", "", ""},
    },
};

TEST(DbfReadersTest, DbfreadReadsWhatWeWrite) {
  TempDir dir;
  const fs::path file = WriteTable(dir, "CARNET", kCharacters);
  const ReaderRun run = Check("dbfread", file, dir / "CARNET.expected");
  EXPECT_EQ(run.status, 0) << run.output;

  const fs::path empty = WriteTable(dir, "VIDE", {kCharacters.fields, {}});
  const ReaderRun none = Check("dbfread", empty, dir / "VIDE.expected");
  EXPECT_EQ(none.status, 0) << none.output;
}

TEST(DbfReadersTest, OgrinfoReadsWhatWeWriteNumericFieldsIncluded) {
  if (!HaveOgrinfo()) GTEST_SKIP() << "GDAL's ogrinfo is not installed";
  TempDir dir;
  const fs::path file = WriteTable(dir, "CARNET", kCharacters);
  const ReaderRun run = Check("ogrinfo", file, dir / "CARNET.expected");
  EXPECT_EQ(run.status, 0) << run.output;

  // Numeric fields left-aligned as the WinPhone set writes them, and left as
  // bytes 0 when a record gives them no value.
  const Table numeric = {
      {{"NOM", 'C', 10}, {"PREF", 'N', 1}, {"CODE", 'N', 3}},
      {{"Dupont", "3", "12"}, {"Durand", kNoValue, kNoValue}, {"", "1", "999"}},
  };
  const fs::path numbers = WriteTable(dir, "WINPHONE", numeric);
  const ReaderRun nums = Check("ogrinfo", numbers, dir / "WINPHONE.expected");
  EXPECT_EQ(nums.status, 0) << nums.output;
}

}  // namespace
}  // namespace morvil
