// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
// A transfer interrupted by a signal in the middle of its output: the
// temporary file goes, the previous output and its side files stay byte for
// byte, one line says so, and the status is 128 + the signal.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <string>

#include "formats/files/fileio.h"
#include "formats/files/interruption.h"
#include "tests/hardening/harness.h"
#include "tests/transfers/fixtures.h"

namespace morvil::hardening {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;
using testing::WriteBytes;

const std::string kInterrupted = "morvil-cli: transfert interrompu : rien n'a été écrit\n";

struct Direction {
  const char* command;
  const char* source;
  const char* output;
};
const Direction kDirections[] = {
    {"dbf2dan", "clients.DBF", "clients.DAN"},   {"dan2dbf", "annuaire.DAN", "annuaire.DBF"},
    {"dan2pkg", "annuaire.DAN", "annuaire.DBF"}, {"dan2vcf", "annuaire.DAN", "annuaire.vcf"},
    {"dan2csv", "annuaire.DAN", "annuaire.csv"},
};

// Enough records for the output to take several writes of 768 bytes, and the
// previous output (with the side files of a previous set).
void Prepare(const fs::path& dir, const Direction& d) {
  if (std::string(d.command) == "dbf2dan") {
    WriteSmallDbf(dir / d.source, 50);
    WriteSmallSettings(dir / "morvil.ini");
    WriteBytes(dir / d.output, Bytes(768 * 2, 0x55));
    for (const char* side : {"CRT", "ADR", "I01", "I02", "GRP"}) {
      WriteBytes(dir / (std::string("clients.") + side), Bytes(10, side[0]));
    }
  } else {
    WriteSmallPhonebook(dir / d.source, 50);
    WriteBytes(dir / d.output, Bytes(300, 0x44));
  }
}

TEST(Interruption, EverySignalRemovesTheTemporaryFileAndKeepsThePreviousOutput) {
  struct Signal {
    int number;
    const char* name;
    bool says;
  };
  const Signal signals[] = {
      {SIGINT, "SIGINT", true},
      {SIGTERM, "SIGTERM", true},
      {SIGHUP, "SIGHUP", true},
      // Its broken stream may be standard error itself: nothing is written.
      {SIGPIPE, "SIGPIPE", false},
  };
  for (const Direction& d : kDirections) {
    for (const Signal& s : signals) {
      SCOPED_TRACE(std::string(d.command) + " " + s.name);
      TempDir dir;
      Prepare(dir.path(), d);
      const Snapshot before = TakeSnapshot(dir.path());
      // The second write never ends: the signal finds the transfer under way.
      Process process({CliTestHooksProgram(), d.command, d.source, "--yes"}, dir.path(),
                      {{"MORVIL_TEST_FAULT", "write:2:hang"}, {"MORVIL_TEST_WRITE_BUFFER", "768"}});
      ASSERT_TRUE(WaitForTemporaryFile(dir.path(), 1));
      process.Signal(s.number);
      const Outcome run = process.Finish();
      EXPECT_EQ(run.status, 128 + s.number) << run.err;
      EXPECT_EQ(run.err, s.says ? kInterrupted : "");
      EXPECT_EQ(run.out, "");
      const Snapshot after = TakeSnapshot(dir.path());
      EXPECT_EQ(after, before) << Differences(before, after);
    }
  }
}

// Between the sources of one command, the outputs already written stay and
// the line names them: "nothing was written" would be untrue.
TEST(Interruption, BetweenSourcesTheLineNamesTheOutputsWrittenAndKept) {
  TempDir dir;
  WriteSmallPhonebook(dir / "a.DAN", 1);
  WriteSmallPhonebook(dir / "b.DAN", 50);
  // a.vcf takes one write; b.vcf's second never ends.
  Process process({CliTestHooksProgram(), "dan2vcf", "a.DAN", "b.DAN", "--yes"}, dir.path(),
                  {{"MORVIL_TEST_FAULT", "write:3:hang"}, {"MORVIL_TEST_WRITE_BUFFER", "768"}});
  for (int i = 0; i < 1000 && !fs::exists(dir / "a.vcf"); ++i) ::usleep(10000);
  ASSERT_TRUE(WaitForTemporaryFile(dir.path(), 1));
  process.Signal(SIGTERM);
  const Outcome run = process.Finish();
  EXPECT_EQ(run.status, 128 + SIGTERM) << run.err;
  EXPECT_EQ(run.err, "morvil-cli: transfert interrompu : écrit et gardé : " +
                         (dir / "a.vcf").string() + " ; la sortie en cours n'a pas été écrite\n");
  EXPECT_TRUE(fs::exists(dir / "a.vcf"));
  EXPECT_FALSE(fs::exists(dir / "b.vcf"));
  EXPECT_TRUE(testing::TemporaryFiles(dir.path()).empty());
}

// The desktop program installs the same handlers, saying its line only when
// a transfer was under way: a session that closes says nothing otherwise.
TEST(Interruption, TheDesktopsHandlersSpeakOnlyOfAnOutputUnderWay) {
  for (const bool writing : {true, false}) {
    SCOPED_TRACE(writing ? "writing" : "idle");
    TempDir dir;
    WriteBytes(dir / "clients.DAN", Bytes{'o', 'l', 'd'});
    const fs::path err = dir / "stderr";
    const pid_t pid = ::fork();
    if (pid == 0) {
      if (std::freopen(err.c_str(), "w", stderr) == nullptr) ::_exit(90);
      InstallInterruptionHandlers("morvil : transfert interrompu : rien n'a été écrit\n", true);
      fileio::OutputFile out =
          fileio::OutputFile::Create(dir / "clients.DAN", fileio::SystemFileSystem());
      const unsigned char byte = 1;
      out.Append(&byte, 1);
      if (!writing) out.Discard();
      ::raise(SIGTERM);
      ::_exit(0);  // not reached
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 128 + SIGTERM);
    EXPECT_EQ(testing::ReadBytes(dir / "clients.DAN"), (Bytes{'o', 'l', 'd'}));
    EXPECT_TRUE(testing::TemporaryFiles(dir.path()).empty());
    const Bytes said = testing::ReadBytes(err);
    EXPECT_EQ(std::string(said.begin(), said.end()),
              writing ? "morvil : transfert interrompu : rien n'a été écrit\n" : "");
  }
}

}  // namespace
}  // namespace morvil::hardening
