// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "formats/files/file_system.h"

namespace morvil::fileio {

// Standard input kept whole in a temporary file for one run: the readers
// take a file, which they may read more than once (the count and check
// before the question, then the transfer). The file goes when the object
// does, and with an interruption (the handlers remove it as they remove a
// half-written output). Move-only.
class StandardInputCopy {
 public:
  // Given the first bytes (up to a read buffer, fewer when input is short),
  // the extension the copy is named with (".vcf", ".csv" or none), since the
  // readers know a file's kind by its name.
  using ExtensionOf = std::function<std::string(std::string_view firstBytes)>;

  // Reads standard input to its end into a new file of the temporary
  // directory. Throws RuntimeError naming `shownName` (reading) or the copy.
  [[nodiscard]] static StandardInputCopy Take(const ExtensionOf& extensionOf,
                                              const std::string& shownName, FileSystem& fileSystem);

  StandardInputCopy(StandardInputCopy&& other) noexcept;
  StandardInputCopy& operator=(StandardInputCopy&&) = delete;
  StandardInputCopy(const StandardInputCopy&) = delete;
  StandardInputCopy& operator=(const StandardInputCopy&) = delete;
  ~StandardInputCopy();

  [[nodiscard]] const std::filesystem::path& path() const noexcept { return path_; }

 private:
  StandardInputCopy(std::filesystem::path path, FileSystem& fileSystem) noexcept;

  FileSystem* fileSystem_;
  std::filesystem::path path_;
  int pendingSlot_ = -1;
};

}  // namespace morvil::fileio
