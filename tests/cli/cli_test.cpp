// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <tuple>

#include "formats/text/codepage.h"
#include "tests/cli/run_cli.h"
#include "tests/support/temp_dir.h"
#include "tests/transfers/fixtures.h"

namespace morvil::testing {
namespace {

// Cuts a text at its newlines, which are dropped. A final newline adds no empty last entry, so
// "a\n" and "a" both give one line, while "a\n\nb" gives three and an empty text none. The checks
// that count error lines rely on this.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  // The condition sets end before the body reads it. When the loop stops, start is at the text
  // after the last newline, or equal to text.size() if the text ended in one.
  for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
    lines.push_back(text.substr(start, end - start));
  }
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

// Every file of a directory with its bytes, to show that a run changed nothing.
std::map<std::string, Bytes> Snapshot(const std::filesystem::path& dir) {
  std::map<std::string, Bytes> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dir)) {
    if (entry.is_regular_file()) {
      // Keys are paths relative to dir, so two snapshots of one directory compare equal when the
      // same names hold the same bytes. Directories are walked through but not recorded.
      files[std::filesystem::relative(entry.path(), dir).string()] = ReadBytes(entry.path());
    }
  }
  return files;
}

// Checks that standard error holds exactly one line, that it starts with the program's name, and
// that part occurs somewhere in it. An empty part is found in any line, which leaves just the
// count and the prefix to check. context names the failing case in a table-driven test.
void ExpectOneErrorLine(const CliRun& run, const std::string& part, const std::string& context) {
  const std::vector<std::string> lines = Lines(run.err);
  // This stops the helper before lines[0] is read from an empty vector. A fatal assertion leaves
  // the function it stands in, so the calling test goes on with its next check.
  ASSERT_EQ(lines.size(), 1u) << context << ": " << run.err;
  // rfind with position 0 can match at the start and nowhere else: it is a "starts with" test,
  // here and in the tests below.
  EXPECT_EQ(lines[0].rfind("morvil-cli: ", 0), 0u) << context << ": " << run.err;
  EXPECT_NE(lines[0].find(part), std::string::npos) << context << ": " << run.err;
}

// Takes off trailing blanks but keeps leading ones. A value of blanks alone has no last non-blank
// character, so it gives an empty string rather than a wrong length.
std::string Trimmed(const std::string& value) {
  const std::size_t end = value.find_last_not_of(' ');
  return end == std::string::npos ? "" : value.substr(0, end + 1);
}

// Builds the values of one version 5 record: a name, an optional company and fax number, and the
// same accented address in each. The fax number goes in as it is, without A(), as the callers pass
// digits and blanks. WinPhoneAliasesAddressesAndWarnings depends on the fixed address and on the
// fax number being empty or not.
Phonebook5Values Contact(const std::string& nom, const std::string& societe = "",
                         const std::string& fax = "") {
  Phonebook5Values values;
  values[kV5Nom] = A(nom);
  values[kV5Societe1] = A(societe);
  values[kV5Telecopie] = fax;
  values[kV5Adresse1] = A("12 rue de l'Église");
  return values;
}

// The small dBase file of the dbf2dan runs, and the assignment that fits it.
const std::vector<DbfFieldDef> kClientFields = {
    {"NOM", 'C', 20}, {"SOCIETE", 'C', 30}, {"VILLE", 'C', 20}, {"CP", 'C', 14}};
// Writes two records with edge cases in them: a postcode with two leading blanks, one longer than
// the short postcode item, and an empty company. layout lets a test mark records as deleted or put
// a false record count in the header.
void WriteClients(const std::filesystem::path& path, DbfLayout layout = {}) {
  WriteDbf(path, kClientFields,
           {{A("Hélène Martin"), A("boulangerie Dupré"), A("saint-étienne"), "  42000"},
            {A("Zoé"), "", A("Orléans"), "45000-CEDEX"}},
           layout);
}
// Each pair is a phonebook item, counted from 0, and the dBase field that fills it, counted from 1
// in the order of kClientFields. Field 0 stands for no field, so {8, 3} fills Ville from VILLE. A
// change to the order of kClientFields must be followed here.
void WriteClientSettings(const std::filesystem::path& path) {
  WriteSettings(path, {{2, 1}, {3, 2}, {8, 3}, {7, 4}});  // Nom, Société 1, Ville, Code postal
}

// A dBase III file whose NOTES memo lives in CLIENTS.DBT: block 1 holds a
// memo, the second record points past the end of the memo file.
void WriteClientsWithMemo(const std::filesystem::path& dir) {
  // Byte 0 marks a dBase III file with a memo file, and bytes 4 to 7 hold the record count, 2. The
  // header length is 32 + 2 * 32 + 1 = 97 and the record length 1 + 10 + 10 = 21, both with the
  // low byte first. The resize fills the rest of the 32-byte header with zeros.
  Bytes dbf = {0x83, 126, 12, 22, 2, 0, 0, 0, 97, 0, 21, 0};
  dbf.resize(32, 0);
  // The first element names the tuple type, so that the braces after it can be converted to it.
  for (const auto& [name, type, length] :
       {std::tuple<std::string, char, int>{"NOM", 'C', 10}, {"NOTES", 'M', 10}}) {
    // A descriptor is 32 zero bytes with the name at 0, the type at 11 and the length at 16. The
    // zeros left after a short name are what ends it.
    Bytes d(32, 0);
    std::copy(name.begin(), name.end(), d.begin());
    d[11] = static_cast<unsigned char>(type);
    d[16] = static_cast<unsigned char>(length);
    dbf.insert(dbf.end(), d.begin(), d.end());
  }
  // The terminator of the field list is the 97th byte, which makes the header as long as it says.
  dbf.push_back(0x0D);
  // One blank for "not deleted", ten characters of name, then the memo block number set to the
  // right in ten: 21 characters, the record length of the header. Adding or taking a blank here
  // would shift the fields.
  for (const std::string record : {" Dupont             1", " Martin            77"}) {
    dbf.insert(dbf.end(), record.begin(), record.end());
  }
  dbf.push_back(0x1A);
  WriteBytes(dir / "clients.dbf", dbf);
  // Block 0 of the memo file is its header, and its first byte gives the next free block, 2. Block
  // 1 starts at byte 512, right where the text is appended, and ends at the pair of 0x1A bytes.
  // The file stops at 1024, far before block 77, which would start at 77 * 512 = 39424.
  Bytes dbt(512, 0);
  dbt[0] = 2;
  for (const char c : std::string("Appeler avant 10 h\r\n\x1A\x1A")) dbt.push_back(c);
  dbt.resize(1024, 0);
  // The upper-case name beside a lower-case clients.dbf makes the program find the memo file in
  // another letter case.
  WriteBytes(dir / "CLIENTS.DBT", dbt);
}

// Gives each test its own empty directory, as the test framework builds a new fixture object for
// each. Tests that need a clean directory per table row make a further TempDir of their own.
class Cli : public ::testing::Test {
 protected:
  // Creates one level only: dir_ must exist by now, which holds as it is a member built before
  // SetUp runs.
  void SetUp() override { std::filesystem::create_directory(data_); }
  // Must stay declared before data_, whose initialiser reads it: members are built in the order of
  // their declaration.
  TempDir dir_;
  // An accented, mixed-case directory: the program keeps its spelling.
  std::filesystem::path data_ = dir_ / "Données Clients";
};

