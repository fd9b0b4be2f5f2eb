// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
// The address-book commands of morvil-cli: what they print, their exit
// statuses, and that a refused source leaves every file as it was.

#include <gtest/gtest.h>

#include <map>

#include "formats/text/codepage.h"
#include "tests/cli/run_cli.h"
#include "tests/support/temp_dir.h"
#include "tests/transfers/fixtures.h"

namespace morvil::testing {
namespace {

namespace fs = std::filesystem;

// Runs the address-book conversions through RunCli in a temporary directory and checks the exit
// status, the two output streams and the files left behind. The fixture supplies CLIENTS.DAN, and
// the tests add the other sources they need. Snapshot maps file names to contents, so comparing
// one taken before a run with one taken after shows a file changed, added or removed. Text gives a
// file's bytes as a string for searches and prefix checks.
std::map<std::string, Bytes> Snapshot(const fs::path& dir) {
  std::map<std::string, Bytes> files;
  for (const auto& entry : fs::directory_iterator(dir))
    files[entry.path().filename()] = ReadBytes(entry.path());
  return files;
}

std::string Text(const fs::path& path) {
  const Bytes bytes = ReadBytes(path);
  return std::string(bytes.begin(), bytes.end());
}

class AddressBookCli : public ::testing::Test {
 protected:
  // GoogleTest builds a new fixture for each test, so what one test does to CLIENTS.DAN does not
  // reach the next. The record is written twice, and its notes hold a comma, which a
  // comma-separated output has to quote.
  void SetUp() override {
    Phonebook5Values v;
    v[kV5Nom] = A("Lefèvre");
    v[kV5Societe1] = "ACME";
    v[kV5Notes] = "a, b";
    WritePhonebook5(dir_ / "CLIENTS.DAN", {v, v});
  }
  TempDir dir_;
};

TEST_F(AddressBookCli, EachCommandWritesBesideItsSourceAndSaysSo) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    const char* output;
    const char* start;  // the output's first bytes
  };
  // Nom=1 gives the source's first column to Nom. BASE.DBF and CARNET.csv have that one column and
  // no other.
  WriteText(dir_ / "morvil.ini", A("[champs annuaire]\r\nNom=1\r\n"));
  WriteDbf(dir_ / "BASE.DBF", {{"NOM", 'C', 20}}, {{A("Zoé")}});
  // The CSV and the vCard spell é as the UTF-8 bytes C3 A9, while the dBase record above goes
  // through A().
  WriteText(dir_ / "CARNET.csv", "Nom\r\nZo\xC3\xA9\r\n");
  WriteText(dir_ / "CARTES.vcf", "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Zo\xC3\xA9;;;;\r\nEND:VCARD\r\n");
  // The cases share one directory and run in this order. dan2vcf leaves CLIENTS.vcf behind, so
  // dan2vcf_3 needs --yes to replace it, and its VERSION:3.0 start proves that the replacement
  // took place. The two dan2csv cases pair up in the same way over CLIENTS.csv.
  const Case cases[] = {
      {"dan2vcf", {"dan2vcf", "CLIENTS.DAN"}, "CLIENTS.vcf", "BEGIN:VCARD\r\nVERSION:4.0\r\n"},
      {"dan2vcf_3",
       {"dan2vcf", "--vcard3", "CLIENTS.DAN", "--yes"},
       "CLIENTS.vcf",
       "BEGIN:VCARD\r\nVERSION:3.0\r\n"},
      {"dan2csv", {"dan2csv", "CLIENTS.DAN"}, "CLIENTS.csv", "\xEF\xBB\xBFQualit\xC3\xA9,"},
      {"dan2csv_semicolon",
       {"dan2csv", "--separateur", ";", "CLIENTS.DAN", "--yes"},
       "CLIENTS.csv",
       "\xEF\xBB\xBFQualit\xC3\xA9;"},
      {"dbf2vcf", {"dbf2vcf", "BASE.DBF"}, "BASE.vcf", "BEGIN:VCARD\r\n"},
      {"dbf2csv",
       {"dbf2csv", "--separateur=tab", "BASE.DBF"},
       "BASE.csv",
       "\xEF\xBB\xBFQualit\xC3\xA9\t"},
      {"vcf2dan", {"vcf2dan", "CARTES.vcf"}, "CARTES.DAN", "ANNUAIRE BVRP SOFTW. VER 05.00"},
      {"csv2dan", {"csv2dan", "CARNET.csv"}, "CARNET.DAN", "ANNUAIRE BVRP SOFTW. VER 05.00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const CliRun run = RunCli(c.args, dir_.path());
    EXPECT_EQ(run.status, 0) << run.err;
    // Standard error must be empty, so a notice about the assignment would fail the case too.
    EXPECT_EQ(run.err, "");
    EXPECT_NE(run.out.find(" fiches transférées de "), std::string::npos) << run.out;
    EXPECT_NE(run.out.find((dir_ / c.output).string() + ".\n"), std::string::npos) << run.out;
    // rfind with position 0 can match only at the very start, so 0 means "begins with" and a match
    // further on does not count.
    EXPECT_EQ(Text(dir_ / c.output).rfind(c.start, 0), 0u);
  }
  // The loop checks only how each phonebook begins. These two look for the accented name itself,
  // converted from the UTF-8 sources to the phonebook's encoding.
  EXPECT_NE(Text(dir_ / "CARTES.DAN").find(Oem(A("Zoé"))), std::string::npos);
  EXPECT_NE(Text(dir_ / "CARNET.DAN").find(Oem(A("Zoé"))), std::string::npos);
}

TEST_F(AddressBookCli, ExistingOutputIsKeptWithNo) {
  WriteText(dir_ / "CLIENTS.vcf", "ancien");
  const CliRun run = RunCli({"dan2vcf", "CLIENTS.DAN", "--no"}, dir_.path());
  // Keeping the old file has a status of its own, 3, apart from 1 for a refused source and 2 for
  // wrong usage.
  EXPECT_EQ(run.status, 3);
  EXPECT_EQ(Text(dir_ / "CLIENTS.vcf"), "ancien");
}

TEST_F(AddressBookCli, RefusedSourcesNameTheirLineAndWriteNothing) {
  struct Case {
    const char* name;
    const char* file;
    std::string bytes;
    const char* command;
    const char* message;
  };
  // The expected lines show where a refusal points: a card without END at the last line read (2),
  // a row with one value under a two-column header at that row (2), a quote never closed at the
  // line that opens it (1).
  const Case cases[] = {
      {"vcard_unterminated", "x.vcf", "BEGIN:VCARD\r\nFN:a\r\n", "vcf2dan", "x.vcf, ligne 2"},
      {"vcard_not_a_vcard", "x.vcf", "Nom,Ville\r\n", "vcf2dan", "x.vcf, ligne 1"},
      {"csv_short_row", "x.csv", "a,b\r\n1\r\n", "csv2dan", "x.csv, ligne 2"},
      {"csv_fields_quote", "x.csv", "a,\"b\r\n", "fields", "x.csv, ligne 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    WriteText(dir / c.file, c.bytes);
    // An output already in place, with --yes allowing its replacement, means that only the refusal
    // of the source can keep "ancien" there.
    WriteText(dir / "x.DAN", "ancien");
    const auto before = Snapshot(dir.path());
    std::vector<std::string> args = {c.command, c.file};
    if (std::string(c.command) != "fields") args.push_back("--yes");
    const CliRun run = RunCli(args, dir.path());
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err.rfind("morvil-cli: ", 0), 0u) << run.err;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    EXPECT_EQ(Snapshot(dir.path()), before);
  }
}

// Nothing written is news only from a command that would have written: the
// commands that only look at a file end the reader's refusal at its line.
TEST_F(AddressBookCli, OnlyATransferSaysABrokenSourceGotNothingWritten) {
  // The leading space belongs to the match: the sentence follows the reader's refusal on the same
  // line.
  const std::string nothingWritten = " Rien n'a été écrit.\n";
  WriteText(dir_ / "x.vcf", "BEGIN:VCARD\r\nFN:a\r\n");
  WriteText(dir_ / "x.csv", "Nom;Ville\r\n\"a;b\r\n");
  const struct {
    std::vector<std::string> args;
    const char* line;
    bool writes;
  } rows[] = {
      {{"info", "x.vcf"}, "x.vcf, ligne 2 : ", false},
      {{"info", "x.csv"}, "x.csv, ligne 2 : ", false},
      {{"montrer", "x.vcf"}, "x.vcf, ligne 2 : ", false},
      {{"montrer", "x.csv"}, "x.csv, ligne 2 : ", false},
      {{"info", "--json", "x.vcf"}, "x.vcf, ligne 2 : ", false},
      {{"vcf2dan", "x.vcf", "--yes"}, "x.vcf, ligne 2 : ", true},
      {{"csv2dan", "x.csv", "--yes"}, "x.csv, ligne 2 : ", true},
      {{"vcf2dan", "x.vcf", "--essai"}, "x.vcf, ligne 2 : ", true},
  };
  for (const auto& row : rows) {
    const std::string name = row.args[0] + " " + row.args[1];
    const CliRun run = RunCli(row.args, dir_.path());
    EXPECT_EQ(run.status, 1) << name;
    EXPECT_NE(run.err.find(row.line), std::string::npos) << name << ": " << run.err;
    const bool told = run.err.ends_with(nothingWritten);
    // Comparing the two flags checks both directions: a command that writes must end with the
    // sentence, and one that only looks must not.
    EXPECT_EQ(told, row.writes) << name << ": " << run.err;
    EXPECT_TRUE(run.err.ends_with(".\n")) << name << ": " << run.err;
  }
}

TEST_F(AddressBookCli, OptionsBelongToTheirCommands) {
  // A wrong option or a missing source gives 2. x.csv, x.vcf and m.ini are never created here, so
  // the status has to come from the arguments and not from a failed read.
  const std::vector<std::vector<std::string>> usageErrors = {
      {"dan2csv", "--vcard3", "CLIENTS.DAN"},
      {"dan2vcf", "--separateur", ";", "CLIENTS.DAN"},
      {"dan2csv", "--separateur", "|", "CLIENTS.DAN"},
      {"csv2dan", "--page-source", "koi8", "x.csv"},
      {"vcf2dan", "--settings", "m.ini", "x.vcf"},
      {"dan2vcf"},
  };
  for (const auto& args : usageErrors) {
    const CliRun run = RunCli(args, dir_.path());
    EXPECT_EQ(run.status, 2) << args[0] << " " << run.err;
  }
  const CliRun help = RunCli({"--help"}, dir_.path());
  for (const char* command : {"dan2vcf", "dan2csv", "dbf2vcf", "dbf2csv", "vcf2dan", "csv2dan"}) {
    EXPECT_NE(help.out.find(command), std::string::npos) << command;
    const CliRun own = RunCli({command, "--help"}, dir_.path());
    EXPECT_EQ(own.status, 0);
    EXPECT_NE(own.out.find(std::string("morvil-cli ") + command), std::string::npos);
  }
}

}  // namespace
}  // namespace morvil::testing
