// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
// What morvil-cli prints of a file's own texts: no control character of the
// file reaches the terminal, and --json is valid UTF-8 whatever the bytes.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formats/text/utf8.h"
#include "tests/cli/run_cli.h"
#include "tests/support/temp_dir.h"
#include "tests/transfers/fixtures.h"

namespace morvil::testing {
namespace {

// The first control character of `text` other than the line ends of its
// own lines (C0, DEL, and the C1 controls as UTF-8), or npos.
std::size_t FirstControl(const std::string& text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if ((c < 0x20 && c != '\n') || c == 0x7F) return i;
    if (c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) < 0xA0) {
      return i;
    }
  }
  return std::string::npos;
}

TEST(TerminalAndJson, ControlsOfAFileNeverReachTheTerminal) {
  TempDir dir;
  Phonebook5Values v;
  v[kV5Nom] = "Du\x1B[31mpont";
  v[kV5Prenom] = "a\rb";
  v[kV5Societe1] = "x\x01\x7F\x0B\x0Cy";
  v[kV5Ville] = "\x9D\x81";  // the C1 controls of Windows-1252's undefined bytes
  WritePhonebook5(dir / "CTRL.DAN", {v});
  WriteDbf(dir / "ODD.DBF", {{"\x01\x1B[31m", 'C', 10}, {"NOM", 'C', 10}}, {{"a", "b"}});
  WriteText(dir / "ODD.csv", "\"\x1B]0;titre\x07\",Nom\r\na,b\r\n");
  const std::vector<std::vector<std::string>> commands = {
      {"montrer", "CTRL.DAN"}, {"fields", "ODD.DBF"}, {"info", "ODD.DBF"},
      {"fields", "ODD.csv"},   {"info", "ODD.csv"},
  };
  for (const std::vector<std::string>& args : commands) {
    SCOPED_TRACE(args[0] + " " + args[1]);
    const CliRun run = RunCli(args, dir.path());
    EXPECT_EQ(run.status, 0) << run.err;
    const std::size_t at = FirstControl(run.out);
    EXPECT_EQ(at, std::string::npos) << run.out.substr(at == std::string::npos ? 0 : at, 16);
  }
  const CliRun show = RunCli({"montrer", "CTRL.DAN"}, dir.path(), {.env = {{"COLUMNS", "300"}}});
  EXPECT_NE(show.out.find("Du [31mpont"), std::string::npos) << show.out;
  EXPECT_NE(show.out.find("x y"), std::string::npos) << show.out;
  const CliRun fields = RunCli({"fields", "ODD.DBF"}, dir.path());
  EXPECT_NE(fields.out.find("1  [31m\n"), std::string::npos) << fields.out;
}

// A file name is a file's text too: in errors and closing messages.
TEST(TerminalAndJson, ControlsOfAFileNameNeverReachTheTerminal) {
  TempDir dir;
  Phonebook5Values v;
  v[kV5Nom] = "Martin";
  WritePhonebook5(dir / "x\x1B[2J.DAN", {v});
  WriteText(dir / "y\x1B[2J.vcf", "pas une fiche\r\n");
  const CliRun written = RunCli({"dan2vcf", "x\x1B[2J.DAN", "--yes"}, dir.path());
  EXPECT_EQ(written.status, 0) << written.err;
  EXPECT_NE(written.out.find("x [2J.vcf"), std::string::npos) << written.out;
  const CliRun refused = RunCli({"vcf2dan", "y\x1B[2J.vcf", "--yes"}, dir.path());
  EXPECT_EQ(refused.status, 1);
  EXPECT_NE(refused.err.find("y [2J.vcf"), std::string::npos) << refused.err;
  for (const CliRun* run : {&written, &refused}) {
    EXPECT_EQ(FirstControl(run->out), std::string::npos) << run->out;
    EXPECT_EQ(FirstControl(run->err), std::string::npos) << run->err;
  }
}

TEST(TerminalAndJson, JsonIsValidUtf8WhateverTheFileHolds) {
  TempDir dir;
  WriteDbf(dir / "TYPE.DBF", {{"NOM", '\xE9', 10}}, {{"a"}});
  Phonebook5Values v;
  v[kV5Nom] = "Martin";
  WritePhonebook5(dir / "caf\xE9.DAN", {v});
  struct Case {
    std::vector<std::string> args;
    const char* shown;  // how the byte that is not UTF-8 comes out
  };
  const Case cases[] = {
      {{"info", "--json", "TYPE.DBF"}, "\"type\":\"\\ufffd\""},
      {{"info", "--json", "caf\xE9.DAN"}, "caf\\ufffd.DAN\""},
      {{"montrer", "--json", "caf\xE9.DAN"}, "caf\\ufffd.DAN\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0] + " " + c.args[2]);
    const CliRun run = RunCli(c.args, dir.path());
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(utf8::FirstInvalid(run.out), std::string::npos) << run.out;
    EXPECT_NE(run.out.find(c.shown), std::string::npos) << run.out;
  }
}

}  // namespace
}  // namespace morvil::testing
