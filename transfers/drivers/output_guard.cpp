// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#include "transfers/drivers/output_guard.h"

#include <system_error>

#include "formats/files/fileio.h"
#include "formats/files/runtime_error.h"
#include "transfers/drivers/messages.h"

namespace morvil {

namespace {

// By name for an output that does not exist yet, by identity for one that
// does (links, other spellings of the same directory, case-folding file
// systems).
bool SamePlace(const std::filesystem::path& a, const std::filesystem::path& b,
               fileio::FileSystem& fileSystem) {
  return DisplayPath(a) == DisplayPath(b) || fileio::SameFile(a, b, fileSystem);
}

}  // namespace

void RefuseOutputOverSource(const std::filesystem::path& source,
                            const std::filesystem::path& output, fileio::FileSystem& fileSystem) {
  if (SamePlace(source, output, fileSystem)) ThrowRefusal(OutputIsSourceMessage(output));
}

void RefusePhonebookSetOverSource(const std::filesystem::path& source, const OutputNames& set,
                                  fileio::FileSystem& fileSystem) {
  RefuseOutputOverSource(source, set.main(), fileSystem);
  for (const std::filesystem::path& side : set.sideFiles()) {
    if (SamePlace(source, side, fileSystem))
      ThrowRefusal(SourceIsSideFileMessage(source, set.main()));
  }
}

void RefuseOutputWrittenBefore(const std::vector<std::filesystem::path>& written,
                               const std::filesystem::path& output,
                               fileio::FileSystem& fileSystem) {
  for (const std::filesystem::path& earlier : written) {
    if (SamePlace(earlier, output, fileSystem)) ThrowRefusal(OutputWrittenBeforeMessage(output));
  }
}

}  // namespace morvil
