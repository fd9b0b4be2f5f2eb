// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#include "cli/main_program.h"

#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "cli/arguments.h"
#include "cli/commands.h"

namespace morvil::cli {

int RunProgram(int argc, char** argv, fileio::FileSystem& fileSystem) {
  // Past a file-size limit the write must fail (EFBIG: "Disque plein") and
  // the temporary file go, rather than the process die and leave it behind.
  std::signal(SIGXFSZ, SIG_IGN);
  Console console;
  console.fileSystem = &fileSystem;
  console.streams.inIsTerminal = ::isatty(STDIN_FILENO) == 1;
  console.streams.errIsTerminal = ::isatty(STDERR_FILENO) == 1;
  try {
    return RunCommand(ParseArguments(std::vector<std::string>(argv + 1, argv + argc)), console);
  } catch (const UsageError& error) {
    std::fprintf(stderr, "morvil-cli: %s (morvil-cli --help pour l'aide)\n", error.what());
    return kExitUsage;
  }
}

}  // namespace morvil::cli
