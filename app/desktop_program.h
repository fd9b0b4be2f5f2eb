// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#pragma once

#include "formats/files/file_system.h"

namespace morvil {

// The desktop program from its arguments to its exit status, every file of
// its windows read and written through `fileSystem`: the system's own for
// the program people run, one that tests slow down or fail for the runs that
// must watch a transfer under way.
[[nodiscard]] int RunDesktopProgram(int argc, char* argv[], fileio::FileSystem& fileSystem);

}  // namespace morvil
