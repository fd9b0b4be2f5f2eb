// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "formats/phonebook/phonebook_layout.h"
#include "tests/cli/run_cli.h"
#include "tests/support/temp_dir.h"
#include "tests/transfers/fixtures.h"

namespace morvil::testing {
namespace {

namespace fs = std::filesystem;

// Google Contacts' current header with two telephones, and two contacts
// whose telephones come in another order than Téléphone 1 and 2.
constexpr char kGoogleHeader[] =
    "First Name,Middle Name,Last Name,Phonetic First Name,Phonetic Middle Name,"
    "Phonetic Last Name,Name Prefix,Name Suffix,Nickname,File As,Organization Name,"
    "Organization Title,Organization Department,Birthday,Notes,Photo,Labels,E-mail 1 - Label,"
    "E-mail 1 - Value,Phone 1 - Label,Phone 1 - Value,Phone 2 - Label,Phone 2 - Value,"
    "Address 1 - Label,Address 1 - Formatted,Address 1 - Street,Address 1 - City,"
    "Address 1 - PO Box,Address 1 - Region,Address 1 - Postal Code,Address 1 - Country,"
    "Address 1 - Extended Address\r\n";
// Hélène has Mobile before Work; Luc has a fax, then one Home cell holding two numbers joined by "
// ::: ". The quoted address contains a line break, so Hélène's record spans two physical lines and
// a reader splitting on newlines would cut it.
constexpr char kGoogleRows[] =
    "Hélène,Marie,Martin,,,,Mme,,,,Boulangerie Martin,,Direction,,Livrer le mardi,,"
    "* myContacts,* Work,h@exemple.fr,Mobile,06 12 34 56 78,Work,01 42 60 12 34,Work,"
    "\"12 rue de la Paix\nParis\",12 rue de la Paix,Paris,,,75002,France,Bâtiment B\r\n"
    "Luc,,Roy,,,,,,,,,,,,,,* myContacts,,,Work Fax,01 40 00 00 01,Home,04 77 00 00 00 ::: "
    "04 77 00 00 09,,,,,,,,,\r\n";

// The numbers are columns of kGoogleHeader counted from 1: Last Name is the third, hence Nom=3,
// and Phone 1 - Value the twenty-first, hence Téléphone 1=21. They give the assignment by name;
// the closing words say that the telephones are then placed by type, so a number may land in
// another field than its column suggests.
constexpr char kGoogleLine[] =
    "morvil-cli: affectation d'après les noms : Qualité=7, Prénom=1, Nom=3, Société 1=11, "
    "Société 2=13, Adresse 1=26, Adresse 2=32, Code postal=30, Ville=27, Pays=31, "
    "Téléphone 1=21, Téléphone 2=23, Notes=15 (Google Contacts) ; téléphones d'après leur "
    "type\n";

// `value` indexes kPhonebook5Fields for the offset and width to read, and `record` counts from 0.
// The text comes back in the phonebook's own encoding, so accented expectations go through Oem.
std::string Field(const fs::path& dan, int record, std::size_t value) {
  const RecordField field = kPhonebook5Fields[value];
  return PhonebookText(dan, record, field.offset, field.width);
}

// Each test starts with google.csv and no morvil.ini, so nothing is assigned until a test writes
// settings itself.
class NamesCli : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteText(dir_ / "google.csv", std::string(kGoogleHeader) + kGoogleRows);
  }
  // The entries follow the section heading as they are: the caller ends each with \r\n and passes
  // accented names through A().
  void WriteIni(const fs::path& path, const std::string& entries) {
    WriteText(path, "[champs annuaire]\r\n" + entries);
  }
  TempDir dir_;
};