// Runs one file three times: from its own directory, from the parent directory with relative
// paths, and without the deleted record. The second and third runs find the phonebook of the run
// before, hence their --yes.
TEST_F(Cli, DbfToDanReadsTheAssignmentOfTheCurrentDirectory) {
  // Deleted records are counted from 0 here, so {1} marks the second one, Zoé. The last part
  // relies on this: with the deleted record left out, Hélène Martin is still record 0.
  WriteClients(data_ / "Clients.dbf", {.deleted = {1}, .countField = {}});
  WriteClientSettings(data_ / "morvil.ini");
  // Kept to prove after the run that the settings file was read and not rewritten.
  const Bytes settings = ReadBytes(data_ / "morvil.ini");

  const CliRun run = RunCli({"dbf2dan", "Clients.dbf"}, data_);

  EXPECT_EQ(run.status, 0) << run.err;
  // The whole of standard output is compared, spelling included. The message names the source by
  // its full path although the command line gave a relative one, and not the phonebook that was
  // written.
  EXPECT_EQ(run.out,
            "2 fiches tranférées dans l'annuaire " + (data_ / "Clients.dbf").string() + ".\n");
  // Only the report, after the closing message; the postcode's short copy is
  // no cut (the whole copy holds it).
  EXPECT_EQ(run.err, "morvil-cli: bilan : 1 fiche marquée supprimée transférée\n");
  // The phonebook takes the source's name with .DAN in place of its extension, and keeps the
  // capital of "Clients".
  const std::filesystem::path set = data_ / "Clients.DAN";
  // A phonebook is a header of 768 bytes and then 768 bytes a record, so two records make three
  // blocks.
  ASSERT_EQ(ReadBytes(set).size(), 768u * 3);  // the deleted record too
  // The arguments are the record counted from 0, the offset of the item in the record and its
  // width. Nom keeps its letter case, while Société 1 and Ville are written in capitals, accents
  // included. The expected texts go through Oem() since the phonebook holds them in that code
  // page.
  EXPECT_EQ(PhonebookText(set, 0, 277, 32), Oem(A("Hélène Martin")));
  EXPECT_EQ(PhonebookText(set, 0, 0, 32), Oem(A("BOULANGERIE DUPRÉ")));
  EXPECT_EQ(PhonebookText(set, 0, 165, 32), Oem(A("SAINT-ÉTIENNE")));
  // "  42000" loses everything after its fifth character, leaving "  420", and then its blanks.
  // The 14-character item below has room for the whole value, which is why no cut is reported.
  EXPECT_EQ(PhonebookText(set, 0, 160, 5), "420");  // cut to five, then trimmed
  EXPECT_EQ(PhonebookText(set, 0, 596, 14), "42000");
  EXPECT_EQ(PhonebookText(set, 1, 160, 5), "45000");
  EXPECT_EQ(PhonebookText(set, 1, 596, 14), "45000-CEDEX");
  EXPECT_EQ(PhonebookText(set, 1, 165, 32), Oem(A("ORLÉANS")));
  EXPECT_EQ(ReadBytes(data_ / "morvil.ini"), settings);  // only read

  // Another settings file, named relative to another directory.
  const CliRun again = RunCli({"dbf2dan", "Données Clients/Clients.dbf", "--settings",
                               "Données Clients/morvil.ini", "--yes"},
                              dir_.path());
  EXPECT_EQ(again.status, 0) << again.err;
  EXPECT_EQ(PhonebookText(set, 0, 277, 32), Oem(A("Hélène Martin")));

  // --sans-supprimees leaves the deleted record out, and info counts it.
  const CliRun skip = RunCli({"dbf2dan", "Clients.dbf", "--sans-supprimees", "--yes"}, data_);
  EXPECT_EQ(skip.status, 0) << skip.err;
  EXPECT_EQ(skip.out,
            "1 fiches tranférées dans l'annuaire " + (data_ / "Clients.dbf").string() + ".\n");
  // The header and one record: 2 * 768 bytes.
  ASSERT_EQ(ReadBytes(set).size(), 768u * 2);
  EXPECT_EQ(PhonebookText(set, 0, 277, 32), Oem(A("Hélène Martin")));
  const CliRun info = RunCli({"info", "Clients.dbf"}, data_);
  // The newlines around the text make it match a whole line, so a count of 11 or a longer label
  // would not pass.
  EXPECT_NE(info.out.find("\nfiches supprimées 1\n"), std::string::npos) << info.out;
}

// Follows a memo field through fields, info and dbf2dan. A memo that can't be read costs its own
// text and a warning, not the record and not the run.
TEST_F(Cli, MemoFieldsAndTheirWarnings) {
  WriteClientsWithMemo(data_);
  WriteSettings(data_ / "morvil.ini", {{2, 1}, {21, 2}});  // Nom, Notes

  const CliRun fields = RunCli({"fields", "clients.dbf"}, data_);
  // The listing starts at 0 with the "no field" choice, so the numbers shown are those the
  // settings file uses.
  EXPECT_EQ(fields.out, "0 < Aucun >\n1 NOM\n2 NOTES\n");
  const CliRun info = RunCli({"info", "clients.dbf"}, data_);
  EXPECT_NE(info.out.find("fichier mémo CLIENTS.DBT"), std::string::npos) << info.out;
  EXPECT_NE(info.out.find("champ 2 NOTES M 10"), std::string::npos) << info.out;

  const CliRun run = RunCli({"dbf2dan", "clients.dbf"}, data_);
  EXPECT_EQ(run.status, 0) << run.err;
  // One line in all: the memo that was read gives no message, and the damaged one is told once.
  // Records are counted from 1 in messages, so record 2 is Martin, index 1 below.
  ExpectOneErrorLine(run, "morvil-cli: avertissement : fiche 2 : ", "damaged memo");
  EXPECT_NE(run.err.find("bloc 77"), std::string::npos) << run.err;
  const std::filesystem::path set = data_ / "clients.DAN";
  // The text comes out without the line end and the 0x1A bytes that follow it in the memo block.
  EXPECT_EQ(PhonebookText(set, 0, 610, 64), "Appeler avant 10 h");
  // The record with the bad block number is still there, with its name and an empty Notes item.
  EXPECT_EQ(PhonebookText(set, 1, 610, 64), "");
  EXPECT_EQ(PhonebookText(set, 1, 277, 32), "Martin");
}

TEST_F(Cli, OemCodePageOptionReachesTheTransfer) {
  // CP850 has Á (0xB5); CP437 has no such letter, so the upper-cased á is
  // written as its letter there, A, and the record is noted.
  struct Row {
    const char* page;
    std::string held;
    bool noted;
  };
  // held is the exact byte expected in the phonebook, and noted says whether the warning about
  // missing characters must appear.
  const Row rows[] = {{"850", "\xB5", false}, {"437", "A", true}};
  for (const Row& row : rows) {
    Bytes dbf;
    // The file is written with a plain "x" and then patched, because the test needs a raw byte and
    // an empty language byte whatever WriteDbf puts there.
    WriteDbf(data_ / "c.dbf", {{"VILLE", 'C', 10}}, {{"x"}});
    dbf = ReadBytes(data_ / "c.dbf");
    dbf[29] = 0;                  // a file that does not say its page
    // The offset skips the 32-byte header, one 32-byte descriptor, the terminator and the deletion
    // flag. That is byte 66, the first character of VILLE in the first record.
    dbf[32 + 32 + 1 + 1] = 0xA0;  // "á" in both code pages
    WriteBytes(data_ / "c.dbf", dbf);
    WriteSettings(data_ / "morvil.ini", {{8, 1}});
    // --yes is for the second row, which finds the c.DAN of the first.
    const CliRun run = RunCli({"dbf2dan", "c.dbf", "--oem", row.page, "--yes"}, data_);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(PhonebookText(data_ / "c.DAN", 0, 165, 32), row.held) << row.page;
    // Comparing two booleans checks both directions: the warning must be there for 437 and absent
    // for 850.
    EXPECT_EQ(run.err.find("fiche 1 : caract\xC3\xA8res absents") != std::string::npos, row.noted)
        << row.page << ": " << run.err;
  }
}

// Crosses three commands with the ways to answer an existing output: no option, --no and --yes.
// Status 3 means the replacement was declined. dbf2dan then prints nothing, while dan2dbf and
// dan2pkg still print their closing message with a count of 0.
TEST_F(Cli, ReplacementRule) {
  struct Case {
    const char* command;
    std::vector<std::string> flags;
    int status;
    bool closingOnDecline;
  };
  const Case cases[] = {
      {"dbf2dan", {}, 3, false}, {"dbf2dan", {"--no"}, 3, false}, {"dbf2dan", {"--yes"}, 0, false},
      {"dan2dbf", {}, 3, true},  {"dan2dbf", {"--no"}, 3, true},  {"dan2dbf", {"--yes"}, 0, true},
      {"dan2pkg", {}, 3, true},  {"dan2pkg", {"--no"}, 3, true},  {"dan2pkg", {"--yes"}, 0, true},
  };
  for (const Case& c : cases) {
    // A new directory for each case, since the --yes cases replace the file that the next case
    // needs untouched.
    TempDir dir;
    // The command is a C string. Comparing it with a std::string compares the text and not the
    // addresses.
    const std::string name = c.command == std::string("dbf2dan") ? "clients.dbf" : "clients.DAN";
    const std::string output = c.command == std::string("dbf2dan") ? "clients.DAN" : "clients.DBF";
    if (name == "clients.dbf") {
      WriteClients(dir / name);
      WriteClientSettings(dir / "morvil.ini");
    } else {
      WritePhonebook5(dir / name, {Contact("Martin")});
    }
    // The existing output is filled with one byte value, so that both a replacement and a stray
    // write show up in a comparison.
    WriteBytes(dir / output, Bytes(768, 0x55));
    const auto before = Snapshot(dir.path());
    std::vector<std::string> args = {c.command, name};
    args.insert(args.end(), c.flags.begin(), c.flags.end());
    const std::string context = std::string(c.command) + " " + (c.flags.empty() ? "" : c.flags[0]);

    const CliRun run = RunCli(args, dir.path());

    EXPECT_EQ(run.status, c.status) << context << ": " << run.err;
    const std::string source = (dir / name).string();
    if (c.status == 0) {
      // Shows that the old bytes are gone. What a transfer writes is checked by other tests.
      EXPECT_NE(ReadBytes(dir / output), Bytes(768, 0x55)) << context;
      EXPECT_EQ(run.err, "") << context;
      EXPECT_EQ(Lines(run.out).size(), 1u) << context;
      // WriteClients writes two records and the phonebook here holds one. The word "fiches" stays
      // plural for one record too.
      EXPECT_EQ(run.out.rfind(name == "clients.dbf" ? "2 fiches " : "1 fiches ", 0), 0u) << context;
      continue;
    }
    // Compares the whole directory, not just the output, so that a temporary or side file left by
    // a declined run would fail here.
    EXPECT_EQ(Snapshot(dir.path()), before) << context;
    if (c.closingOnDecline) {
      // dan2dbf names the source alone. dan2pkg names the source and the target, and the target is
      // the path without extension followed by ".DBF".
      const std::string closing = c.command == std::string("dan2dbf")
                                      ? "0 fiches tranférées dans l'annuaire " + source + ".\n"
                                      : "0 fiches tranférées de l'annuaire " + source +
                                            " vers l'annuaire " + (dir / "clients").string() +
                                            ".DBF.\n";
      EXPECT_EQ(run.out, closing) << context;
    } else {
      EXPECT_EQ(run.out, "") << context;
    }
    // With no option and no terminal to ask on, the user is told why nothing was written. With
    // --no the refusal was asked for, so standard error stays empty.
    if (c.flags.empty()) {
      ExpectOneErrorLine(run, "l'entrée standard n'est pas un terminal", context);
      EXPECT_NE(run.err.find("existe déjà"), std::string::npos) << context;
    } else {
      EXPECT_EQ(run.err, "") << context;
    }
  }
}

