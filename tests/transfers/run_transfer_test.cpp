// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
// What the one loop does around the records, the same for the nine
// transfers: a declined replacement writes nothing (a phonebook source still
// tells its count of 0, as it always did; the others say nothing), a dry run
// counts every record and writes nothing, and a launched transfer keeps its
// assignment unless it is a dry run.

#include "transfers/engine/run_transfer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "components/profile/profile.h"
#include "formats/files/file_system.h"
#include "tests/support/scripted_user.h"
#include "tests/support/temp_dir.h"
#include "tests/transfers/fixtures.h"

namespace morvil {
namespace {

namespace fs = std::filesystem;
using testing::ScriptedUser;
using testing::TempDir;

// One source of each kind holding two records, an output already there for
// each transfer, and a settings file.
class RunTransferTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Phonebook5Values martin{};
    martin[kV5Nom] = "Martin";
    Phonebook5Values durand{};
    durand[kV5Nom] = "Durand";
    testing::WritePhonebook5(dir_ / "SRC.DAN", {martin, durand});
    testing::WriteDbf(dir_ / "SRC.DBF", {{"NOM", 'C', 20}}, {{"Martin"}, {"Durand"}});
    testing::WriteText(dir_ / "SRC.vcf",
                       "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:Martin\r\nN:Martin;;;;\r\nEND:VCARD\r\n"
                       "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:Durand\r\nN:Durand;;;;\r\nEND:VCARD\r\n");
    testing::WriteText(dir_ / "SRC.csv", "Nom\nMartin\nDurand\n");
    fs::create_directories(dir_ / "out");
    assignment_.SetEntry(2, 1);  // Nom: the first field or column
  }

  static const char* SourceOf(SourceKind kind) {
    switch (kind) {
      case SourceKind::kPhonebook:
        return "SRC.DAN";
      case SourceKind::kDbase:
        return "SRC.DBF";
      case SourceKind::kVcard:
        return "SRC.vcf";
      case SourceKind::kCsv:
        break;
    }
    return "SRC.csv";
  }

  static const char* OutputOf(SinkKind kind) {
    switch (kind) {
      case SinkKind::kPhonebook:
        return "OLD.DAN";
      case SinkKind::kDbase:
      case SinkKind::kWinPhone:
        return "OLD.DBF";
      case SinkKind::kVcard:
        return "OLD.vcf";
      case SinkKind::kCsv:
        break;
    }
    return "OLD.csv";
  }

  TempDir dir_;
  FieldMap assignment_;
};

TEST_F(RunTransferTest, ADeclinedReplacementWritesNothingAndOnlyAPhonebookSourceTellsItsZero) {
  for (const Transfer& transfer : kTransfers) {
    SCOPED_TRACE(transfer.command);
    const fs::path output = dir_ / "out" / OutputOf(transfer.sink);
    testing::WriteText(output, "old");
    TransferOptions options = testing::SystemOptions();
    options.output = output;
    ScriptedUser user;
    user.answers = {false};
    const TransferResult result = RunTransfer(
        transfer.id, {.source = dir_ / SourceOf(transfer.source), .assignment = &assignment_}, user,
        options);
    EXPECT_EQ(result.outcome, TransferOutcome::kDeclined);
    EXPECT_EQ(user.questions.size(), 1U);
    EXPECT_EQ(testing::ReadBytes(output), (testing::Bytes{'o', 'l', 'd'}));
    const bool fromPhonebook = transfer.source == SourceKind::kPhonebook;
    EXPECT_EQ(result.closingMessageShown, fromPhonebook);
    EXPECT_EQ(user.messages.size(), fromPhonebook ? 1U : 0U);
    fs::remove(output);
    EXPECT_TRUE(fs::is_empty(dir_ / "out"));
  }
}

TEST_F(RunTransferTest, ADryRunCountsEveryRecordAndWritesNothing) {
  for (const Transfer& transfer : kTransfers) {
    SCOPED_TRACE(transfer.command);
    TransferOptions options = testing::SystemOptions();
    options.output = dir_ / "out" / "";
    options.dryRun = true;
    ScriptedUser user;
    const TransferResult result = RunTransfer(
        transfer.id, {.source = dir_ / SourceOf(transfer.source), .assignment = &assignment_}, user,
        options);
    EXPECT_EQ(result.outcome, TransferOutcome::kTransferred);
    EXPECT_EQ(result.records, 2);
    EXPECT_FALSE(result.closingMessageShown);
    EXPECT_EQ(user.progress, (std::vector<std::int32_t>{1, 2}));
    EXPECT_TRUE(fs::is_empty(dir_ / "out"));
  }
}

TEST_F(RunTransferTest, ALaunchedTransferKeepsItsAssignmentEvenDeclinedButNotOnADryRun) {
  struct Case {
    const char* name;
    bool dryRun;
    bool replace;
    bool kept;
  };
  const Case cases[] = {
      {"transferred", false, true, true},
      {"declined", false, false, true},
      {"dry run", true, true, false},
  };
  for (const Transfer& transfer : kTransfers) {
    if (!transfer.Takes(kTakesAssignment)) continue;
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(transfer.command) + ", " + c.name);
      const fs::path settings = dir_ / "morvil.ini";
      fs::remove(settings);
      TProfile ini(fileio::SystemFileSystem());
      SetUpProfile(ini, settings);
      const fs::path output = dir_ / "out" / OutputOf(transfer.sink);
      testing::WriteText(output, "old");
      TransferOptions options = testing::SystemOptions();
      options.output = output;
      options.dryRun = c.dryRun;
      ScriptedUser user;
      // A dry run is asked the question too: declining is part of what it tells.
      user.answers = {c.replace};
      (void)RunTransfer(transfer.id,
                        {.source = dir_ / SourceOf(transfer.source),
                         .assignment = &assignment_,
                         .keepAssignmentIn = &ini},
                        user, options);
      EXPECT_EQ(fs::exists(settings), c.kept);
      if (c.kept) {
        FieldMap read;
        (void)read.Load(ini);
        EXPECT_EQ(read.Entry(2), 1);
      }
      fs::remove(output);
    }
  }
}

}  // namespace
}  // namespace morvil