TEST_F(NamesCli, AGoogleExportGoesInWithNoSettingsItsTelephonesByType) {
  const CliRun run = RunCli({"csv2dan", "google.csv"}, dir_.path());
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, kGoogleLine);
  const fs::path dan = dir_ / "google.DAN";
  EXPECT_EQ(Field(dan, 0, kV5Qualite), "Mme");
  EXPECT_EQ(Field(dan, 0, kV5Prenom), Oem(A("Hélène")));
  EXPECT_EQ(Field(dan, 0, kV5Nom), "Martin");
  // The company and the town are stored in upper case; the department two lines down keeps its
  // case, as do the street and the country.
  EXPECT_EQ(Field(dan, 0, kV5Societe1), "BOULANGERIE MARTIN");
  EXPECT_EQ(Field(dan, 0, kV5Societe2), "Direction");
  EXPECT_EQ(Field(dan, 0, kV5Adresse1), "12 rue de la Paix");
  EXPECT_EQ(Field(dan, 0, kV5Adresse2), Oem(A("Bâtiment B")));
  EXPECT_EQ(Field(dan, 0, kV5Postal), "75002");
  EXPECT_EQ(Field(dan, 0, kV5Ville), "PARIS");
  EXPECT_EQ(Field(dan, 0, kV5Pays), "France");
  EXPECT_EQ(Field(dan, 0, kV5Notes), "Livrer le mardi");
  // Phone 1 is the mobile, Phone 2 the office: placed by their types.
  EXPECT_EQ(Field(dan, 0, kV5Telephone1), "01 42 60 12 34");
  EXPECT_EQ(Field(dan, 0, kV5Telephone2), "06 12 34 56 78");
  // Luc's Work Fax goes to Télécopie although it is his Phone 1. His Home cell is split at " :::
  // ": the first number takes Téléphone 2 and the second Téléphone 1, which no Work number of his
  // fills.
  EXPECT_EQ(Field(dan, 1, kV5Telecopie), "01 40 00 00 01");
  EXPECT_EQ(Field(dan, 1, kV5Telephone2), "04 77 00 00 00");
  EXPECT_EQ(Field(dan, 1, kV5Telephone1), "04 77 00 00 09");

  // google.DAN is there from the first run, hence --yes. With -q the assignment line is silenced
  // as well.
  const CliRun quiet = RunCli({"csv2dan", "google.csv", "--yes", "-q"}, dir_.path());
  EXPECT_EQ(quiet.status, 0);
  EXPECT_EQ(quiet.err, "");
}