// Converts one phonebook of each version and checks that the field set depends on the version: 13
// fields for version 3, 22 for version 5.
TEST_F(Cli, PhonebookToDbfFieldSetsOfBothVersions) {
  Phonebook3Values v3;
  v3[kV3Nom1] = A("Étude Durand");
  v3[kV3Telephone1] = "01 42 60 12 34";
  // The second record has no values at all. It must still be transferred, with blank fields, and
  // be counted.
  WritePhonebook3(data_ / "ancien.DAN", {v3, Phonebook3Values{}});
  WritePhonebook5(data_ / "recent.DAN", {Contact("Martin", "Dupré", "01")});

  const CliRun run3 = RunCli({"dan2dbf", "ancien.DAN"}, data_);
  const CliRun run5 = RunCli({"dan2dbf", "recent.DAN"}, data_);

  ASSERT_EQ(run3.status, 0) << run3.err;
  ASSERT_EQ(run5.status, 0) << run5.err;
  EXPECT_EQ(run3.out,
            "2 fiches tranférées dans l'annuaire " + (data_ / "ancien.DAN").string() + ".\n");
  const DbfImage old = ReadDbfImage(data_ / "ancien.DBF");
  EXPECT_EQ(old.fields.size(), 13u);
  // 32 bytes, 13 descriptors of 32 and the terminator: 32 + 416 + 1 = 449. With the 22 fields of
  // version 5 it is 32 + 704 + 1 = 737. Adding a field changes this, the field count and the
  // record length together.
  EXPECT_EQ(old.headerLength, 449);
  EXPECT_EQ(old.recordLength, 316);
  EXPECT_EQ(old.count, 2u);
  // Values fill their field: the expected text is padded to the width of NOM1, 32, after its
  // conversion with Oem().
  EXPECT_EQ(old.Value(0, "NOM1"), Padded(Oem(A("Étude Durand")), 32));
  EXPECT_EQ(old.Value(0, "TELEPHONE1"), "01 42 60 12 34");
  // An empty item becomes blanks over the full width of the field, not zero bytes.
  EXPECT_EQ(old.Value(1, "CORRESPOND"), std::string(24, ' '));
  const DbfImage recent = ReadDbfImage(data_ / "recent.DBF");
  EXPECT_EQ(recent.fields.size(), 22u);
  EXPECT_EQ(recent.headerLength, 737);
  EXPECT_EQ(recent.recordLength, 597);
  EXPECT_EQ(recent.Value(0, "SOCIETE1"), Padded(Oem(A("Dupré")), 32));
  EXPECT_EQ(recent.Value(0, "TELECOPIE"), Padded("01", 21));
}

TEST_F(Cli, WinPhoneAliasesAddressesAndWarnings) {
  // The first three names differ only in letter case, so their aliases clash. The fourth is too
  // long and starts with an accented letter, the fifth record has neither name nor company, and
  // the sixth has a company alone. The second is the one with a fax number.
  WritePhonebook5(data_ / "c.DAN",
                  {Contact("Martin"), Contact("martin", "", "01 23"), Contact("MARTIN"),
                   Contact("éric de la Fontaine-Dubois"), Contact(""), Contact("", "Garage")});
  // Both passes write the same c.DBF, which is why --yes is given. The second shows that
  // --second-line changes the address and leaves the rest alike.
  for (const bool secondLine : {false, true}) {
    std::vector<std::string> args = {"dan2pkg", "c.DAN", "--yes"};
    if (secondLine) args.push_back("--second-line");
    const CliRun run = RunCli(args, data_);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "6 fiches tranférées de l'annuaire " + (data_ / "c.DAN").string() +
                           " vers l'annuaire " + (data_ / "c").string() + ".DBF.\n");
    // One warning for the record, counted from 1, and a summary line. The repeated and the
    // shortened names must not add lines of their own.
    EXPECT_EQ(run.err,
              "morvil-cli: avertissement : fiche 5 : Fiche sans nom ni société\n"
              "morvil-cli: bilan : 1 fiche sans nom ni société\n");
    const DbfImage image = ReadDbfImage(data_ / "c.DBF");
    std::vector<std::string> aliases;
    // The aliases are trimmed because dBase values come back at their full field width.
    for (int r = 0; r < 6; ++r) aliases.push_back(Trimmed(image.Value(r, "ALIAS")));
    // The first holder of an alias keeps it plain, and the later ones get a five-digit number from
    // 00000 up. The long name is cut at 15 characters, and its é stays small while the unaccented
    // letters are capitals. A record without a name takes its company, and failing that the word
    // ALIAS.
    EXPECT_EQ(aliases, (std::vector<std::string>{"MARTIN", "MARTIN#00000", "MARTIN#00001",
                                                 Oem(A("éRIC DE LA FONT")), "ALIAS", "GARAGE"}));
    const std::string line = Oem(A("12 rue de l'Église"));
    // With --second-line the address is followed by a carriage return and a line feed inside the
    // field, and the padding to 64 comes after them.
    EXPECT_EQ(image.Value(0, "ADRESSE"), Padded(secondLine ? line + "\r\n" : line, 64));
    // Record 0 has no fax number and gives 3; record 1 has "01 23" and gives 0.
    EXPECT_EQ(image.Value(0, "TYPEPREF"), "3 ");
    EXPECT_EQ(image.Value(1, "TYPEPREF"), "0 ");
    // These fields hold zero bytes, not blanks. The string is built from a count, as a literal
    // would end at its first zero byte.
    EXPECT_EQ(image.Value(0, "SERVEUR"), std::string(24, '\0'));
    EXPECT_EQ(image.Value(0, "EMULATION"), std::string(4, '\0'));
  }
}

