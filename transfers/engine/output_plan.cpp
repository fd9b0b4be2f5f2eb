// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#include "transfers/engine/output_plan.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <optional>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "formats/files/fileio.h"
#include "formats/files/names_in_any_case.h"
#include "formats/files/runtime_error.h"
#include "formats/phonebook/phonebook_layout.h"
#include "formats/text/ascii_case.h"
#include "transfers/drivers/messages.h"

namespace morvil {

namespace {

// File names compared in ASCII case only, never through the locale (a
// Turkish one would not fold "SRC.DBT" to "src.dbt").
std::string Lower(std::string_view text) { return AsciiLowered(text); }

// The directory of a file as the system finds it, links and other spellings
// followed, so that two names of one directory compare equal.
std::filesystem::path RealDirectory(const std::filesystem::path& file) {
  std::filesystem::path dir = std::filesystem::absolute(file).parent_path();
  std::error_code ec;
  std::filesystem::path real = std::filesystem::weakly_canonical(dir, ec);
  return ec ? dir.lexically_normal() : real;
}

// `file` is `base` + one of `extensions` in `dir`, whatever the letter case:
// a reader that looks for that file in any case would take it.
bool NamedLike(const std::filesystem::path& file, const std::filesystem::path& dir,
               const std::string& base, const std::vector<std::string>& extensions) {
  if (RealDirectory(file) != dir) return false;
  const std::string name = Lower(file.filename().string());
  return std::any_of(extensions.begin(), extensions.end(),
                     [&](const std::string& extension) { return name == base + extension; });
}

bool IsSideExtension(const std::filesystem::path& file) {
  const std::string extension = Lower(file.extension().string());
  return std::any_of(kPhonebookSideExtensions.begin(), kPhonebookSideExtensions.end(),
                     [&](std::string_view side) { return extension == Lower(std::string(side)); });
}

// The main file of a phonebook whose side file `side` would be: base + .DAN,
// in any case, when one is there and is not `ours`.
std::optional<std::filesystem::path> OtherPhonebookOf(const std::filesystem::path& side,
                                                      const std::filesystem::path& ours,
                                                      fileio::FileSystem& fileSystem) {
  const std::filesystem::path dir = side.parent_path().empty() ? "." : side.parent_path();
  // Unlooked at, the directory could hide the phonebook whose side files the
  // output would replace: refused, naming it.
  for (const std::string& name :
       fileio::NamesInAnyCase(dir, BaseName(side).filename().string(), {".dan"}, fileSystem)) {
    const std::filesystem::path entry = dir / name;
    if (DisplayPath(entry) == DisplayPath(ours) || fileio::SameFile(entry, ours, fileSystem)) {
      continue;
    }
    return entry;
  }
  return std::nullopt;
}

std::vector<std::string> SourceExtensions(SourceKind kind) {
  switch (kind) {
    case SourceKind::kDbase:
      // Its memo file (dBase, FoxPro) and the page its .cpg names.
      return {".dbt", ".fpt", ".cpg"};
    case SourceKind::kPhonebook: {
      std::vector<std::string> sides;
      for (const std::string_view side : kPhonebookSideExtensions) {
        sides.push_back(Lower(std::string(side)));
      }
      return sides;
    }
    case SourceKind::kVcard:
    case SourceKind::kCsv:
      break;
  }
  return {};
}

OutputNames Renamed(const OutputNames& names, const std::filesystem::path& main,
                    bool phonebookSet) {
  if (phonebookSet) return OutputNames::PhonebookSetAt(main);
  return names.sideFiles().empty() ? OutputNames::SingleAt(main) : OutputNames::DbfAt(main);
}

void RefuseOverSource(const OutputPlan& plan, const std::filesystem::path& output,
                      fileio::FileSystem& fileSystem) {
  if (DisplayPath(plan.source) == DisplayPath(output) ||
      fileio::SameFile(plan.source, output, fileSystem)) {
    ThrowRefusal(OutputIsSourceMessage(output));
  }
  const std::filesystem::path dir = RealDirectory(plan.source);
  const std::string base = Lower(BaseName(plan.source).filename().string());
  std::vector<std::string> extensions = plan.sourceExtensions;
  // The source under another spelling of its own name (SOURCE.dbf for
  // source.DBF) is the source to a reader that ignores the case.
  extensions.push_back(Lower(plan.source.extension().string()));
  if (NamedLike(output, dir, base, extensions)) {
    ThrowRefusal(OutputPartOfSourceMessage(output, plan.source));
  }
}

// A device, FIFO or socket: writing over it would replace it with a regular
// file (or block on a FIFO).
bool IsSpecialFile(const std::filesystem::path& file, fileio::FileSystem& fileSystem) {
  struct stat st {};
  return fileSystem.Stat(file.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode);
}

[[noreturn]] void ThrowNotRegular(const std::filesystem::path& file) {
  throw RuntimeError(kRefused, Tr(kNotRegularFileText)).AboutFile(DisplayPath(file));
}

}  // namespace

std::filesystem::path StandardOutputPath() { return "/dev/stdout"; }

OutputPlan PlanStandardOutput(const std::filesystem::path& source, SourceKind kind) {
  OutputPlan plan{.names = OutputNames::SingleAt(StandardOutputPath()),
                  .target = OutputTarget::kStandardOutput,
                  .named = StandardOutputPath(),
                  .brokenLink = false,
                  .phonebookSet = false,
                  .source = source,
                  .sourceExtensions = SourceExtensions(kind),
                  .runFiles = {}};
  return plan;
}

OutputPlan PlanOutput(OutputNames names, bool phonebookSet, const std::filesystem::path& source,
                      SourceKind kind, std::vector<std::filesystem::path> runFiles,
                      fileio::FileSystem& fileSystem) {
  OutputPlan plan{.names = names,
                  .target = OutputTarget::kFile,
                  .named = names.main(),
                  .brokenLink = false,
                  .phonebookSet = phonebookSet,
                  .source = source,
                  .sourceExtensions = SourceExtensions(kind),
                  .runFiles = std::move(runFiles)};
  struct stat st {};
  if (fileSystem.LinkStatus(names.main().c_str(), &st) != 0) {
    // Not there yet: a new file. Any other failure would be met again, less
    // clearly, when the output is made.
    const int err = errno;
    if (err == ENOENT || err == ENOTDIR) return plan;
    ThrowFromErrno(err, DisplayPath(names.main()));
  }
  if (!S_ISLNK(st.st_mode)) return plan;
  std::error_code ec;
  const std::filesystem::path real = std::filesystem::canonical(names.main(), ec);
  if (ec) {
    plan.brokenLink = true;
    return plan;
  }
  plan.names = Renamed(names, real, phonebookSet);
  return plan;
}

void RefuseUnsafeOutput(const OutputPlan& plan, fileio::FileSystem& fileSystem) {
  const std::filesystem::path& main = plan.names.main();
  // A source that is no file is named first, as its reader would name it.
  if (IsSpecialFile(plan.source, fileSystem)) ThrowNotRegular(plan.source);
  if (plan.target == OutputTarget::kStandardOutput) {
    // `... -o - >> source` would read what it appends.
    if (fileio::SameFile(plan.source, main, fileSystem)) {
      ThrowRefusal(OutputIsSourceMessage(plan.source));
    }
    return;
  }
  // /dev/stdout into a pipe leads to "pipe:[N]", which no path reaches, yet
  // the kernel follows it: a pipe or socket, not a link gone astray.
  if (plan.brokenLink && IsSpecialFile(plan.named, fileSystem)) ThrowNotRegular(plan.named);
  if (plan.brokenLink) ThrowRefusal(BrokenLinkOutputMessage(plan.named));
  if (IsSpecialFile(main, fileSystem)) ThrowNotRegular(main);
  RefuseOverSource(plan, main, fileSystem);
  for (const std::filesystem::path& file : plan.runFiles) {
    if (DisplayPath(file) == DisplayPath(main) || fileio::SameFile(file, main, fileSystem)) {
      ThrowRefusal(OutputIsRunFileMessage(main));
    }
  }
  if (plan.phonebookSet) {
    // Named .CRT or .GRP, the new set's main file would be deleted as one of
    // its own side files once in place.
    if (IsSideExtension(main)) ThrowRefusal(SideFileNamedOutputMessage(main));
    // The side files share the main file's base name: one look is enough.
    if (const std::optional<std::filesystem::path> other =
            OtherPhonebookOf(plan.names.sideFiles().front(), main, fileSystem)) {
      ThrowRefusal(OtherPhonebookSideFilesMessage(main, *other));
    }
  } else if (IsSideExtension(main)) {
    if (const std::optional<std::filesystem::path> other =
            OtherPhonebookOf(main, main, fileSystem)) {
      ThrowRefusal(OtherPhonebookSideFilesMessage(main, *other));
    }
  }
}

}  // namespace morvil
