// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
// Full disks and other write failures, at every write of a small transfer of
// each kind, at the sync and at the final rename: the previous output and its side
// files stay byte for byte, no temporary file remains, the error is the one
// of the failure, and morvil-cli exits with 1. A file-size limit shows the
// same from outside.

#include <gtest/gtest.h>

#include <cerrno>
#include <optional>
#include <string>
#include <string_view>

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

struct Direction {
  const char* command;
  const char* source;
  const char* output;
};
const Direction kDirections[] = {
    {"dbf2dan", "clients.DBF", "clients.DAN"},
    {"dan2dbf", "annuaire.DAN", "annuaire.DBF"},
    {"dan2pkg", "annuaire.DAN", "annuaire.DBF"},
};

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

// A source of three records and the previous output it is to replace: for a
// phonebook, the main file and all five side files of the old set.
void Prepare(const fs::path& dir, const Direction& d) {
  if (std::string(d.command) == "dbf2dan") {
    WriteSmallDbf(dir / d.source, 3);
    WriteSmallSettings(dir / "morvil.ini");
    WriteBytes(dir / d.output, Bytes(768 * 2, 0x55));
    for (const char* side : {"CRT", "ADR", "I01", "I02", "GRP"}) {
      WriteBytes(dir / (std::string("clients.") + side), Bytes(10, side[0]));
    }
  } else {
    WriteSmallPhonebook(dir / d.source, 3);
    WriteBytes(dir / d.output, Bytes(300, 0x44));
  }
}

const Transfer& TransferNamed(std::string_view command) {
  for (const Transfer& transfer : kTransfers) {
    if (transfer.command == command) return transfer;
  }
  return kTransfers.front();
}

// Every transfer of the table on the small source of its kind, the output
// beside it, with a user who replaces it.
void RunThroughEngine(const fs::path& source, const Transfer& transfer,
                      testing::FaultyFileSystem& fileSystem) {
  fileSystem.SetWriteBufferSize(kWriteBuffer);
  TransferOptions options;
  options.fileSystem = &fileSystem;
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

class WriteFailure : public ::testing::Test {
 protected:
  // How many writes a clean run of `d` makes.
  static int WritesOf(const Direction& d) {
    TempDir dir;
    Prepare(dir.path(), d);
    testing::FaultyFileSystem counting;
    RunThroughEngine(dir / d.source, TransferNamed(d.command), counting);
    return counting.Calls(testing::FileOp::kWrite);
  }
};

// Positions 1..writes are that write, then the sync, then the rename.
TEST_F(WriteFailure, AtEveryWriteTheSyncAndTheRenameEveryTransferLosesNothing) {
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

TEST_F(WriteFailure, AtEveryWriteAndAtTheRenameMorvilCliExitsWithOne) {
  const std::string program = CliTestHooksProgram();
  if (program.empty()) GTEST_SKIP() << "built without morvil-cli-testhooks";
  const std::pair<std::string, std::string> buffer{"MORVIL_TEST_WRITE_BUFFER",
                                                   std::to_string(kWriteBuffer)};
  int positions = 0;
  for (const Direction& d : kDirections) {
    const int writes = WritesOf(d);
    for (const Failure& f : kFailures) {
      for (int n = 0; n <= writes + 1; ++n) {
        const std::string fault =
            n == 0 ? std::string("rename:") + f.name : "write:" + std::to_string(n) + ":" + f.name;
        SCOPED_TRACE(std::string(d.command) + " " + fault);
        TempDir dir;
        Prepare(dir.path(), d);
        const Snapshot before = TakeSnapshot(dir.path());
        const Outcome run = RunProgram({program, d.command, d.source, "--yes"}, dir.path(),
                                       {{"MORVIL_TEST_FAULT", fault}, buffer});
        if (n == writes + 1) {
          // One past the last write: the same run goes through.
          EXPECT_EQ(run.status, 0) << run.err;
          continue;
        }
        ++positions;
        EXPECT_EQ(run.status, 1) << run.err;
        EXPECT_EQ(run.out.find("fiches"), std::string::npos) << run.out;
        // The error names the output the failure was about.
        EXPECT_NE(run.err.find("morvil-cli: " + (dir / d.output).string() + " : " + f.text),
                  std::string::npos)
            << run.err;
        const Snapshot after = TakeSnapshot(dir.path());
        EXPECT_EQ(after, before) << Differences(before, after);
      }
    }
  }
  EXPECT_GT(positions, 3 * 3 * 5);
}

// No switch of ours here: the kernel stops the output at the limit. The
// previous output is far below it, the new one far above.
TEST_F(WriteFailure, FileSizeLimitStopsTheTransferCleanly) {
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