// Prepares all the bad inputs once, then runs every case on the same directory. Each must end with
// status 1, an empty standard output, one error line holding the expected text and no change to
// any file.
TEST_F(Cli, FailuresGoToStandardErrorWithStatusOne) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::string expected;
  };
  WriteClients(data_ / "clients.dbf");
  // The header counts 70000 records while the file holds two. info complains of the missing
  // records, but dbf2dan complains first of the number itself, which is more than a phonebook can
  // hold.
  WriteClients(data_ / "trop.dbf", {.deleted = {}, .countField = 70000});
  WriteClients(data_ / "annuaire.DAN");  // a dBase file under a phonebook's name
  // The first byte is that of a dBase III file, but ten bytes are fewer than the 32 of its header.
  // The file is thus recognised and then found cut short, not called unknown.
  WriteBytes(data_ / "court.dbf", Bytes(10, 3));
  WriteText(data_ / "lettre.dbf", "Cher client,\nveuillez trouver ci-joint notre catalogue.\n");
  // A level 7 header takes 68 bytes and each descriptor 48, so the stated header length is 69 + 48
  // = 117 with the terminator. In a descriptor the name takes 32 bytes, then come the type and the
  // length. The last of the 117 bytes stays 0 where 0x0D belongs.
  Bytes level7 = {0x04, 126, 12, 22, 0, 0, 0, 0, 69 + 48, 0, 11, 0};
  level7.resize(68 + 48 + 1, 0);  // one descriptor, and no terminator after it
  level7[68] = 'N';
  level7[68 + 32] = 'C';
  level7[68 + 33] = 10;
  WriteBytes(data_ / "niveau7.dbf", level7);
  // One record of 5 bytes, and a field of 20 in it.
  Bytes tooWide = {0x03, 126, 12, 22, 1, 0, 0, 0, 32 + 32 + 1, 0, 5, 0};
  tooWide.resize(32 + 32 + 1, 0);
  // The file is as long as its header promises, 65 + 5 bytes. The one thing wrong is the field of
  // 20 in a record of 5, so the error can't be about a short file.
  tooWide.resize(tooWide.size() + 5, ' ');
  tooWide[32] = 'N';
  tooWide[32 + 11] = 'C';
  tooWide[32 + 16] = 20;
  tooWide[32 + 32] = 0x0D;
  WriteBytes(data_ / "large.dbf", tooWide);
  WritePhonebook5(data_ / "v4.DAN", {Contact("Martin")}, LayoutOfVersion('4'));
  WritePhonebook5(data_ / "coupe.DAN", {Contact("Martin"), Contact("Zoé")});
  // Leaves the header, the whole first record and 100 bytes of the second.
  ShrinkSize(data_ / "coupe.DAN", 768 * 2 + 100);  // the second record cut short
  // Its output is there: the cut is told before any question is asked.
  WriteBytes(data_ / "coupe.DBF", Bytes{1});
  // Twelve records, and a header that counts 256 more: more than a preview
  // shows, so that only the file's size tells.
  WritePhonebook5(data_ / "loin.DAN", std::vector<Phonebook5Values>(12, Contact("Martin")));
  // Byte 97 is the high byte of the record count, so raising it by one turns 12 into 268.
  IncrementByte(data_ / "loin.DAN", 97, 1);
  WriteBytes(data_ / "v4.DBF", Bytes{1});  // an existing output: not a declined replacement
  WriteSettings(data_ / "morvil.ini", {{2, 1}});
  // Item 3, Société 1, asks for field 300, above the limit of 255. The item before it is valid, so
  // the error has to name the entry that is wrong.
  WriteSettings(data_ / "hors.ini", {{1, 1}, {3, 300}});
  WritePhonebook5(data_ / "bloque.DAN", {Contact("Martin")});
  std::filesystem::create_directory(data_ / "bloque.DBF");  // cannot be replaced, even by root
  const Case cases[] = {
      {"missing source", {"dan2dbf", "absent.DAN"}, "Fichier non trouvé"},
      {"directory as source", {"dan2pkg", "."}, "Est un répertoire"},
      // With one source too, the error says which file it is about.
      {"truncated dBase file",
       {"dbf2dan", "court.dbf"},
       (data_ / "court.dbf").string() + " : Lecture au delà de la fin de fichier"},
      {"phonebook shorter than its record count",
       {"dan2dbf", "coupe.DAN"},
       (data_ / "coupe.DAN").string() + " : Lecture au delà de la fin de fichier"},
      // Its header says it is a phonebook: the preview tells what is wrong
      // with it rather than calling it no dBase file.
      {"preview of a phonebook shorter than its record count",
       {"montrer", "coupe.DAN"},
       (data_ / "coupe.DAN").string() + " : Lecture au delà de la fin de fichier"},
      // info does not claim records the file does not hold: a script that
      // checks a file with it is told what the transfer would be told.
      {"preview of a phonebook far shorter than its record count",
       {"montrer", "loin.DAN"},
       (data_ / "loin.DAN").string() + " : Lecture au delà de la fin de fichier"},
      {"info of a phonebook shorter than its record count",
       {"info", "coupe.DAN"},
       (data_ / "coupe.DAN").string() + " : Lecture au delà de la fin de fichier"},
      {"info of a dBase file counting more records than it holds",
       {"info", "trop.dbf"},
       (data_ / "trop.dbf").string() + " : Lecture au delà de la fin de fichier"},
      {"more records than a phonebook holds", {"dbf2dan", "trop.dbf"}, "70000"},
      {"source that the output would replace",
       {"dbf2dan", "annuaire.DAN"},
       "serait le fichier source"},
      {"settings entry out of range",
       {"dbf2dan", "clients.dbf", "--settings", "hors.ini"},
       "Erreur de vérification d'étendue (entrée « Société 1 »"},
      {"unrecognised phonebook",
       {"dan2dbf", "v4.DAN"},
       "L'annuaire n'est pas dans un format reconnu."},
      {"unrecognised phonebook to WinPhone",
       {"dan2pkg", "v4.DAN"},
       "L'annuaire n'est pas dans un format reconnu."},
      {"unknown file", {"info", "morvil.ini"}, "format non reconnu"},
      {"letter given to info", {"info", "lettre.dbf"}, "format non reconnu"},
      // Its first bytes say what it is: info tells what is wrong with it, as
      // the transfers do, rather than calling it of no known format.
      {"truncated dBase file to info",
       {"info", "court.dbf"},
       (data_ / "court.dbf").string() + " : Lecture au delà de la fin de fichier"},
      {"dBase fields wider than its records to info",
       {"info", "large.dbf"},
       (data_ / "large.dbf").string() + " : Erreur de vérification d'étendue"},
      {"dBase fields wider than its records to dbf2dan",
       {"dbf2dan", "large.dbf"},
       (data_ / "large.dbf").string() + " : Erreur de vérification d'étendue"},
      {"output that cannot be replaced, --no",
       {"dan2dbf", "bloque.DAN", "--no"},
       "Est un répertoire"},
      {"fields of a missing file", {"fields", "absent.dbf"}, "Fichier non trouvé"},
      {"fields of a phonebook",
       {"fields", "v4.DAN"},
       "Le fichier " + (data_ / "v4.DAN").string() + " n'est pas un fichier dBase."},
      {"a letter given to dbf2dan",
       {"dbf2dan", "lettre.dbf"},
       "Le fichier " + (data_ / "lettre.dbf").string() + " n'est pas un fichier dBase."},
      {"damaged level 7 file to dbf2dan",
       {"dbf2dan", "niveau7.dbf"},
       (data_ / "niveau7.dbf").string() +
           " : Ce fichier dBase (version 4) n'est pas pris en charge."},
      {"damaged level 7 file to fields",
       {"fields", "niveau7.dbf"},
       (data_ / "niveau7.dbf").string() +
           " : Ce fichier dBase (version 4) n'est pas pris en charge."},
      {"damaged level 7 file to info",
       {"info", "niveau7.dbf"},
       (data_ / "niveau7.dbf").string() +
           " : Ce fichier dBase (version 4) n'est pas pris en charge."},
  };
  // Taken once after all the inputs are written: a new fixture file must be created above this
  // line, or each case would report it as a change.
  const auto before = Snapshot(data_);
  for (const Case& c : cases) {
    const CliRun run = RunCli(c.args, data_);
    EXPECT_EQ(run.status, 1) << c.name;
    EXPECT_EQ(run.out, "") << c.name;
    ExpectOneErrorLine(run, c.expected, c.name);
    // Compared after each case, so that the one that wrote something is named.
    EXPECT_EQ(Snapshot(data_), before) << c.name;
  }
  // Each case checks one piece of text. This run of the same command checks that the message also
  // gives the limit, 65535, beside the count of 70000.
  const CliRun m6 = RunCli({"dbf2dan", "trop.dbf"}, data_);
  EXPECT_NE(m6.err.find("65535"), std::string::npos) << m6.err;
}

