// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#pragma once

#include <cstdio>

#include "cli/arguments.h"
#include "cli/terminal_user.h"
#include "formats/files/file_system.h"
#include "transfers/drivers/transfer_options.h"

namespace morvil::cli {

enum ExitStatus : int { kExitOk = 0, kExitFailed = 1, kExitUsage = 2, kExitDeclined = 3 };

struct Console {
  // The program hands down the system's file system, a test one that fails
  // on demand: nothing below reaches for the system on its own.
  explicit Console(fileio::FileSystem& files) noexcept : fileSystem(&files) {}

  std::FILE* out = stdout;
  TerminalUser::Streams streams;
  // Where the files are read and written.
  fileio::FileSystem* fileSystem;
};

// The transfer options every command shares, as typed.
[[nodiscard]] TransferOptions TransferOptionsFor(const Invocation& invocation,
                                                 const Console& console);

// Runs one parsed command; run-time errors are reported here, where the
// command began, and become exit status 1. UsageError passes through.
// Standard output is left unflushed: the caller checks that it was written.
[[nodiscard]] int RunCommand(const Invocation& invocation, const Console& console);

}  // namespace morvil::cli
