// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "cli/arguments.h"
#include "run_cli.h"

namespace morvil::cli {
namespace {

using testing::CliOptions;
using testing::CliRun;
using testing::RunCli;

constexpr Command kCommands[] = {
    Command::kHelp,     Command::kDbfToDan, Command::kDanToDbf, Command::kDanToPkg,
    Command::kDanToVcf, Command::kDanToCsv, Command::kDbfToVcf, Command::kDbfToCsv,
    Command::kVcfToDan, Command::kCsvToDan, Command::kFields,   Command::kMap,
    Command::kInfo,     Command::kShow,
};

std::size_t Columns(const std::string& line) {
  std::size_t columns = 0;
  for (const unsigned char c : line) {
    if ((c & 0xC0) != 0x80) ++columns;  // one column per UTF-8 character
  }
  return columns;
}

// The usage lines: from the start up to the first blank line.
std::string Synopsis(const std::string& help) { return help.substr(0, help.find("\n\n")); }

std::string Help(Command command, const CliOptions& options) {
  std::vector<std::string> args;
  if (command != Command::kHelp) args.emplace_back(CommandName(command));
  args.emplace_back("--help");
  const CliRun run = RunCli(args, std::filesystem::temp_directory_path(), options);
  EXPECT_EQ(run.status, 0) << args[0];
  return run.out;
}

// Terminals of 80 columns show each help line whole, in both languages; and
// the usage lines name every option the command takes, so that a reader
// of the synopsis alone misses none (the transfers' -o, --essai, -v, -q).
TEST(HelpText, FitsEightyColumnsAndNamesEveryOption) {
  const std::pair<const char*, CliOptions> languages[] = {
      {"fr", {.env = {{"LANGUAGE", "fr"}}}},
      {"en", {.env = {{"LANGUAGE", "en"}}}},
  };
  for (const auto& [language, options] : languages) {
    for (const Command command : kCommands) {
      const std::string help = Help(command, options);
      std::istringstream lines(help);
      for (std::string line; std::getline(lines, line);) {
        EXPECT_LE(Columns(line), 80u) << language << " " << line;
      }
      if (command == Command::kHelp) continue;
      const std::string synopsis = Synopsis(help);
      for (const OptionSpelling& option : OptionsOf(command)) {
        const bool named =
            (option.name != nullptr && synopsis.find(option.name) != std::string::npos) ||
            (option.shortName != 0 &&
             synopsis.find(std::string("-") + option.shortName) != std::string::npos);
        EXPECT_TRUE(named) << language << " " << CommandName(command) << " " << option.name << "\n"
                           << synopsis;
      }
      if (IsTransfer(command)) {
        for (const char* name : {"-o ", "--essai", "-v", "-q", "SOURCE..."}) {
          EXPECT_NE(synopsis.find(name), std::string::npos)
              << language << " " << CommandName(command) << " " << name;
        }
      }
    }
  }
}

}  // namespace
}  // namespace morvil::cli
