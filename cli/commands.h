#pragma once

#include <cstdio>

#include "cli/arguments.h"
#include "cli/terminal_user.h"
#include "formats/file_system.h"

namespace morvil::cli {

enum ExitStatus : int { kExitOk = 0, kExitFailed = 1, kExitUsage = 2, kExitDeclined = 3 };

struct Console {
  std::FILE* out = stdout;
  TerminalUser::Streams streams;
  // Where the files are read and written.
  fileio::FileSystem* fileSystem = &fileio::SystemFileSystem();
};

// Runs one parsed command; run-time errors are reported here, where the
// command began, and become exit status 1. UsageError passes through.
[[nodiscard]] int RunCommand(const Invocation& invocation, const Console& console);

}  // namespace morvil::cli