// A wrong command line ends with status 2, unlike the status 1 of a failed run. Many cases name
// a.DAN, which does not exist: status 2 shows that the line is refused before the source is looked
// for.
TEST_F(Cli, UsageErrorsWriteNothing) {
  // The settings and clients.dbf are valid, so that the cases naming clients.dbf fail for their
  // options and not for their files.
  WriteSettings(data_ / "morvil.ini", {{2, 1}});
  WriteClients(data_ / "clients.dbf");
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"frobnicate"},
      {"--bogus"},
      {"dan2dbf"},
      {"fields", "a.DBF", "b.DBF"},
      {"info", "a.DAN", "b.DAN"},
      {"dan2dbf", "a.DAN", "b.DAN", "-o", "clients.dbf"},  // several sources, -o a file
      {"dan2dbf", "a.DAN", "-o"},
      {"dan2dbf", "a.DAN", "--sortie="},
      {"dan2dbf", "a.DAN", "-v", "-q"},
      {"fields", "clients.dbf", "-o", "x"},
      {"map", "--essai"},
      {"montrer", "clients.dbf", "-n", "0"},
      {"montrer", "clients.dbf", "-n", "-1"},
      {"montrer", "clients.dbf", "-n", "abc"},
      {"show", "clients.dbf", "-n"},
      {"montrer", "clients.dbf", "--essai"},
      {"dan2dbf", "a.DAN", "--json"},
      {"dan2dbf", "a.DAN", "--oem", "852"},
      {"dan2dbf", "a.DAN", "--oem"},
      {"dan2dbf", "a.DAN", "--yes", "--no"},
      {"dan2dbf", "a.DAN", "--second-line"},
      {"dan2dbf", "a.DAN", "--settings", "x.ini"},
      {"dbf2dan", "clients.dbf", "--second-line"},
      {"fields", "clients.dbf", "--yes"},
      {"info"},
      {"map", "Nom"},
      {"map", "Inconnu=2"},
      {"map", "Prenon=2"},
      {"map", "Last-name=2"},
      {"map", "Nom=256"},
      {"map", "Nom=-1"},
      {"map", "Nom="},
      {"map", "Nom=2", "Prénom=x"},  // the good first one is not written either
      {"map", "--yes"},
      {"dbf2dan", "clients.dbf", "--page-source", "klingon"},
      {"dbf2dan", "clients.dbf", "--page-source"},
      {"fields", "clients.dbf", "--page-source=1234"},
      {"info", "clients.dbf", "--page-source", ""},
      {"dan2dbf", "a.DAN", "--page-source", "850"},  // only the commands that read dBase
      {"dan2dbf", "a.DAN", "-qv"},                   // bundled, still exclusive
      {"dan2dbf", "a.DAN", "-x"},
      {"dan2dbf", "a.DAN", "-qx"},
      {"dan2dbf", "a.DAN", "--sort=x"},  // never abbreviated
      {"dan2dbf", "a.DAN", "--ess"},
      {"dan2dbf", "a.DAN", "--yes=1"},  // a switch takes no value
      {"dan2dbf", "a.DAN", "--dry-run=oui"},
      {"dan2dbf", "a.DAN", "--output"},
      {"dan2dbf", "a.DAN", "--output="},
      {"dan2dbf", "a.DAN", "-o"},
      {"dan2dbf", "a.DAN", "--quiet", "--verbose"},
      {"dan2csv", "a.DAN", "--separator=|"},
      {"fields", "clients.dbf", "--source-page", "klingon"},
      {"dbf2dan", "clients.dbf", "--skip-deleted=1"},
      {"montrer", "clients.dbf", "-n0"},
  };
  const auto before = Snapshot(data_);
  for (const auto& args : cases) {
    std::string context;
    // The arguments are joined to name the case in a failure message. For the case with no
    // arguments it stays empty.
    for (const auto& arg : args) context += arg + " ";
    const CliRun run = RunCli(args, data_);
    EXPECT_EQ(run.status, 2) << context;
    EXPECT_EQ(run.out, "") << context;
    // The empty text accepts any wording. Only the single line and the program's name in front are
    // required.
    ExpectOneErrorLine(run, "", context);
    EXPECT_EQ(Snapshot(data_), before) << context;
  }
}

// Help and version win over whatever else is on the line: an unknown command, an unknown option,
// or --yes together with --no. They exit with 0 and leave standard error empty.
TEST_F(Cli, HelpAndVersionOnStandardOutput) {
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"--help"}, "Usage : morvil-cli COMMANDE"},
      {{"dbf2dan", "--help"}, "Usage : morvil-cli dbf2dan"},
      {{"dan2pkg", "x.DAN", "--bogus", "--help"}, "Usage : morvil-cli dan2pkg"},
      {{"map", "--help"}, "Usage : morvil-cli map"},
      {{"--version"}, "morvil-cli "},
      // Anywhere on the line, whatever else is there, as coreutils do.
      {{"dan2dbf", "--version"}, "morvil-cli "},
      {{"dan2dbf", "x.DAN", "--bogus", "--version"}, "morvil-cli "},
      {{"frobnicate", "--help"}, "Usage : morvil-cli COMMANDE"},
      {{"--bogus", "-h"}, "Usage : morvil-cli COMMANDE"},
      {{"--help", "dan2vcf"}, "Usage : morvil-cli dan2vcf"},
      {{"dan2dbf", "-qh"}, "Usage : morvil-cli dan2dbf"},
      {{"dan2dbf", "x.DAN", "--yes", "--no", "-h"}, "Usage : morvil-cli dan2dbf"},
  };
  for (const auto& [args, start] : cases) {
    const CliRun run = RunCli(args, data_);
    EXPECT_EQ(run.status, 0) << args[0];
    EXPECT_EQ(run.err, "") << args[0];
    // Just the start of the text is fixed, so the body of the help can change without touching
    // this test.
    EXPECT_EQ(run.out.rfind(start, 0), 0u) << run.out;
  }
  // None of these runs may leave a file, not even those that name a transfer command.
  EXPECT_TRUE(std::filesystem::is_empty(data_));
}

// Options as users type them: bundled, glued to their value, after "=",
// under their English names. Every spelling of a row does what the first
// does; "--" ends the options, so that "--help" there is a file name.
TEST_F(Cli, SpellingsOfOneOptionActAlike) {
  struct Case {
    const char* name;
    // The first spelling of a row is the reference for the others.
    std::vector<std::vector<std::string>> spellings;
  };
  const Case cases[] = {
      {"output and dry run",
       {{"-o", "y.dbf", "--essai"},
        {"-oy.dbf", "--essai"},
        {"--sortie=y.dbf", "--essai"},
        {"--output", "y.dbf", "--dry-run"},
        {"--output=y.dbf", "--dry-run"}}},
      {"quiet, bundled",
       {{"-q", "-o", "y.dbf"},
        {"-qoy.dbf"},
        {"--quiet", "--output=y.dbf"},
        {"--silencieux", "-oy.dbf"}}},
      {"verbose", {{"-v", "-oy.dbf"}, {"-voy.dbf"}, {"--verbose", "-oy.dbf"}}},
      {"replacement and output",
       {{"--yes", "-o", "y.dbf"}, {"--yes", "--output=y.dbf"}, {"-oy.dbf", "--yes"}}},
  };
  for (const Case& c : cases) {
    // Empty until the first spelling has run. Since out has two entries, an empty vector can't be
    // mistaken for a result.
    std::vector<std::string> firstOut;
    for (const std::vector<std::string>& spelling : c.spellings) {
      // Each spelling starts from the same single phonebook, so the y.dbf of one can't hide that
      // another wrote none.
      TempDir dir;
      WritePhonebook5(dir / "clients.DAN", {Contact("Martin")});
      std::vector<std::string> args = {"dan2dbf", "clients.DAN"};
      args.insert(args.end(), spelling.begin(), spelling.end());
      std::string context = c.name;
      for (const std::string& arg : spelling) context += " " + arg;
      const CliRun run = RunCli(args, dir.path());
      EXPECT_EQ(run.status, 0) << context << ": " << run.err;
      EXPECT_EQ(run.err, "") << context;
      // What the first spelling wrote (or did not), the others write alike.
      std::vector<std::string> out = {run.out, std::filesystem::exists(dir / "y.dbf") ? "y" : "n"};
      for (std::string& line : out) {
        // The closing line and its "Sortie :" line both name the directory.
        for (std::size_t at = line.find(dir.path().string()); at != std::string::npos;
             at = line.find(dir.path().string(), at)) {
          // The directories differ from one spelling to the next, so their paths are replaced by
          // the same word before the texts are compared. The search goes on from the same
          // position, which is right as "DIR" does not hold the path.
          line.replace(at, dir.path().string().size(), "DIR");
        }
      }
      if (firstOut.empty()) {
        firstOut = out;
      } else {
        EXPECT_EQ(out, firstOut) << context;
      }
    }
  }
  TempDir dir;
  // After "--" the text "--help" is a source that does not exist: status 1 and an error naming it,
  // where the option would have given status 0 and the help.
  const CliRun run = RunCli({"info", "--", "--help"}, dir.path());
  EXPECT_EQ(run.status, 1);
  ExpectOneErrorLine(run, "--help", "info -- --help");
}

