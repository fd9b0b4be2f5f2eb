// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
// How morvil-cli names the files it writes and the files its messages speak
// of: hidden names, names up to the longest a directory holds, and paths
// shown clean.
#include <gtest/gtest.h>

#include <string>

#include "tests/cli/run_cli.h"
#include "tests/support/temp_dir.h"
#include "tests/transfers/fixtures.h"

namespace morvil::testing {
namespace {

void WriteOneClient(const std::filesystem::path& dbf) {
  WriteDbf(dbf, {{"NOM", 'C', 20}}, {{"Martin"}});
  WriteSettings(dbf.parent_path() / "morvil.ini", {{2, 1}});  // Nom
}

TEST(CliFileNames, OutputsFollowTheSourceName) {
  struct Case {
    const char* name;
    std::string source;
    std::string output;
  };
  const Case cases[] = {
      {"hidden name without extension", ".clients", ".clients.DAN"},
      {"hidden name with extension", ".clients.dbf", ".clients.DAN"},
      {"241 bytes", std::string(237, 'c') + ".dbf", std::string(237, 'c') + ".DAN"},
      {"255 bytes", std::string(251, 'c') + ".dbf", std::string(251, 'c') + ".DAN"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    WriteOneClient(dir / c.source);
    const CliRun run = RunCli({"dbf2dan", c.source}, dir.path());
    EXPECT_EQ(run.status, 0) << c.name << ": " << run.err;
    EXPECT_EQ(PhonebookText(dir / c.output, 0, 277, 32), "Martin") << c.name;
    EXPECT_TRUE(TemporaryFiles(dir.path()).empty()) << c.name;
  }

  // A hidden phonebook gives a hidden dBase file, its dots kept.
  TempDir dir;
  WritePhonebook5(dir / ".annuaire.dan", {});
  const CliRun run = RunCli({"dan2dbf", ".annuaire.dan"}, dir.path());
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(std::filesystem::exists(dir / ".annuaire.DBF"));
}

TEST(CliFileNames, MessagesShowTheSourcePathClean) {
  TempDir dir;
  std::filesystem::create_directories(dir / "sub" / "y");
  WriteOneClient(dir / "sub" / "CLIENTS.DBF");
  const CliRun run =
      RunCli({"dbf2dan", "sub/./y/../CLIENTS.DBF", "--settings", "sub/morvil.ini"}, dir.path());
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string clean = (dir / "sub" / "CLIENTS.DBF").string();
  EXPECT_EQ(run.out, "1 fiches tranférées dans l'annuaire " + clean + ".\n");

  // A link is not resolved: the name shown is the one typed, made clean.
  std::filesystem::create_directory_symlink(dir / "sub", dir / "lien");
  const CliRun linked = RunCli({"dan2dbf", "lien/./CLIENTS.DAN", "--yes"}, dir.path());
  ASSERT_EQ(linked.status, 0) << linked.err;
  EXPECT_EQ(linked.out, "1 fiches tranférées dans l'annuaire " +
                            (dir / "lien" / "CLIENTS.DAN").string() + ".\n");
}

}  // namespace
}  // namespace morvil::testing
