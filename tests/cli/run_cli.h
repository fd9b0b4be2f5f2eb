// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace morvil::testing {

struct CliRun {
  int status = -1;  // exit status, or -1 when the program did not exit normally
  std::string out;
  std::string err;
};

struct CliOptions {
  std::string input;                                     // standard input (not a terminal)
  std::vector<std::pair<std::string, std::string>> env;  // added to the environment
  std::string program = MORVIL_CLI;
  // Standard output to this file instead of the caught stream (/dev/full).
  std::string outTo;
  // Standard descriptors closed before the program starts (0, 1, 2).
  std::vector<int> closed;
  // Standard output or error (1 or 2) to a pipe whose reading end is closed.
  int brokenPipe = 0;
};

// Runs the built program in `cwd`, standard input from `input`, the two
// output streams caught separately.
[[nodiscard]] CliRun RunCli(const std::vector<std::string>& args, const std::filesystem::path& cwd,
                            const CliOptions& options = {});

struct TerminalRun {
  int status = -1;
  std::string transcript;  // all the terminal showed, the typed answers included
};

struct TerminalOptions {
  std::vector<std::pair<std::string, std::string>> env;  // added to the environment
  std::string program = MORVIL_CLI;
  unsigned short columns = 80;  // the terminal's width
};

// Runs the program on a pseudo-terminal (standard input and standard error
// are terminals): each time the transcript shows the next `prompt`, types
// the paired answer and a line break; "\x03" is Ctrl-C alone, which the
// terminal delivers as SIGINT.
[[nodiscard]] TerminalRun RunCliOnTerminal(
    const std::vector<std::string>& args, const std::filesystem::path& cwd,
    const std::vector<std::pair<std::string, std::string>>& promptsAndAnswers,
    const TerminalOptions& options = {});

}  // namespace morvil::testing