// Covers the life of the settings file: listed while absent, created, changed one entry at a time,
// then read with a bad entry in it.
TEST_F(Cli, MapListsAndSetsTheAssignment) {
  // No settings file: every entry reads 0, and listing writes nothing.
  const CliRun empty = RunCli({"map"}, data_);
  EXPECT_EQ(empty.status, 0);
  const std::vector<std::string> lines = Lines(empty.out);
  ASSERT_EQ(lines.size(), 22u);
  EXPECT_EQ(lines.front(), "Qualité=0");
  EXPECT_EQ(lines[14], "Numéro Minitel=0");
  EXPECT_EQ(lines.back(), "Notes=0");
  EXPECT_FALSE(std::filesystem::exists(data_ / "morvil.ini"));

  // 255 is the highest field number accepted; UsageErrorsWriteNothing shows that 256 is refused.
  const CliRun set = RunCli({"map", "Nom=2", "Prénom=1", "Référence 6=255"}, data_);
  EXPECT_EQ(set.status, 0) << set.err;
  EXPECT_EQ(set.out, "");
  // Gives a single entry. Prénom and Référence 6, stored by the run before, must come back
  // unchanged below.
  const CliRun more = RunCli({"map", "Nom=7"}, data_);  // starts from the stored values
  EXPECT_EQ(more.status, 0) << more.err;
  const std::vector<std::string> stored = Lines(RunCli({"map"}, data_).out);
  ASSERT_EQ(stored.size(), 22u);
  EXPECT_EQ(stored[1], "Prénom=1");
  EXPECT_EQ(stored[2], "Nom=7");
  EXPECT_EQ(stored[20], "Référence 6=255");
  EXPECT_EQ(stored[21], "Notes=0");
  // All 22 entries are in the file, in item order, spelt in Windows-1252.
  const Bytes file = ReadBytes(data_ / "morvil.ini");
  // The bytes are converted to UTF-8 so that they can be compared with the literals of this source
  // file.
  const std::string text = AnsiToUtf8(std::string(file.begin(), file.end()));
  EXPECT_LT(text.find("Qualité=0"), text.find("Prénom=1"));
  EXPECT_LT(text.find("Référence 6=255"), text.find("Notes=0"));

  // Out of range: listed with that entry and the later ones at 0, status 1.
  WriteSettings(data_ / "hors.ini", {{0, 3}, {1, 4}, {2, 300}, {3, 5}});
  const CliRun bad = RunCli({"map", "--settings", "hors.ini"}, data_);
  // Unlike the failures above, this one still prints the full list on standard output, along with
  // its error line.
  EXPECT_EQ(bad.status, 1);
  const std::vector<std::string> badLines = Lines(bad.out);
  ASSERT_EQ(badLines.size(), 22u);
  EXPECT_EQ(badLines[0], "Qualité=3");
  EXPECT_EQ(badLines[1], "Prénom=4");
  EXPECT_EQ(badLines[2], "Nom=0");
  EXPECT_EQ(badLines[3], "Société 1=0");
  ExpectOneErrorLine(bad, "Erreur de vérification d'étendue (entrée « Nom »", "map");
  // Setting another entry would write 0 over the entries after the bad one.
  const Bytes before = ReadBytes(data_ / "hors.ini");
  const CliRun fix = RunCli({"map", "--settings", "hors.ini", "Ville=2"}, data_);
  EXPECT_EQ(fix.status, 1);
  // The setting of Ville is valid in itself, yet it is refused and the file keeps its bytes, the 5
  // of entry 3 included.
  EXPECT_EQ(ReadBytes(data_ / "hors.ini"), before);
}

TEST_F(Cli, FieldsAndInfo) {
  WriteDbf(data_ / "c.dbf", {{"NOM", 'C', 20}, {"ABCDEFGHIJK", 'N', 4}}, {{"a", "1"}});
  WritePhonebook5(data_ / "c.DAN", {Contact("a"), Contact("b")});
  // The function is called on the spot to build a changed layout: version 3 with records of 612
  // bytes. info must then report 768 for the header and 612 for the records, so it has to read the
  // size from the file.
  WritePhonebook3(data_ / "v3.DAN", {}, [] {
    PhonebookLayout layout = LayoutOfVersion('3');
    layout.recordSize = 612;
    return layout;
  }());

  const CliRun fields = RunCli({"fields", "c.dbf"}, data_);
  EXPECT_EQ(fields.status, 0);
  EXPECT_EQ(fields.out, "0 < Aucun >\n1 NOM\n2 ABCDEFGHIJK\n");  // 11 bytes without NUL

  // Each inner list holds words to be found together on one line. For c.dbf, 97 is the header
  // length, 32 + 2 * 32 + 1, and 25 the record length, 1 + 20 + 4.
  const std::pair<std::string, std::vector<std::vector<std::string>>> cases[] = {
      {"c.dbf",
       {{"dBase", "3"},
        {"fiches", "1"},
        {"97"},
        {"25"},
        {"NOM", "C", "20"},
        {"ABCDEFGHIJK", "N", "4"}}},
      {"c.DAN", {{"annuaire", "5"}, {"fiches", "2"}, {"768"}, {"768"}}},
      {"v3.DAN", {{"annuaire", "3"}, {"fiches", "0"}, {"768"}, {"612"}}},
  };
  for (const auto& [file, expected] : cases) {
    const CliRun run = RunCli({"info", file}, data_);
    EXPECT_EQ(run.status, 0) << file;
    // The words in each expected group appear, as separate words, on some line.
    for (const auto& words : expected) {
      const std::vector<std::string> lines = Lines(run.out);
      const bool found = std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
        // Blanks are put at both ends so that the first and last words of the line can match as
        // whole words, and "3" is not found inside a longer number.
        const std::string padded = " " + line + " ";
        return std::all_of(words.begin(), words.end(), [&](const std::string& word) {
          return padded.find(" " + word + " ") != std::string::npos;
        });
      });
      EXPECT_TRUE(found) << file << " lacks " << words[0] << ":\n" << run.out;
    }
  }
}

// The source's page: named on the line, or found by info; field names in it.
TEST_F(Cli, PageOfTheSource) {
  // "Prénom" and "Hélène" in UTF-8, and a .cpg that names no page.
  Bytes file(32, 0);
  // A dBase III header with one record. Its length is 32 + 32 + 1 = 65 and the record length 1 +
  // 10 = 11. The language byte at 29 stays 0, so the file itself names no page.
  file[0] = 0x03;
  file[4] = 1;
  file[8] = 65;
  file[10] = 11;
  Bytes descriptor(32, 0);
  const std::string name = "PR\xC3\x89NOM";
  std::copy(name.begin(), name.end(), descriptor.begin());
  descriptor[11] = 'C';
  descriptor[16] = 10;
  file.insert(file.end(), descriptor.begin(), descriptor.end());
  file.push_back(0x0D);
  // "Hélène" takes eight bytes in UTF-8, as é and è take two each. Two blanks fill the field of
  // ten, and the deletion flag makes eleven.
  const std::string record = " H\xC3\xA9l\xC3\xA8ne  ";
  file.insert(file.end(), record.begin(), record.end());
  file.push_back(0x1A);
  WriteBytes(data_ / "p.dbf", file);
  // Its name is in capitals while the source is p.dbf, so it must be found in another letter case
  // before the warning can be given.
  WriteText(data_ / "P.CPG", "EBCDIC-FR");

  const CliRun fields = RunCli({"fields", "p.dbf"}, data_);
  EXPECT_EQ(fields.status, 0);
  EXPECT_EQ(fields.out, "0 < Aucun >\n1 PR\xC3\x89NOM\n");
  // The name of the page is unusable, but that is a warning: the run goes on with status 0 and
  // takes the page from the text itself.
  ExpectOneErrorLine(fields, "morvil-cli: avertissement : le fichier P.CPG indique une page",
                     "fields");

  const CliRun info = RunCli({"info", "p.dbf"}, data_);
  EXPECT_EQ(info.status, 0);
  EXPECT_NE(info.out.find("page de code UTF-8 (d'apr\xC3\xA8s le contenu)\n"), std::string::npos)
      << info.out;

  // Named on the line: the .cpg is not even read, the name is decoded in that page.
  const CliRun chosen = RunCli({"info", "p.dbf", "--page-source", "LATIN-1"}, data_);
  EXPECT_EQ(chosen.status, 0);
  // The empty standard error is the proof that naming a page puts the .cpg file out of use, since
  // the same file gave a warning above.
  EXPECT_EQ(chosen.err, "");
  EXPECT_NE(chosen.out.find("page de code ISO-8859-1 (choisie)\n"), std::string::npos)
      << chosen.out;
  // Ã is in CP850; 0x89 is a C1 control in that page, which shows as a blank.
  EXPECT_NE(chosen.out.find("champ 1 PR\xC3\x83 NOM C 10"), std::string::npos) << chosen.out;
}

// A label the text overrules is told by every command that reads the file,
// with the option that imposes another page.
TEST_F(Cli, ALabelTheTextOverrulesNamesTheOptionThatImposesAnotherPage) {
  const std::filesystem::path corpus =
      std::filesystem::path(MORVIL_SOURCE_DIR) / "tests/formats/corpus";
  // Works on a copy, so that the runs and any file they make stay out of the source tree.
  std::filesystem::copy_file(corpus / "shapelib-utf8-ldid57.dbf", data_ / "s.dbf");
  const std::string note =
      "morvil-cli: avertissement : l'octet de langue 0x57 indique la page de code CP1252, mais le "
      "texte ne s'y lit pas : il est lu en UTF-8 (--page-source pour imposer une autre page)\n";
  // dbf2vcf runs with --essai, as the point is the warning and not a file. The warning is searched
  // for rather than compared, since a command may have more to say.
  for (const std::vector<std::string>& args : {std::vector<std::string>{"fields", "s.dbf"},
                                               {"info", "s.dbf"},
                                               {"dbf2vcf", "s.dbf", "--essai"},
                                               {"montrer", "s.dbf"}}) {
    SCOPED_TRACE(args[0]);
    const CliRun run = RunCli(args, data_);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find(note), std::string::npos) << run.err;
  }
}

