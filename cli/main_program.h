// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#pragma once

#include "formats/files/file_system.h"

namespace morvil::cli {

// All that main() does, on the file system it is given: the program users
// run hands it the system's own, the test build one that fails on demand.
[[nodiscard]] int RunProgram(int argc, char** argv, fileio::FileSystem& fileSystem);

}  // namespace morvil::cli
