// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "formats/files/file_system.h"

namespace morvil::fileio {

// The names in `dir` that are `stem` followed by one of `extensions` (".dbt",
// ".cpg", ...), both compared in ASCII letter case only, as a file that DOS
// or Windows wrote may be spelt in any case; in the directory's own order.
//
// The directory is listed. One that may be searched but not listed (mode
// 0111 or 0711, as shared drop folders are: the listing is EACCES) is asked
// for the spellings such files have, instead: `stem` as given, upper-cased
// and lower-cased, each with the extension lower-cased and upper-cased. Any
// other failure, of the listing or of a look-up, is a RuntimeError naming
// the directory or the file: taking an unreadable directory for one without
// the file would quietly change what is read or replaced.
[[nodiscard]] std::vector<std::string> NamesInAnyCase(const std::filesystem::path& dir,
                                                      const std::string& stem,
                                                      const std::vector<std::string>& extensions,
                                                      FileSystem& fileSystem);

}  // namespace morvil::fileio