// Runs the program on a terminal, where it can ask. A reply it does not understand brings the
// question back, and capitals are accepted in an answer.
TEST_F(Cli, QuestionOnATerminalAsksAgainUntilAnswered) {
  struct Case {
    const char* name;
    // Each pair is a piece of the prompt to wait for and the reply to type. The same prompt stands
    // twice in the first case because it is shown again after the wrong answer.
    std::vector<std::pair<std::string, std::string>> answers;
    int status;
  };
  const Case cases[] = {
      {"yes after a wrong answer",
       {{"Répondez o (oui) ou n (non)", "peut-être"}, {"Répondez o (oui) ou n (non)", "OUI"}},
       0},
      {"no", {{"Répondez o (oui) ou n (non)", "n"}}, 3},
  };
  for (const Case& c : cases) {
    TempDir dir;
    WritePhonebook5(dir / "c.DAN", {Contact("Martin")});
    // Without an existing output there would be no question to answer.
    WriteBytes(dir / "c.DBF", Bytes{1});
    const TerminalRun run = RunCliOnTerminal({"dan2dbf", "c.DAN"}, dir.path(), c.answers);
    EXPECT_EQ(run.status, c.status) << c.name << ":\n" << run.transcript;
    EXPECT_NE(run.transcript.find("Le fichier " + (dir / "c.DBF").string() + " existe déjà"),
              std::string::npos)
        << run.transcript;
    EXPECT_NE(run.transcript.find("Voulez-vous l'écraser ?"), std::string::npos);
    if (c.status == 0) {
      // The progress bar is looked for here because this run has a terminal.
      EXPECT_NE(run.transcript.find("100 %"), std::string::npos) << "progress bar";
      EXPECT_EQ(ReadDbfImage(dir / "c.DBF").count, 1u);
    } else {
      // Declining leaves the old one-byte file as it was, as it does without a terminal.
      EXPECT_EQ(ReadBytes(dir / "c.DBF"), Bytes{1});
    }
  }
}

#ifdef MORVIL_CLI_TESTHOOKS
// Makes a write or the final rename fail while an older phonebook is in place. The older phonebook
// and its side file must survive byte for byte, with nothing left beside them.
TEST_F(Cli, FaultSwitchOfTheTestBuildLeavesThePreviousSetWhole) {
  WriteClients(data_ / "clients.dbf");
  WriteClientSettings(data_ / "morvil.ini");
  WriteBytes(data_ / "clients.DAN", Bytes(768 * 2, 0x55));
  WriteBytes(data_ / "clients.GRP", Bytes{1});
  const auto before = Snapshot(data_);
  // Each fault is paired with the text the user must see for that system error.
  const std::pair<std::string, std::string> cases[] = {
      {"write:2:ENOSPC", "Disque plein"},
      {"write:1:EIO", "Erreur E/S 5"},
      {"rename:EACCES", "Accès au fichier refusé"},
  };
  for (const auto& [fault, text] : cases) {
    CliOptions options;
    // The macro gives the path of the test build, which obeys the two variables set below.
    options.program = MORVIL_CLI_TESTHOOKS;
    // The new phonebook takes 3 * 768 bytes. A buffer of 768 makes it go out in several writes, so
    // that a fault can strike after part of it is written.
    options.env = {{"MORVIL_TEST_FAULT", fault}, {"MORVIL_TEST_WRITE_BUFFER", "768"}};
    const CliRun run = RunCli({"dbf2dan", "clients.dbf", "--yes"}, data_, options);
    EXPECT_EQ(run.status, 1) << fault;
    EXPECT_EQ(run.out, "") << fault;
    ExpectOneErrorLine(run, text, fault);
    EXPECT_EQ(Snapshot(data_), before) << fault;
  }
  // The program users run has no such switch.
  CliOptions plain;
  plain.env = {{"MORVIL_TEST_FAULT", "write:1:ENOSPC"}};
  // Comes last because it succeeds and replaces the files the cases above compare.
  EXPECT_EQ(RunCli({"dbf2dan", "clients.dbf", "--yes"}, data_, plain).status, 0);
}
#endif

#ifdef MORVIL_CLI_TESTHOOKS
// Plants a read or listing error on one file of a run at a time. An error on a source, the
// settings or a directory stops the run with status 1; one on a .cpg or memo file gives a warning
// and status 0.
TEST_F(Cli, AFailedReadOfAnyFileOfTheRunIsToldAndWritesNothing) {
  WriteClientsWithMemo(data_);
  WriteSettings(data_ / "morvil.ini", {{2, 1}, {21, 2}});  // Nom, Notes
  WriteClients(data_ / "paged.dbf");
  WriteText(data_ / "paged.cpg", "1252\n");
  WritePhonebook5(data_ / "contacts.DAN", {Contact("Martin")});
  WriteText(data_ / "carnet.vcf", "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Zo\xC3\xA9\r\nEND:VCARD\r\n");
  WriteText(data_ / "table.csv", "NOM,NOTES\r\nMartin,x\r\n");
  struct Case {
    const char* name;
    std::vector<std::string> args;
    const char* fault;
    std::string error;  // the one error line holds it
  };
  const std::string eio = "Erreur E/S 5";
  // Names the directory to fail by its last component. The cases below keep pointers into this
  // string, so it must live as long as they do.
  const std::string listFault = "list:" + data_.filename().string() + ":EIO";
  const Case cases[] = {
      {"dBase source",
       {"dbf2dan", "clients.dbf"},
       "read:clients.dbf:EIO",
       (data_ / "clients.dbf").string() + " : " + eio},
      {"settings file",
       {"dbf2dan", "clients.dbf"},
       "read:morvil.ini:EACCES",
       (data_ / "morvil.ini").string() + " : Accès au fichier refusé"},
      {"phonebook source",
       {"dan2dbf", "contacts.DAN"},
       "read:contacts.DAN:EIO",
       (data_ / "contacts.DAN").string() + " : " + eio},
      {"vCard source",
       {"vcf2dan", "carnet.vcf"},
       "read:carnet.vcf:EIO",
       (data_ / "carnet.vcf").string() + " : " + eio},
      {"CSV source",
       {"csv2dan", "table.csv"},
       "read:table.csv:EIO",
       (data_ / "table.csv").string() + " : " + eio},
      {"info of a phonebook",
       {"info", "contacts.DAN"},
       "read:contacts.DAN:EIO",
       (data_ / "contacts.DAN").string() + " : " + eio},
      {"info of a dBase file",
       {"info", "clients.dbf"},
       "read:clients.dbf:EIO",
       (data_ / "clients.dbf").string() + " : " + eio},
      {"info of a vCard file",
       {"info", "carnet.vcf"},
       "read:carnet.vcf:EIO",
       (data_ / "carnet.vcf").string() + " : " + eio},
      {"info of a CSV file",
       {"info", "table.csv"},
       "read:table.csv:EIO",
       (data_ / "table.csv").string() + " : " + eio},
      {"montrer of a phonebook",
       {"montrer", "contacts.DAN"},
       "read:contacts.DAN:EIO",
       (data_ / "contacts.DAN").string() + " : " + eio},
      // Where the .cpg and memo files are looked for in any letter case: a
      // directory that cannot be listed is no directory without them.
      {"directory of a dBase source",
       {"dbf2dan", "clients.dbf"},
       listFault.c_str(),
       data_.string() + " : " + eio},
      {"directory of a dBase file under info",
       {"info", "clients.dbf"},
       listFault.c_str(),
       data_.string() + " : " + eio},
      {"directory of a dBase file under montrer",
       {"montrer", "clients.dbf"},
       listFault.c_str(),
       data_.string() + " : " + eio},
      // Where another phonebook's side files would be found.
      {"directory of a phonebook output",
       {"vcf2dan", "carnet.vcf"},
       listFault.c_str(),
       data_.string() + " : " + eio},
  };
  // Taken before the first run and used by both loops. This works because the failing runs write
  // nothing, and of the warned ones fields only lists and dbf2dan runs with --essai.
  const auto before = Snapshot(data_);
  for (const Case& c : cases) {
    CliOptions options;
    options.program = MORVIL_CLI_TESTHOOKS;
    options.env = {{"MORVIL_TEST_FAULT", c.fault}};
    const CliRun run = RunCli(c.args, data_, options);
    EXPECT_EQ(run.status, 1) << c.name;
    EXPECT_EQ(run.out, "") << c.name;
    ExpectOneErrorLine(run, c.error, c.name);
    EXPECT_EQ(Snapshot(data_), before) << c.name;
  }
  // A .cpg or a memo file that cannot be read is what a .cpg naming no page
  // and a damaged memo file are: the page is looked for elsewhere, the memos
  // stay empty, and the user is told why.
  const Case warned[] = {
      {"code-page file",
       {"fields", "paged.dbf"},
       "read:paged.cpg:EIO",
       "le fichier paged.cpg n'a pas pu être lu (" + eio},
      {"memo file",
       {"dbf2dan", "clients.dbf", "--essai"},
       "read:CLIENTS.DBT:EIO",
       "fichier mémo CLIENTS.DBT illisible (" + eio},
  };
  for (const Case& c : warned) {
    CliOptions options;
    options.program = MORVIL_CLI_TESTHOOKS;
    options.env = {{"MORVIL_TEST_FAULT", c.fault}};
    const CliRun run = RunCli(c.args, data_, options);
    // The same EIO as above, but on a file the run can do without.
    EXPECT_EQ(run.status, 0) << c.name << ": " << run.err;
    EXPECT_NE(run.err.find(c.error), std::string::npos) << c.name << ": " << run.err;
    EXPECT_EQ(Snapshot(data_), before) << c.name;
  }
}

