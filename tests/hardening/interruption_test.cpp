// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
// A command interrupted between its sources, and the desktop program's
// handlers: what was written is named and kept, what was under way is not
// left behind.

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

// Every signal in the middle of each transfer's output is
// TransferContract.AnInterruptionLeavesNothing, for all nine transfers.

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
