// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
// Full disks and other write failures, at every write of each transfer on a
// small source, at the sync and at the final rename: the previous output and
// its side files stay byte for byte, no temporary file remains, and the error
// is the one of the failure. A file-size limit shows the same from outside.

#include <gtest/gtest.h>

#include <cerrno>
#include <optional>
#include <string>

#include "formats/files/fileio.h"
#include "formats/files/runtime_error.h"
#include "tests/hardening/harness.h"
#include "tests/support/faulty_file_system.h"
#include "tests/support/scripted_user.h"
#include "transfers/drivers/field_map.h"
#include "transfers/engine/run_transfer.h"
#include "transfers/engine/transfer_table.h"

namespace morvil::hardening {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;
using testing::WriteBytes;

// Small writes give the failure many places to strike.
constexpr int kWriteBuffer = 100;

struct Failure {
  int error;
  const char* name;
  const char* text;
};
const Failure kFailures[] = {
    {ENOSPC, "ENOSPC", "Disque plein"},
    {EIO, "EIO", "Erreur E/S 5"},
    {EACCES, "EACCES", "Accès au fichier refusé"},
};

// Every transfer of the table on the small source of its kind, the output
// beside it, with a user who replaces it.
void RunThroughEngine(const fs::path& source, const Transfer& transfer,
                      testing::FaultyFileSystem& fileSystem) {
  fileSystem.SetWriteBufferSize(kWriteBuffer);
  const TransferOptions options(fileSystem);
  FieldMap fields;
  fields.SetEntry(2, 1);
  fields.SetEntry(1, 2);
  fields.SetEntry(8, 3);
  const TransferInputs inputs{.source = source, .assignment = &fields};
  testing::ScriptedUser user;
  user.answers = {true};
  (void)RunTransfer(transfer.id, inputs, user, options);
  EXPECT_EQ(user.busyDepth, 0);
}

// Positions 1..writes are that write, then the sync, then the rename.
TEST(WriteFailure, AtEveryWriteTheSyncAndTheRenameEveryTransferLosesNothing) {
  for (const Transfer& transfer : kTransfers) {
    int writes = 0;
    {
      TempDir dir;
      const std::string source = WriteSmallSource(dir.path(), transfer.source);
      testing::FaultyFileSystem counting;
      RunThroughEngine(dir / source, transfer, counting);
      writes = counting.Calls(testing::FileOp::kWrite);
    }
    EXPECT_GE(writes, 2) << transfer.command;  // a failure has more than one place
    for (const Failure& f : kFailures) {
      for (int n = 1; n <= writes + 2; ++n) {
        const bool sync = n == writes + 1;
        const bool rename = n == writes + 2;
        SCOPED_TRACE(std::string(transfer.command) + " " + f.name +
                     (sync     ? " sync"
                      : rename ? " rename"
                               : " write " + std::to_string(n)));
        TempDir dir;
        const std::string source = WriteSmallSource(dir.path(), transfer.source);
        WritePreviousOutput(dir / UsualOutputName(transfer.sink), transfer.sink);
        const Snapshot before = TakeSnapshot(dir.path());
        const testing::FileOp op = sync     ? testing::FileOp::kSync
                                   : rename ? testing::FileOp::kRename
                                            : testing::FileOp::kWrite;
        testing::FaultyFileSystem fileSystem(
            {{op, rename ? 0 : n - (sync ? writes : 0), f.error, {}}});
        std::string text;
        try {
          RunThroughEngine(dir / source, transfer, fileSystem);
        } catch (const RuntimeError& error) {
          text = error.text();
        }
        EXPECT_EQ(text.rfind(f.text, 0), 0u) << text;  // EIO adds the system's words
        const Snapshot after = TakeSnapshot(dir.path());
        EXPECT_EQ(after, before) << Differences(before, after);
      }
    }
  }
}

// The same through morvil-cli (exit 1, the error naming the output and its
// reason) is TransferContract.AFailureAtEveryWriteSyncAndRenameKeepsThePreviousOutput,
// for all nine transfers.

// No switch of ours here: the kernel stops the output at the limit. The
// previous output is far below it, the new one far above.
TEST(WriteFailure, FileSizeLimitStopsTheTransferCleanly) {
  if (!fs::exists("/usr/bin/prlimit")) GTEST_SKIP() << "no prlimit";
  TempDir dir;
  WriteSmallPhonebook(dir / "annuaire.DAN", 400);  // about 240 kB of dBase records
  WriteBytes(dir / "annuaire.DBF", Bytes(300, 0x44));
  const Snapshot before = TakeSnapshot(dir.path());
  const Outcome run = RunProgram(
      {"/usr/bin/prlimit", "--fsize=65536", CliProgram(), "dan2dbf", "annuaire.DAN", "--yes"},
      dir.path());
  EXPECT_EQ(run.signal, 0) << "killed by signal " << run.signal;
  EXPECT_EQ(run.status, 1) << run.err;
  EXPECT_NE(run.err.find("annuaire.DBF : Disque plein"), std::string::npos) << run.err;
  const Snapshot after = TakeSnapshot(dir.path());
  EXPECT_EQ(after, before) << Differences(before, after);

  // Without the limit the same command goes through.
  const Outcome free = RunProgram({CliProgram(), "dan2dbf", "annuaire.DAN", "--yes"}, dir.path());
  EXPECT_EQ(free.status, 0) << free.err;
}

}  // namespace
}  // namespace morvil::hardening