// A directory that may be searched but not listed (mode 0111, a shared drop
// folder) still holds the files a transfer reaches by name: the memo file,
// the .cpg, another phonebook in the way, each looked for under the
// spellings DOS and Windows give them. Root lists any directory, so the
// refused listing is planted.
TEST_F(Cli, ADirectoryThatCannotBeListedIsLookedIntoByName) {
  WriteClientsWithMemo(data_);
  WriteSettings(data_ / "morvil.ini", {{2, 1}, {21, 2}});  // Nom, Notes
  WriteClients(data_ / "paged.dbf");
  WriteText(data_ / "PAGED.CPG", "1252\n");  // no spelling the .dbf's own name gives
  WriteText(data_ / "carnet.vcf", "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Zo\xC3\xA9\r\nEND:VCARD\r\n");
  WritePhonebook5(data_ / "AUTRE.dan", {Contact("Martin")});
  // EACCES, a refused listing, sends the program to look for files by name. The EIO used in one
  // case below is another kind of failure and must still stop the run.
  const std::string unlisted = "list:" + data_.filename().string() + ":EACCES";
  CliOptions options;
  options.program = MORVIL_CLI_TESTHOOKS;
  options.env = {{"MORVIL_TEST_FAULT", unlisted}};

  const CliRun memo = RunCli({"dbf2dan", "clients.dbf"}, data_, options);
  EXPECT_EQ(memo.status, 0) << memo.err;
  // The text can come from nowhere but CLIENTS.DBT, so that file was found without listing the
  // directory.
  EXPECT_EQ(PhonebookText(data_ / "clients.DAN", 0, 610, 64), "Appeler avant 10 h");
  const CliRun page = RunCli({"info", "paged.dbf"}, data_, options);
  EXPECT_EQ(page.status, 0) << page.err;
  // Its text reads better in another page: the warning says the .cpg was read.
  EXPECT_NE(page.err.find("le fichier PAGED.CPG indique la page de code CP1252"), std::string::npos)
      << page.err;

  // What must be refused still is: the phonebook whose side files the
  // output would replace, a look-up that fails, a listing refused otherwise.
  const auto before = Snapshot(data_);
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::string fault;
    std::string error;
  };
  // Two faults can be planted together, separated by a comma. The second case needs both: the
  // listing is refused, so the memo file is looked up by name, and that look-up fails in turn.
  const Case refused[] = {
      {"another phonebook in another case",
       {"vcf2dan", "carnet.vcf", "-o", "autre.DAN"},
       unlisted,
       "effacerait ou remplacerait les fichiers annexes de l'annuaire " +
           (data_ / "AUTRE.dan").string()},
      {"a memo file that cannot be looked up",
       {"dbf2dan", "clients.dbf", "--yes"},
       unlisted + ",lstat:CLIENTS.DBT:EIO",
       (data_ / "CLIENTS.DBT").string() + " : Erreur E/S 5"},
      {"a listing that fails otherwise",
       {"dbf2dan", "clients.dbf", "--yes"},
       "list:" + data_.filename().string() + ":EIO",
       data_.string() + " : Erreur E/S 5"},
  };
  for (const Case& c : refused) {
    // Copies the options to keep the test program and replaces the planted fault alone.
    CliOptions faulted = options;
    faulted.env = {{"MORVIL_TEST_FAULT", c.fault}};
    const CliRun run = RunCli(c.args, data_, faulted);
    EXPECT_EQ(run.status, 1) << c.name;
    EXPECT_EQ(run.out, "") << c.name;
    ExpectOneErrorLine(run, c.error, c.name);
    EXPECT_EQ(Snapshot(data_), before) << c.name;
  }
}

// What -o names is looked at before anything is written: whether it is a
// directory, whether it is a link. A look that fails is told with the
// system's reason, naming the path, and writes nothing; it is never taken
// for a name that is not there.
TEST_F(Cli, AFailedLookAtTheOutputIsToldAndWritesNothing) {
  WritePhonebook5(data_ / "a.DAN", {Contact("Martin")});
  WritePhonebook5(data_ / "b.DAN", {Contact("Zoé")});
  std::filesystem::create_directory(data_ / "sortie");
  struct Case {
    const char* name;
    std::vector<std::string> args;
    const char* fault;
    std::string error;
  };
  // The faults strike two different looks: stat for whether the name is a directory, lstat for
  // whether it is a link. The message puts the reason first when several sources share the
  // directory, and the path first when there is one source.
  const Case cases[] = {
      {"directory shared by several sources",
       {"dan2vcf", "a.DAN", "b.DAN", "-o", "sortie"},
       "stat:sortie:EACCES",
       "Accès au fichier refusé : répertoire de sortie " + (data_ / "sortie").string()},
      {"directory or file named by -o",
       {"dan2vcf", "a.DAN", "-o", "sortie"},
       "stat:sortie:EACCES",
       (data_ / "sortie").string() + " : Accès au fichier refusé"},
      {"link or file named by -o",
       {"dan2vcf", "a.DAN", "-o", "sortie/carnet.vcf"},
       "lstat:carnet.vcf:EIO",
       (data_ / "sortie" / "carnet.vcf").string() + " : Erreur E/S 5"},
  };
  // The output directory is empty and a snapshot records files, so a file written into it would
  // appear as a new key.
  const auto before = Snapshot(data_);
  for (const Case& c : cases) {
    CliOptions options;
    options.program = MORVIL_CLI_TESTHOOKS;
    options.env = {{"MORVIL_TEST_FAULT", c.fault}};
    const CliRun run = RunCli(c.args, data_, options);
    EXPECT_EQ(run.status, 1) << c.name;
    EXPECT_EQ(run.out, "") << c.name;
    ExpectOneErrorLine(run, c.error, c.name);
    EXPECT_EQ(Snapshot(data_), before) << c.name;
  }
}
#endif

// Checks that the stored samples are what their script produces, then runs the three transfers on
// the new copies.
TEST_F(Cli, SamplesRunAndMatchTheirGenerator) {
  const std::filesystem::path samples = std::filesystem::path(MORVIL_SOURCE_DIR) / "samples";
  // The paths are quoted for the shell, as they may hold blanks. The script's own output is
  // dropped to keep the test log readable.
  const std::string generate = "python3 '" + (samples / "make-samples.py").string() + "' '" +
                               dir_.path().string() + "/regenerated' > /dev/null";
  // Needs python3 on the machine. If the script fails the test stops here, as there would be
  // nothing to compare or convert.
  ASSERT_EQ(std::system(generate.c_str()), 0);
  for (const char* name : {"clients.DBF", "morvil.ini", "contacts.DAN", "ancien.DAN"}) {
    EXPECT_EQ(ReadBytes(dir_ / "regenerated" / name), ReadBytes(samples / name))
        << name << " is stale: run samples/make-samples.py";
  }
  // The transfers run in the regenerated directory, so that their outputs do not land among the
  // stored samples.
  const std::filesystem::path work = dir_ / "regenerated";
  const CliRun toDan = RunCli({"dbf2dan", "clients.DBF"}, work);
  EXPECT_EQ(toDan.status, 0) << toDan.err;
  EXPECT_EQ(toDan.out.rfind("8 fiches", 0), 0u);
  const CliRun toDbf = RunCli({"dan2dbf", "ancien.DAN"}, work);
  EXPECT_EQ(toDbf.status, 0) << toDbf.err;
  const CliRun toPkg = RunCli({"dan2pkg", "contacts.DAN"}, work);
  EXPECT_EQ(toPkg.status, 0) << toPkg.err;
  // The sample phonebook holds a record with neither name nor company, the seventh, so that this
  // warning is seen on the samples too.
  EXPECT_NE(toPkg.err.find("fiche 7 : Fiche sans nom ni société"), std::string::npos);
}

}  // namespace
}  // namespace morvil::testing