// One rule in every command: the named settings file, then a recognised
// export, then morvil.ini when it takes a field of the source, then the
// names; else the refusal.
TEST_F(NamesCli, WhichAssignmentIsUsed) {
  WriteDbf(dir_ / "noms.dbf", {{"NOM", 'C', 20}, {"PRENOM", 'C', 20}, {"VILLE", 'C', 20}},
           {{"Dupont", "Jean", "Lyon"}});
  WriteDbf(dir_ / "seul.dbf", {{"NOM", 'C', 20}}, {{"Dupont"}});
  // Column 2 of google.csv is Middle Name, so these settings put "Marie" in Nom where the
  // recognised layout puts "Martin".
  WriteText(dir_ / "autre.ini", "[champs annuaire]\r\nNom=2\r\n");
  struct Case {
    const char* name;
    std::vector<std::string> args;
    const char* ini;  // morvil.ini's entries, nullptr: none
    const char* output;
    std::size_t value;
    const char* expected;
    const char* errStart;  // how standard error begins ("": no assignment line)
  };
  // The value found tells which assignment won. Nom=2 in morvil.ini would give "Marie", so
  // "Martin" means the layout was used. Nom=3 takes VILLE from noms.dbf, hence "Lyon" in Nom.
  // Nom=9 points past its three columns and takes nothing, so the names decide and Ville receives
  // "LYON".
  const Case cases[] = {
      {"layout_wins_over_a_left_morvil_ini",
       {"csv2dan", "google.csv"},
       "Nom=2\r\n",
       "google.DAN",
       kV5Nom,
       "Martin",
       "morvil-cli: affectation d'après les noms : Qualité=7"},
      {"named_settings_win_over_the_layout",
       {"csv2dan", "google.csv", "--settings", "autre.ini"},
       nullptr,
       "google.DAN",
       kV5Nom,
       "Marie",
       ""},
      {"morvil_ini_taking_a_field_wins_over_the_names",
       {"dbf2dan", "noms.dbf"},
       "Nom=3\r\n",
       "noms.DAN",
       kV5Nom,
       "Lyon",
       ""},
      {"names_when_nothing_is_assigned",
       {"dbf2dan", "noms.dbf"},
       "Nom=9\r\n",
       "noms.DAN",
       kV5Ville,
       "LYON",
       "morvil-cli: affectation d'après les noms : Prénom=2, Nom=1, Ville=3\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Without this, the second case, which has no morvil.ini of its own, would run with the one
    // the first case wrote. Removing a file that is not there is no error.
    fs::remove(dir_ / "morvil.ini");
    if (c.ini != nullptr) WriteIni(dir_ / "morvil.ini", c.ini);
    std::vector<std::string> args = c.args;
    // google.DAN and noms.DAN are each the output of two cases, so the later one finds a file to
    // replace.
    args.push_back("--yes");
    const CliRun run = RunCli(args, dir_.path());
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(Field(dir_ / c.output, 0, c.value), c.expected);
    EXPECT_EQ(run.err.substr(0, std::string(c.errStart).size()), c.errStart) << run.err;
    // An empty errStart makes the comparison above true for whatever was printed, so the absence
    // of the assignment line needs its own check.
    if (std::string(c.errStart).empty()) {
      EXPECT_EQ(run.err.find("affectation"), std::string::npos) << run.err;
    }
  }

  // The last case left Nom=9 behind. With no settings, the single column NOM is refused, though
  // noms.dbf with three known names was accepted.
  fs::remove(dir_ / "morvil.ini");
  const CliRun tooLittle = RunCli({"dbf2dan", "seul.dbf"}, dir_.path());
  EXPECT_EQ(tooLittle.status, 1);
  EXPECT_EQ(tooLittle.err,
            "morvil-cli: Aucun champ dBase n'est affecté aux champs de l'annuaire (morvil.ini) : "
            "rien n'a été écrit. Voir morvil-cli map --auto " +
                (dir_ / "seul.dbf").string() + ".\n");
  EXPECT_FALSE(fs::exists(dir_ / "seul.DAN"));
}

// abook writes no header: its first contact is no column name.
TEST_F(NamesCli, AFirstRowOfDataIsSaidAndRefusedUnlessAnAssignmentIsGiven) {
  WriteText(dir_ / "abook.csv",
            "Jean Dupont,jean@exemple.fr,01 23 45 67 89\r\n"
            "Marie Curie,marie@exemple.fr,01 98 76 54 32\r\n");
  const CliRun refused = RunCli({"csv2dan", "abook.csv"}, dir_.path());
  EXPECT_EQ(refused.status, 1);
  EXPECT_NE(refused.err.find("la première ligne ne ressemble pas à un en-tête"), std::string::npos)
      << refused.err;
  EXPECT_FALSE(fs::exists(dir_ / "abook.DAN"));

  // Without a header the columns can only be named by number: 1 is the name and 3 the telephone.
  WriteText(dir_ / "abook.ini", "[champs annuaire]\r\nNom=1\r\n" + A("Téléphone 1=3\r\n"));
  const CliRun fields = RunCli({"fields", "abook.csv", "--sans-en-tete"}, dir_.path());
  // The columns are listed under their own numbers, and 0 is the entry for no column, the same 0
  // that map prints for an unassigned field.
  EXPECT_EQ(fields.out, "0 < Aucun >\n1 1\n2 2\n3 3\n");
  const CliRun run =
      RunCli({"csv2dan", "abook.csv", "--sans-en-tete", "--settings", "abook.ini"}, dir_.path());
  ASSERT_EQ(run.status, 0) << run.err;
  // Record 0 is the file's first line, which shows that it was kept as data and not consumed as a
  // header.
  EXPECT_EQ(Field(dir_ / "abook.DAN", 0, kV5Nom), "Jean Dupont");
  EXPECT_EQ(Field(dir_ / "abook.DAN", 1, kV5Telephone1), "01 98 76 54 32");
}

TEST_F(NamesCli, MapAutoWritesTheWholeProposalOnce) {
  // The Google layout has no column for Numéro Modem, so the old 9 must come out as 0; a merge
  // that only added the fields found would leave it.
  WriteIni(dir_ / "morvil.ini", A("Numéro Modem=9\r\n"));
  const CliRun run = RunCli({"map", "--auto", "google.csv"}, dir_.path());
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string expected =
      "Qualité=7\nPrénom=1\nNom=3\nSociété 1=11\nSociété 2=13\nAdresse 1=26\nAdresse 2=32\n"
      "Code postal=30\nVille=27\nPays=31\nTéléphone 1=21\nTéléphone 2=23\nNuméro Fax=0\n"
      "Numéro Modem=0\nNuméro Minitel=0\nRéférence 1=0\nRéférence 2=0\nRéférence 3=0\n"
      "Référence 4=0\nRéférence 5=0\nRéférence 6=0\nNotes=15\n";
  EXPECT_EQ(run.out, expected);
  // What map then reads back is what was written, the old entry replaced.
  EXPECT_EQ(RunCli({"map"}, dir_.path()).out, expected);

  // With --settings the proposal goes to the named file, and map must be given the same option to
  // read it back.
  const CliRun named = RunCli({"map", "--auto", "google.csv", "--settings", "g.ini"}, dir_.path());
  ASSERT_EQ(named.status, 0) << named.err;
  EXPECT_EQ(RunCli({"map", "--settings", "g.ini"}, dir_.path()).out, expected);

  // A proposal and an entry given by hand do not combine: together they are a usage error.
  EXPECT_EQ(RunCli({"map", "--auto", "google.csv", "Nom=2"}, dir_.path()).status, 2);
}

TEST_F(NamesCli, MontrerShowsWhatTheTransferWillUse) {
  const CliRun run = RunCli({"montrer", "google.csv", "--json"}, dir_.path());
  ASSERT_EQ(run.status, 0) << run.err;
  // The same line as csv2dan prints, so the preview and the transfer report one assignment.
  EXPECT_EQ(run.err, kGoogleLine);
  // The office number in Téléphone 1, though it is Google's second.
  const std::size_t office = run.out.find("01 42 60 12 34");
  const std::size_t mobile = run.out.find("06 12 34 56 78");
  ASSERT_NE(office, std::string::npos) << run.out;
  ASSERT_NE(mobile, std::string::npos) << run.out;
  // Only the order of the two numbers in the output is compared. It relies on Téléphone 1 being
  // printed before Téléphone 2.
  EXPECT_LT(office, mobile);
}

// Phonebooks MORVIL wrote come back from its own CSV and dBase outputs with
// no settings: the postcodes of at most 5 characters that the dBase file
// keeps, the company and the town upper-case as the phonebook holds them.
TEST_F(NamesCli, OurOwnOutputsComeBackWithNoSettings) {
  Phonebook5Values full;
  full[kV5Qualite] = "Madame";
  full[kV5Prenom] = A("Hélène");
  // The semicolon and the quotes here, and the comma in the company, are characters that a CSV
  // file has to quote or double to get back whole.
  full[kV5Nom] = A("O'Brien; \"fils\"");
  full[kV5Societe1] = A("BOULANGERIE, ÉTS");
  full[kV5Societe2] = "Direction";
  full[kV5Adresse1] = "12, rue de la Paix";
  full[kV5Adresse2] = A("Bâtiment B");
  full[kV5Postal] = "75002";
  full[kV5Ville] = A("SAINT-ÉTIENNE");
  full[kV5Pays] = "France";
  full[kV5Telephone1] = "01 42 60 12 34";
  full[kV5Telephone2] = "+33 6 12 34 56 78";
  full[kV5Telecopie] = "01 42 60 12 35";
  full[kV5Modem] = "01 42 60 12 36";
  full[kV5Minitel] = "3615 MARTIN";
  // Adding r to kV5Reference1 needs the six reference indices to be consecutive.
  for (int r = 0; r < 6; ++r) full[kV5Reference1 + r] = "R" + std::to_string(r + 1);
  full[kV5Notes] = "Livraison le mardi";
  // A record with neither name nor address checks that empty fields come back empty and that the
  // values beside them do not shift.
  Phonebook5Values company;
  company[kV5Societe1] = "SERVICE";
  company[kV5Telephone2] = "01";
  const std::vector<Phonebook5Values> records = {full, company};
  WritePhonebook5(dir_ / "ORIGINE.DAN", records);

  // Both formats return through the same RETOUR.DAN, so the second pass replaces the first one's
  // file and needs --yes.
  for (const char* out : {"dan2csv", "dan2dbf"}) {
    SCOPED_TRACE(out);
    const CliRun written = RunCli({out, "ORIGINE.DAN", "--yes"}, dir_.path());
    ASSERT_EQ(written.status, 0) << written.err;
    const bool csv = std::string(out) == "dan2csv";
    const CliRun back = RunCli({csv ? "csv2dan" : "dbf2dan", csv ? "ORIGINE.csv" : "ORIGINE.DBF",
                                "-o", "RETOUR.DAN", "--yes"},
                               dir_.path());
    ASSERT_EQ(back.status, 0) << back.err;
    // The name in brackets shows that the file was recognised as one of MORVIL's own outputs, not
    // merely matched column by column.
    EXPECT_NE(back.err.find(csv ? "(MORVIL dan2csv)" : "(MORVIL dan2dbf)"), std::string::npos)
        << back.err;
    for (int r = 0; r < static_cast<int>(records.size()); ++r) {
      for (std::size_t v = 0; v < kPhonebook5ValueCount; ++v) {
        // The expected text is read from ORIGINE.DAN rather than from `records`, so both sides
        // have been through the phonebook's encoding and field widths.
        EXPECT_EQ(Field(dir_ / "RETOUR.DAN", r, v), Field(dir_ / "ORIGINE.DAN", r, v))
            << "record " << r << " value " << v;
      }
      // The full postcode has an offset and width of its own in kV5PostalFull, so it is compared
      // apart from the indexed fields.
      EXPECT_EQ(PhonebookText(dir_ / "RETOUR.DAN", r, kV5PostalFull.offset, kV5PostalFull.width),
                PhonebookText(dir_ / "ORIGINE.DAN", r, kV5PostalFull.offset, kV5PostalFull.width));
    }
  }
  // No settings file may appear on the way, so the assignment came from the sources alone.
  EXPECT_FALSE(fs::exists(dir_ / "morvil.ini"));
}

}  // namespace
}  // namespace morvil::testing
