// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
// Two morvil-cli transfers writing the same output at the same time: the
// output is always the whole file of one of them, never a mix, and no
// temporary file is left; a run that loses fails cleanly.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/hardening/harness.h"
#include "tests/transfers/fixtures.h"

namespace morvil::hardening {
namespace {

namespace fs = std::filesystem;
using testing::ReadBytes;
using testing::TempDir;

constexpr int kRounds = 8;

// The creation date is the day's: two runs either side of midnight differ
// there and nowhere else.
Bytes WithoutDate(Bytes dbf) {
  for (std::size_t i = 1; i <= 3 && i < dbf.size(); ++i) dbf[i] = 0;
  return dbf;
}

struct Pair {
  const char* name;
  std::vector<std::string> first;
  std::vector<std::string> second;
  const char* output;
  bool dbase;
};

TEST(Concurrency, TwoRunsOnOneOutputNeverLeaveAMixedFile) {
  TempDir dir;
  // Large enough for the two runs to overlap: about a megabyte each way.
  WriteSmallPhonebook(dir / "annuaire.DAN", 1000);
  WriteSmallDbf(dir / "clients.DBF", 1000);
  WriteSmallSettings(dir / "a.ini");
  testing::WriteSettings(dir / "b.ini", {{0, 3}, {9, 1}});
  const Pair pairs[] = {
      // The fixed field set and the WinPhone set go to the same annuaire.DBF.
      {"dan2dbf against dan2pkg",
       {"dan2dbf", "annuaire.DAN", "--yes"},
       {"dan2pkg", "annuaire.DAN", "--yes"},
       "annuaire.DBF",
       true},
      // Two assignments of one dBase file go to the same clients.DAN.
      {"dbf2dan against dbf2dan",
       {"dbf2dan", "clients.DBF", "--settings", "a.ini", "--yes"},
       {"dbf2dan", "clients.DBF", "--settings", "b.ini", "--yes"},
       "clients.DAN",
       false},
  };
  for (const Pair& pair : pairs) {
    SCOPED_TRACE(pair.name);
    const auto run = [&](const std::vector<std::string>& args) {
      std::vector<std::string> argv{CliProgram()};
      argv.insert(argv.end(), args.begin(), args.end());
      return argv;
    };
    const auto output = [&] {
      const Bytes bytes = ReadBytes(dir / pair.output);
      return pair.dbase ? WithoutDate(bytes) : bytes;
    };
    ASSERT_EQ(RunProgram(run(pair.first), dir.path()).status, 0);
    const Bytes first = output();
    ASSERT_EQ(RunProgram(run(pair.second), dir.path()).status, 0);
    const Bytes second = output();
    ASSERT_NE(first, second);
    const auto names = TakeSnapshot(dir.path());

    int firstWins = 0;
    int secondWins = 0;
    for (int round = 0; round < kRounds; ++round) {
      Process a(run(pair.first), dir.path());
      Process b(run(pair.second), dir.path());
      const Outcome ra = a.Finish();
      const Outcome rb = b.Finish();
      // Each one either went through or failed with its error line.
      for (const Outcome* r : {&ra, &rb}) {
        EXPECT_TRUE(r->status == 0 || (r->status == 1 && r->err.rfind("morvil-cli: ", 0) == 0))
            << r->status << " " << r->err;
      }
      const Bytes now = output();
      EXPECT_TRUE(now == first || now == second) << "round " << round << ": a mixed output";
      firstWins += now == first;
      secondWins += now == second;
      const auto after = TakeSnapshot(dir.path());
      EXPECT_EQ(after.size(), names.size())
          << "round " << round << ":" << Differences(names, after);
    }
    EXPECT_EQ(firstWins + secondWins, kRounds);
  }
}

// Every map run reads the assignment, changes its entries and writes it back
// under the settings lock: runs at once each keep their change, and none
// brings back an entry another one changed in between.
TEST(Concurrency, MapRunsAtOnceEachKeepTheirChange) {
  const std::vector<std::string> captions = {
      "Qualité",     "Prénom",      "Nom",         "Société 1",    "Société 2",
      "Adresse 1",   "Adresse 2",   "Code postal", "Ville",        "Pays",
      "Téléphone 1", "Téléphone 2", "Numéro Fax",  "Numéro Modem", "Numéro Minitel",
      "Référence 1", "Référence 2", "Référence 3", "Référence 4",  "Référence 5",
      "Référence 6", "Notes"};
  TempDir dir;
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    testing::WriteSettings(dir / "morvil.ini", {});
    std::vector<std::unique_ptr<Process>> runs;
    for (std::size_t i = 0; i < captions.size(); ++i) {
      const std::string assignment = captions[i] + "=" + std::to_string(i + 1 + round);
      runs.push_back(std::make_unique<Process>(
          std::vector<std::string>{CliProgram(), "map", assignment}, dir.path()));
    }
    for (auto& run : runs) {
      const Outcome outcome = run->Finish();
      EXPECT_EQ(outcome.status, 0) << outcome.err;
    }
    const Outcome listed = RunProgram({CliProgram(), "map"}, dir.path());
    std::string expected;
    for (std::size_t i = 0; i < captions.size(); ++i) {
      expected += captions[i] + "=" + std::to_string(i + 1 + round) + "\n";
    }
    EXPECT_EQ(listed.out, expected);
    EXPECT_EQ(testing::TemporaryFiles(dir.path()), std::vector<std::string>{});
  }
}

}  // namespace
}  // namespace morvil::hardening
