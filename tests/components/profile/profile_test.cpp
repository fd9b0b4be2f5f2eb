// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#include "components/profile/profile.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "formats/files/fileio.h"
#include "tests/support/faulty_file_system.h"
#include "tests/support/temp_dir.h"

namespace morvil {
namespace {

namespace fs = std::filesystem;
using testing::ReadBytes;
using testing::TempDir;
using testing::WriteText;

std::string ReadText(const fs::path& path) {
  const auto bytes = ReadBytes(path);
  return std::string(bytes.begin(), bytes.end());
}

// A profile on a file of its own, pointed at section "s".
struct ProfileOnFile {
  // The members depend on their order: path is built from dir, so dir must come first. Members are
  // destroyed in reverse, so the profile goes away before the directory it writes into.
  TempDir dir;
  fs::path path = dir / "p.ini";
  TProfile profile{fileio::SystemFileSystem()};

  // No entry is set here, so a test must call SetEntry before a read or write can reach the file.
  // The file itself does not exist until Put or the first write makes it.
  ProfileOnFile() {
    profile.SetFileName(path.string());
    profile.SetSection("s");
  }
  void Put(const std::string& text) { WriteText(path, text); }
};

TEST(ProfileTextTest, IntegersAsThePlatformReadsThem) {
  struct Row {
    const char* text;
    std::optional<std::int32_t> value;
  };
  // The sign comes before the "$" of a hexadecimal number, so "-$1F" is -(16 + 15) = -31. Blanks
  // may lead but not trail. Numbers outside 32 bits give no value instead of wrapping: "$80000000"
  // does not turn into INT32_MIN.
  const Row rows[] = {
      {"12", 12},
      {" -7", -7},
      {"\t+3", 3},
      {"$1F", 31},
      {"$1f", 31},
      {"-$1F", -31},
      {"007", 7},
      {"2147483647", 2147483647},
      {"-2147483648", INT32_MIN},
      {"$7FFFFFFF", 2147483647},
      {"2147483648", std::nullopt},
      {"-2147483649", std::nullopt},
      {"$80000000", std::nullopt},
      {"99999999999999999999", std::nullopt},
      {"", std::nullopt},
      {" ", std::nullopt},
      {"-", std::nullopt},
      {"$", std::nullopt},
      {"12abc", std::nullopt},
      {"12 ", std::nullopt},
      {"1 2", std::nullopt},
      {"--1", std::nullopt},
      {"$G", std::nullopt},
      {"0x1F", std::nullopt},
      {"abc", std::nullopt},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(profile_text::ToInteger(row.text), row.value) << '"' << row.text << '"';
  }
  for (const char* yes : {"TRUE", "true", "True", "YES", "yEs", "1"}) {
    EXPECT_TRUE(profile_text::IsTrue(yes)) << yes;
  }
  // The whole text has to match, whatever its case: a blank at either end or a leading zero is
  // enough to make it false.
  for (const char* no : {"", "on", "0", " TRUE", "TRUE ", "01", "Y", "TRUEX", "oui"}) {
    EXPECT_FALSE(profile_text::IsTrue(no)) << no;
  }
}

TEST(ProfileTest, ValueAndStateReadTheEntry) {
  struct Row {
    const char* text;
    std::int32_t value;
    bool state;
  };
  // Blanks around a value are the file's, not the text's: " -7" in the file
  // reads as "-7".
  const Row rows[] = {
      {"12", 12, false}, {" -7", -7, false}, {"$1F", 31, false}, {"yes", 1, true},
      {"Yes", 1, true},  {"1", 1, true},     {"abc", 0, false},  {"12abc", 0, false},
      {"on", 0, false},  {"0", 0, false},    {"TRUE", 1, true},
  };
  ProfileOnFile f;
  f.profile.SetEntry("k");
  // Each row replaces the file without telling the profile, so Value and State must read it anew
  // every time. State is true for the true words and "1" only, not for other numbers: 12 gives
  // false. In turn "yes" has the value 1.
  for (const Row& row : rows) {
    f.Put(std::string("[s]\nk=") + row.text + "\n");
    EXPECT_EQ(f.profile.Value(), row.value) << row.text;
    EXPECT_EQ(f.profile.State(), row.state) << row.text;
  }
  // Missing entry: the default text, converted in turn.
  f.profile.SetEntry("missing");
  f.profile.SetDefaultText("0");
  EXPECT_EQ(f.profile.Value(), 0);
  f.profile.SetDefaultText("$10");
  // "$10" is 1 * 16 + 0. Text gives the default back as it was set, unconverted.
  EXPECT_EQ(f.profile.Value(), 16);
  EXPECT_EQ(f.profile.Text(), "$10");
}

TEST(ProfileTest, WritesTheTextsOfStateAndValue) {
  ProfileOnFile f;
  f.profile.SetEntry("a");
  f.profile.SetState(true);
  f.profile.SetEntry("b");
  f.profile.SetState(false);
  f.profile.SetEntry("c");
  f.profile.SetValue(0);
  f.profile.SetEntry("d");
  // Written as a subtraction because 2147483648 does not fit an int, so its negation would have a
  // wider type.
  f.profile.SetValue(-2147483647 - 1);
  f.profile.SetEntry("e");
  f.profile.SetValue(255);
  EXPECT_EQ(ReadText(f.path), "[s]\na=True\nb=False\nc=0\nd=-2147483648\ne=255\n");
}

TEST(ProfileTest, LastTextSkipsOnlyWhatTheEntryAlreadyHolds) {
  ProfileOnFile f;
  f.Put("[s]\na=5\nb=1\n");
  // The read on the next line matters: it makes "5" the remembered text, which the later
  // SetText("5") is compared with.
  f.profile.SetEntry("a");
  EXPECT_EQ(f.profile.Text(), "5");
  // Someone else changes the file; assigning what was last read writes nothing.
  f.Put("[s]\na=7\nb=1\n");
  f.profile.SetText("5");
  EXPECT_EQ(ReadText(f.path), "[s]\na=7\nb=1\n");
  // "6" differs from the remembered "5", so it is written, over the 7 that the profile never read.
  f.profile.SetText("6");
  EXPECT_EQ(ReadText(f.path), "[s]\na=6\nb=1\n");

  // Another entry starts afresh: the text the previous entry held is written.
  f.profile.SetEntry("b");
  f.profile.SetText("6");
  EXPECT_EQ(ReadText(f.path), "[s]\na=6\nb=6\n");

  // So do another section and another file.
  f.profile.SetSection("t");
  f.profile.SetText("6");
  f.profile.SetFileName((f.dir / "q.ini").string());
  f.profile.SetText("6");
  // A section added to a file with content is set off by an empty line; in the new q.ini the
  // header comes first.
  EXPECT_EQ(ReadText(f.path), "[s]\na=6\nb=6\n\n[t]\nb=6\n");
  EXPECT_EQ(ReadText(f.dir / "q.ini"), "[t]\nb=6\n");

  // Assigning the same name again, or a default text, keeps LastText.
  f.profile.SetFileName((f.dir / "q.ini").string());
  f.profile.SetDefaultText("x");
  WriteText(f.dir / "q.ini", "[t]\nb=9\n");
  // The remembered text is still "6", so nothing is written and the 9 stays.
  f.profile.SetText("6");
  EXPECT_EQ(ReadText(f.dir / "q.ini"), "[t]\nb=9\n");
}

TEST(ProfileTest, FailedWriteIsSilentAndTriedAgain) {
  ProfileOnFile f;
  f.Put("[s]\nk=1\n");
  f.profile.SetEntry("k");
  testing::FaultyFileSystem fullDisk({{testing::FileOp::kWrite, 1, ENOSPC, {}}});
  f.profile.SetFileSystem(fullDisk);
  f.profile.SetValue(2);
  // The failed write leaves the old content whole, neither emptied nor cut short.
  EXPECT_EQ(ReadText(f.path), "[s]\nk=1\n");
  // The same value on purpose: had the failed attempt been remembered as the last text, this call
  // would be skipped and the file would keep 1.
  f.profile.SetValue(2);
  EXPECT_EQ(ReadText(f.path), "[s]\nk=2\n");
}

TEST(ProfileTest, NothingHappensWithoutSectionEntryOrFileName) {
  TempDir dir;
  const fs::path path = dir / "p.ini";
  WriteText(path, "[s]\nk=3\n");
  TProfile p(fileio::SystemFileSystem());
  p.SetFileName(path.string());
  p.SetSection("s");
  p.SetDefaultText("9");
  EXPECT_EQ(p.Text(), "");  // no entry: not even the default
  p.SetText("1");
  p.SetState(true);
  p.SetValue(4);
  p.SetEntry("k");
  p.SetSection("");
  // With an empty section the result is neither the stored 3 nor the default 9, but 0.
  EXPECT_EQ(p.Value(), 0);
  p.SetValue(4);
  p.SetSection("s");
  p.SetFileName("");
  p.SetValue(4);
  EXPECT_EQ(ReadText(path), "[s]\nk=3\n");
  // The calls without a full address must not leave a stray file in this directory either.
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{"p.ini"});
}

TEST(ProfileTest, FreshProfileUsesWinIniInTheConfigurationDirectory) {
  TempDir dir;
  ::setenv("XDG_CONFIG_HOME", dir.path().c_str(), 1);
  TProfile p(fileio::SystemFileSystem());
  EXPECT_EQ(p.FileName(), "WIN.INI");
  p.SetSection("champs annuaire");
  p.SetEntry("Nom");
  EXPECT_EQ(p.Value(), 0);
  p.SetValue(5);
  // The bare name is resolved below the configuration directory only for file access, while
  // FileName keeps giving "WIN.INI". The write also creates the missing morvil directory.
  EXPECT_EQ(ReadText(dir / "morvil/WIN.INI"), "[champs annuaire]\nNom=5\n");
  EXPECT_EQ(p.Value(), 5);
  ::unsetenv("XDG_CONFIG_HOME");
}

TEST(ProfileTest, TextsAreCutTo255ButFileNamesNever) {
  ProfileOnFile f;
  const std::string longText(300, 'v');
  f.profile.SetEntry(std::string(300, 'e'));
  EXPECT_EQ(f.profile.Entry(), std::string(255, 'e'));
  f.profile.SetDefaultText(longText);
  EXPECT_EQ(f.profile.DefaultText(), std::string(255, 'v'));
  f.profile.SetText(longText);
  EXPECT_EQ(f.profile.Text(), std::string(255, 'v'));

  const std::string deep = (f.dir / std::string(200, 'D')).string();
  fs::create_directory(deep);
  TProfile p(fileio::SystemFileSystem());
  p.SetFileName(deep + "/Morvil.INI");
  EXPECT_EQ(p.FileName(), deep + "/Morvil.INI");
  p.SetSection("s");
  p.SetEntry("k");
  p.SetValue(1);
  // Reading through the full path shows that the name reached the file system whole, not just that
  // FileName returns it.
  EXPECT_EQ(ReadText(deep + "/Morvil.INI"), "[s]\nk=1\n");
}

}  // namespace
}  // namespace morvil
