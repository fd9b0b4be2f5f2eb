// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#pragma once

#include <filesystem>
#include <vector>

#include "formats/files/file_system.h"
#include "formats/files/output_names.h"
#include "transfers/engine/transfer_table.h"

namespace morvil {

// Where a run's output goes: a file put in place whole, or standard output,
// which takes the bytes as they are made (a text output only: a vCard or a
// CSV file).
enum class OutputTarget { kFile, kStandardOutput };

// The name the output plan gives standard output, so that messages, the
// guard and the result all have a path to name.
[[nodiscard]] std::filesystem::path StandardOutputPath();

// The files one run of a transfer writes and the files it must leave alone,
// worked out once, before anything is read: the guard, the messages and the
// commit all take their names from here.
struct OutputPlan {
  // Where the bytes go. A symbolic link named as the output is followed: the
  // temporary file is made beside the file it leads to and renamed over that
  // file, and a phonebook's side files are those beside it, so that the link
  // stays as it was, as editors keep it.
  OutputNames names;
  // Standard output: no file to check or replace, no question, no commit.
  OutputTarget target = OutputTarget::kFile;
  // The output as it was named, before any link was followed.
  std::filesystem::path named;
  // A link that leads nowhere (dangling, or a loop): refused.
  bool brokenLink = false;
  bool phonebookSet = false;
  // The files of the source: the file read and those its reader takes beside
  // it (a dBase file's memo and .cpg, a phonebook's side files), by their base
  // name and extensions, in any letter case.
  std::filesystem::path source;
  std::vector<std::string> sourceExtensions;
  // Other files the run reads (the settings file holding the assignment).
  std::vector<std::filesystem::path> runFiles;
};

// The plan of `names` (chosen by the output rules) for a transfer reading
// `source`, of `kind`. `runFiles`: the other files the run reads. A main file
// whose kind cannot be learnt (other than by not being there) is refused,
// naming it.
[[nodiscard]] OutputPlan PlanOutput(OutputNames names, bool phonebookSet,
                                    const std::filesystem::path& source, SourceKind kind,
                                    std::vector<std::filesystem::path> runFiles,
                                    fileio::FileSystem& fileSystem);

// The plan of a text output to standard output.
[[nodiscard]] OutputPlan PlanStandardOutput(const std::filesystem::path& source, SourceKind kind);

// Refuses (RuntimeError naming the file) an output that would destroy what
// the user did not ask to replace: a file of the source or of the run, a
// side file of another phonebook, a device, FIFO or socket, a broken link.
// Standard output is none of these, unless it was sent into the source.
// Checked before the source is read, so that a refusal never follows a
// long read or the replacement question.
void RefuseUnsafeOutput(const OutputPlan& plan, fileio::FileSystem& fileSystem);

}  // namespace morvil
