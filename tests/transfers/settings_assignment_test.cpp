// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#include "transfers/engine/settings_assignment.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "formats/files/output_names.h"
#include "tests/support/faulty_file_system.h"
#include "tests/support/temp_dir.h"
#include "tests/transfers/fixtures.h"

namespace morvil {
namespace {

using testing::TempDir;

// Spelt byte by byte: Windows-1252, as users' files have them.
constexpr char kOutOfRange[] = "[champs annuaire]\r\nQualit\xE9=4\r\nPr\xE9nom=300\r\nNom=2\r\n";
constexpr char kNotANumber[] = "[champs annuaire]\r\nNom=deux\r\nSoci\xE9t\xE9 1=3\r\n";
// A NUL byte: a dBase file or a UTF-16 file named by mistake.
const std::string kForeign("DBF\0\0\x01 not settings", 20);

class SettingsAssignmentTest : public ::testing::Test {
 protected:
  [[nodiscard]] std::string Held() const {
    const testing::Bytes bytes = testing::ReadBytes(ini_);
    return {bytes.begin(), bytes.end()};
  }
  TempDir dir_;
  std::filesystem::path ini_ = dir_ / "morvil.ini";
  fileio::FileSystem& system_ = fileio::SystemFileSystem();
};

TEST_F(SettingsAssignmentTest, WhatOneReadGives) {
  struct Row {
    const char* name;
    std::optional<std::string> file;  // nothing: no file
    MissingSettings missing;
    std::optional<RuntimeErrorCode> error;
    std::vector<int> entries;  // items 0..2
    std::size_t warnings;
  };
  const std::vector<Row> rows = {
      {"missingAssignsNothing",
       std::nullopt,
       MissingSettings::kAssignsNothing,
       std::nullopt,
       {0, 0, 0},
       0},
      {"missingNamedIsRefused",
       std::nullopt,
       MissingSettings::kRefused,
       kFileNotFound,
       {0, 0, 0},
       0},
      // The entries before the bad one are kept, it and the later ones are 0.
      {"outOfRange", kOutOfRange, MissingSettings::kRefused, kRangeCheck, {4, 0, 0}, 0},
      {"notANumber", kNotANumber, MissingSettings::kRefused, std::nullopt, {0, 0, 0}, 1},
      {"foreign", kForeign, MissingSettings::kAssignsNothing, kRefused, {0, 0, 0}, 0},
  };
  for (const Row& row : rows) {
    std::filesystem::remove(ini_);
    if (row.file) testing::WriteText(ini_, *row.file);
    const SettingsAssignment read = ReadSettingsAssignment(ini_, row.missing, system_);
    ASSERT_EQ(read.error.has_value(), row.error.has_value()) << row.name;
    if (read.error) {
      EXPECT_EQ(read.error->code(), *row.error) << row.name;
      // Every error says which file to look at.
      EXPECT_NE((read.error->file() + read.error->text()).find(DisplayPath(ini_)),
                std::string::npos)
          << row.name << ": " << read.error->text();
    }
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(read.fields.Entry(i), row.entries[static_cast<std::size_t>(i)]) << row.name << i;
    }
    EXPECT_EQ(read.warnings.size(), row.warnings) << row.name;
    // Reading writes nothing, a missing file included.
    EXPECT_EQ(std::filesystem::exists(ini_), row.file.has_value()) << row.name;
  }
}

// The settings are read through the seam like every other file: a refused
// look-up or a failed read is the system's error, never all 0.
TEST_F(SettingsAssignmentTest, FaultsOfTheFileSystemAreTold) {
  testing::WriteSettings(ini_, {{2, 1}});
  struct Row {
    const char* name;
    testing::Fault fault;
    MissingSettings missing;
    int errorNumber;
  };
  const std::vector<Row> rows = {
      {"statRefused",
       {.op = testing::FileOp::kStat, .error = EACCES, .pathEnd = "morvil.ini"},
       MissingSettings::kRefused,
       EACCES},
      {"readFails",
       {.op = testing::FileOp::kRead, .error = EIO},
       MissingSettings::kAssignsNothing,
       EIO},
  };
  for (const Row& row : rows) {
    testing::FaultyFileSystem failing({row.fault});
    const SettingsAssignment read = ReadSettingsAssignment(ini_, row.missing, failing);
    ASSERT_TRUE(read.error) << row.name;
    EXPECT_EQ(read.error->systemError(), row.errorNumber) << row.name;
    EXPECT_EQ(read.error->file(), DisplayPath(ini_)) << row.name;
  }
}

TEST_F(SettingsAssignmentTest, SettingEntriesKeepsTheOthers) {
  testing::WriteSettings(ini_, {{0, 4}, {2, 1}});
  const AssignmentSaving saving =
      SetAssignmentEntries(ini_, {{.item = 2, .field = 7}, {.item = 5, .field = 3}}, system_);
  EXPECT_FALSE(saving.notRead);
  EXPECT_FALSE(saving.notWritten);
  const SettingsAssignment read = ReadSettingsAssignment(ini_, MissingSettings::kRefused, system_);
  EXPECT_EQ(read.fields.Entry(0), 4);
  EXPECT_EQ(read.fields.Entry(2), 7);
  EXPECT_EQ(read.fields.Entry(5), 3);
}

// A file read only in part is left for the user to mend: saving it would put
// 0 in the entries after the bad one. A proposal replaces everything, an
// entry out of range included, but never writes over a file that is no
// settings file.
TEST_F(SettingsAssignmentTest, AFileReadInPartIsNotWritten) {
  FieldMap proposal;
  proposal.SetEntry(2, 1);
  struct Row {
    const char* name;
    std::string file;
    bool replaced;
  };
  const std::vector<Row> rows = {
      {"outOfRange", kOutOfRange, true},
      {"foreign", kForeign, false},
  };
  for (const Row& row : rows) {
    testing::WriteText(ini_, row.file);
    const AssignmentSaving set = SetAssignmentEntries(ini_, {{.item = 2, .field = 9}}, system_);
    ASSERT_TRUE(set.notRead) << row.name;
    EXPECT_EQ(Held(), row.file) << row.name;

    const AssignmentSaving replaced = ReplaceAssignment(ini_, proposal, system_);
    EXPECT_EQ(!replaced.notRead, row.replaced) << row.name;
    EXPECT_FALSE(replaced.notWritten) << row.name;
    if (row.replaced) {
      const SettingsAssignment read =
          ReadSettingsAssignment(ini_, MissingSettings::kRefused, system_);
      EXPECT_FALSE(read.error) << row.name;
      EXPECT_EQ(read.fields.Entry(1), 0) << row.name;
      EXPECT_EQ(read.fields.Entry(2), 1) << row.name;
    } else {
      EXPECT_EQ(Held(), row.file) << row.name;
    }
  }
}

// A failed write is told and leaves the file as it was.
TEST_F(SettingsAssignmentTest, AFailedWriteIsTold) {
  testing::WriteSettings(ini_, {{2, 1}});
  const std::string before = Held();
  testing::FaultyFileSystem failing({{.op = testing::FileOp::kRename, .error = ENOSPC}});
  const AssignmentSaving saving = SetAssignmentEntries(ini_, {{.item = 2, .field = 5}}, failing);
  EXPECT_FALSE(saving.notRead);
  ASSERT_TRUE(saving.notWritten);
  EXPECT_EQ(saving.notWritten->file(), DisplayPath(ini_));
  EXPECT_EQ(Held(), before);
  EXPECT_TRUE(testing::TemporaryFiles(dir_.path()).empty());
}

}  // namespace
}  // namespace morvil
