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
};

// Runs the built program in `cwd`, standard input from `input`, the two
// output streams caught separately.
[[nodiscard]] CliRun RunCli(const std::vector<std::string>& args, const std::filesystem::path& cwd,
                            const CliOptions& options = {});

struct TerminalRun {
  int status = -1;
  std::string transcript;  // all the terminal showed, the typed answers included
};

// Runs the program on a pseudo-terminal (standard input and standard error
// are terminals): each time the transcript shows the next `prompt`, types
// the paired answer.
[[nodiscard]] TerminalRun RunCliOnTerminal(
    const std::vector<std::string>& args, const std::filesystem::path& cwd,
    const std::vector<std::pair<std::string, std::string>>& promptsAndAnswers);

}  // namespace morvil::testing
