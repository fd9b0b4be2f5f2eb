// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#pragma once

// What the hardening tests share: small sources, a snapshot of a directory to
// prove that nothing in it changed, and morvil-cli run as a process of its own
// (several at once, under a resource limit, with the test build's fault switch).

#include <sys/types.h>

#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/temp_dir.h"
#include "transfers/engine/transfer_table.h"

namespace morvil::hardening {

using testing::Bytes;

// Every file of a directory: its bytes and its modification time. Equal
// snapshots mean no file was added, removed, changed or even rewritten.
struct FileState {
  Bytes bytes;
  long long mtimeNs = 0;
  bool operator==(const FileState&) const = default;
};
using Snapshot = std::map<std::string, FileState>;
[[nodiscard]] Snapshot TakeSnapshot(const std::filesystem::path& dir);
// Names that differ between two snapshots, for the failure message.
[[nodiscard]] std::string Differences(const Snapshot& before, const Snapshot& after);

// Sound sources of `records` records: a version 5 phonebook, a dBase file of
// three fields, and the settings that assign those fields.
void WriteSmallPhonebook(const std::filesystem::path& path, int records);
void WriteSmallDbf(const std::filesystem::path& path, int records);
void WriteSmallSettings(const std::filesystem::path& path);
[[nodiscard]] Bytes SmallPhonebookBytes(int records);
[[nodiscard]] Bytes TextBytes(const std::string& text);

// A source of `kind` in `dir` named "src" with three records and the files
// its reader takes beside it (a phonebook's side files, a dBase file's memo
// and .cpg); returns the source's name. WriteSmallSettings assigns its
// fields (a CSV's columns) alike.
std::string WriteSmallSource(const std::filesystem::path& dir, SourceKind kind);
// The name of the output `sink` writes for it by default.
[[nodiscard]] std::string UsualOutputName(SinkKind sink);
// The previous output a run is to replace: for a phonebook, its main file
// and the side files of the old set, which a failed run must keep too.
void WritePreviousOutput(const std::filesystem::path& main, SinkKind sink);
[[nodiscard]] Bytes SmallDbfBytes(int records);

// The programs under test.
[[nodiscard]] std::string CliProgram();
// The same program with the fault switch (MORVIL_TEST_FAULT); empty when the
// build has none.
[[nodiscard]] std::string CliTestHooksProgram();

struct Outcome {
  int status = -1;  // the exit status, or -1 after a signal
  int signal = 0;
  std::string out;
  std::string err;
};

// One run of a program, started at once and waited for with Finish().
// Standard input is empty; the two output streams are caught in files
// outside `cwd`, so that the directory under test holds only what the program
// wrote.
class Process {
 public:
  Process(const std::vector<std::string>& argv, const std::filesystem::path& cwd,
          const std::vector<std::pair<std::string, std::string>>& env = {});
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;
  ~Process();

  Outcome Finish();
  // Sends `signal` to the running program.
  void Signal(int signal) const;

 private:
  testing::TempDir streams_;
  pid_t pid_ = -1;
};

// Waits (at most ten seconds) until `dir` holds a temporary output of at
// least `bytes` bytes: a transfer under way.
[[nodiscard]] bool WaitForTemporaryFile(const std::filesystem::path& dir, std::uintmax_t bytes);

[[nodiscard]] Outcome RunProgram(const std::vector<std::string>& argv,
                                 const std::filesystem::path& cwd,
                                 const std::vector<std::pair<std::string, std::string>>& env = {});

}  // namespace morvil::hardening
