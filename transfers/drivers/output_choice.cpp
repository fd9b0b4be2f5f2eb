// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#include "transfers/drivers/output_choice.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>
#include <system_error>

#include "formats/files/fileio.h"
#include "formats/files/runtime_error.h"
#include "language/translate.h"
#include "transfers/drivers/output_guard.h"

namespace morvil {

namespace {

std::filesystem::path DirectoryOf(const std::filesystem::path& file) {
  const std::filesystem::path dir = file.parent_path();
  // A bare name such as "out.dbf" has an empty parent, which stat would report as missing; "."
  // means the same place and can be examined.
  return dir.empty() ? std::filesystem::path(".") : dir;
}

// The error number is a parameter, not read from errno, so that a caller can also pass one that no
// system call set. The error keeps its code; only its text is rebuilt to name the directory.
[[noreturn]] void ThrowForDirectory(int err, const std::filesystem::path& dir) {
  const RuntimeError error = RuntimeErrorFromErrno(err);
  throw RuntimeError(error.code(),
                     Fill(Tr("%1 : répertoire de sortie %2"), {error.text(), DisplayPath(dir)}));
}

// Whether -o names a directory to put the output in, or the output itself. A
// name that leads nowhere (not there yet, a dangling link, a link loop) is
// the output's, for the output checks to judge; one that cannot be looked at
// is told rather than taken for a file name, which could write the output
// under a directory's own name.
bool NamesDirectory(const std::filesystem::path& chosen, fileio::FileSystem& fileSystem) {
  struct stat st {};
  if (fileSystem.Stat(chosen.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
  // Saved at once, before another call can overwrite it.
  const int err = errno;
  if (err == ENOENT || err == ENOTDIR || err == ELOOP) return false;
  ThrowFromErrno(err, DisplayPath(chosen));
}

OutputNames NamedOutput(const std::filesystem::path& source, const TransferOptions& options,
                        OutputKind kind) {
  const std::filesystem::path& chosen = options.output;
  std::filesystem::path base = BaseName(source);
  if (!chosen.empty()) {
    // A name ending with a separator has no filename and is taken as a directory without a look at
    // the disk, even if it does not exist: RefuseUnusableOutputDirectory reports that later.
    if (!chosen.has_filename() || NamesDirectory(chosen, *options.fileSystem)) {
      // Only the last part of the base is joined: with an absolute base such as /data/clients, the
      // / operator would drop `chosen` altogether, whereas "out" must give out/clients.
      base = chosen / base.filename();
    } else {
      return kind == OutputKind::kPhonebookSet ? OutputNames::PhonebookSetAt(chosen)
                                               : OutputNames::DbfAt(chosen);
    }
  }
  return kind == OutputKind::kPhonebookSet ? OutputNames::PhonebookSet(base)
                                           : OutputNames::Dbf(base);
}

OutputNames NamedSingleOutput(const std::filesystem::path& source, const TransferOptions& options,
                              std::string_view extension) {
  const std::filesystem::path& chosen = options.output;
  std::filesystem::path base = BaseName(source);
  if (!chosen.empty()) {
    // The test of NamedOutput turned round: an exact file name returns here, a directory goes on
    // to receive the usual name.
    if (chosen.has_filename() && !NamesDirectory(chosen, *options.fileSystem)) {
      return OutputNames::SingleAt(chosen);
    }
    base = chosen / base.filename();
  }
  return OutputNames::Single(base, extension);
}

}  // namespace

OutputNames ChooseOutput(const std::filesystem::path& source, const TransferOptions& options,
                         OutputKind kind) {
  OutputNames names = NamedOutput(source, options, kind);
  // Sources a/clients.dbf and b/clients.dbf sent to one directory get the same main name, and the
  // second is refused. The list is only read here; the caller must add each output to it.
  RefuseOutputWrittenBefore(options.writtenBefore, names.main(), *options.fileSystem);
  return names;
}

OutputNames ChooseSingleOutput(const std::filesystem::path& source, const TransferOptions& options,
                               std::string_view extension) {
  OutputNames names = NamedSingleOutput(source, options, extension);
  RefuseOutputWrittenBefore(options.writtenBefore, names.main(), *options.fileSystem);
  return names;
}

OutputPlan CheckedOutputPlan(const std::filesystem::path& source, SourceKind sourceKind,
                             SinkKind sink, const TransferOptions& options,
                             const std::filesystem::path& settingsFile) {
  // options.output plays no part on this path, and no directory is checked.
  if (options.toStandardOutput) {
    if (sink != SinkKind::kVcard && sink != SinkKind::kCsv) {
      throw std::invalid_argument("standard output takes a vCard or CSV output only");
    }
    OutputPlan plan = PlanStandardOutput(source, sourceKind);
    RefuseUnsafeOutput(plan, *options.fileSystem);
    return plan;
  }
  std::vector<std::filesystem::path> runFiles;
  // An empty path means no such file and is left out, so the list may hold none, one or both.
  for (const std::filesystem::path& file : {options.settingsFile, settingsFile}) {
    if (!file.empty()) runFiles.push_back(file);
  }
  // The kCsv case leaves the switch for the return after it. A new SinkKind without a case of its
  // own would also end there and be named ".csv".
  OutputNames names = [&] {
    switch (sink) {
      case SinkKind::kPhonebook:
        return ChooseOutput(source, options, OutputKind::kPhonebookSet);
      case SinkKind::kDbase:
      case SinkKind::kWinPhone:
        return ChooseOutput(source, options, OutputKind::kDbf);
      case SinkKind::kVcard:
        return ChooseSingleOutput(source, options, ".vcf");
      case SinkKind::kCsv:
        break;
    }
    return ChooseSingleOutput(source, options, ".csv");
  }();
  // `names` and `runFiles` are moved from here on; read the names through the plan.
  OutputPlan plan = PlanOutput(std::move(names), sink == SinkKind::kPhonebook, source, sourceKind,
                               std::move(runFiles), *options.fileSystem);
  // Checked only for a place the user chose, and before RefuseUnsafeOutput, so that a bad
  // directory is told first.
  if (!options.output.empty()) RefuseUnusableOutputDirectory(plan.names, *options.fileSystem);
  RefuseUnsafeOutput(plan, *options.fileSystem);
  return plan;
}

void RefuseUnusableOutputDirectory(const OutputNames& outputs, fileio::FileSystem& fileSystem) {
  const std::filesystem::path dir = DirectoryOf(outputs.main());
  struct stat st {};
  if (fileSystem.Stat(dir.c_str(), &st) != 0) ThrowForDirectory(errno, dir);
  // The Stat succeeded, so errno says nothing of this case and ENOTDIR is given outright.
  if (!S_ISDIR(st.st_mode)) ThrowForDirectory(ENOTDIR, dir);
  // Creating or renaming a file in a directory takes both write and search permission; mode 0555
  // lacks the first, 0666 the second.
  if (fileSystem.Access(dir.c_str(), W_OK | X_OK) != 0) ThrowForDirectory(errno, dir);
}

void CheckOutputWritable(const OutputNames& outputs, fileio::FileSystem& fileSystem) {
  // Runs even when no output was chosen, unlike in CheckedOutputPlan, and before the look at the
  // file itself.
  RefuseUnusableOutputDirectory(outputs, fileSystem);
  (void)fileio::CheckTarget(outputs.main(), fileSystem);
}

}  // namespace morvil
