// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
//
// Where morvil-cli writes (-o), several sources in one run, the dry run and
// the report after the closing message, checked on the bytes and streams of
// the built program.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <string>
#include <vector>

#include "tests/cli/run_cli.h"
#include "tests/support/temp_dir.h"
#include "tests/transfers/fixtures.h"

namespace morvil::testing {
namespace {

// Every entry of a directory (hidden ones included: a temporary file would
// be one), with its size and modification time to the nanosecond.
std::map<std::string, std::pair<std::uintmax_t, std::int64_t>> Listing(
    const std::filesystem::path& dir) {
  std::map<std::string, std::pair<std::uintmax_t, std::int64_t>> entries;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    struct stat st {};
    EXPECT_EQ(::lstat(entry.path().c_str(), &st), 0);
    entries[entry.path().filename().string()] = {
        static_cast<std::uintmax_t>(st.st_size),
        std::int64_t{st.st_mtim.tv_sec} * 1000000000 + st.st_mtim.tv_nsec};
  }
  return entries;
}

Phonebook5Values Contact(const std::string& nom, const std::string& societe,
                         const std::string& postal = "") {
  Phonebook5Values values;
  values[kV5Nom] = A(nom);
  values[kV5Societe1] = A(societe);
  values[kV5Postal] = postal;
  return values;
}

// One dBase file whose records hit each rule of the phonebook once: a
// company past 31 characters, notes past 63, a record with neither name nor
// company (marked deleted, too); the others are kept whole (a 6-character
// postcode fits the whole copy, blanks around a name are no cut).
const std::vector<DbfFieldDef> kReportFields = {
    {"NOM", 'C', 20}, {"SOCIETE", 'C', 40}, {"NOTES", 'C', 70}, {"CP", 'C', 10}};
const std::string kLongCompany = "Coopérative Laitière des Alpes du Nord";  // 38 characters
const std::string kLongNotes(70, 'n');

void WriteReportFixture(const std::filesystem::path& dir) {
  WriteDbf(dir / "rapport.dbf", kReportFields,
           {{A("  Dupont  "), A(kLongCompany), A("à rappeler"), "75001"},
            {A("Durand"), A("Garage"), kLongNotes, "B-1000"},
            {"", "", A("rien"), ""}},
           {.deleted = {2}, .countField = {}});
  // Nom, Société 1, Notes, Code postal.
  WriteSettings(dir / "morvil.ini", {{2, 1}, {3, 2}, {21, 3}, {7, 4}});
}

const std::string kReportLines =
    "morvil-cli: bilan : Société 1 : 1 valeur coupée à 31 caractères\n"
    "morvil-cli: bilan : Notes : 1 valeur coupée à 63 caractères\n"
    "morvil-cli: bilan : 1 fiche sans nom ni société\n"
    "morvil-cli: bilan : 1 fiche marquée supprimée transférée\n";

class CliOutput : public ::testing::Test {
 protected:
  void SetUp() override { std::filesystem::create_directory(data_); }
  TempDir dir_;
  std::filesystem::path data_ = dir_ / "Données";
};

TEST_F(CliOutput, ReportCountsEachRuleOnceAfterTheClosingMessage) {
  WriteReportFixture(data_);
  const CliRun run = RunCli({"dbf2dan", "rapport.dbf"}, data_);
  ASSERT_EQ(run.status, 0) << run.err;
  // Standard output keeps the closing message alone, as scripts read it.
  EXPECT_EQ(run.out,
            "3 fiches tranférées dans l'annuaire " + (data_ / "rapport.dbf").string() + ".\n");
  EXPECT_EQ(run.err, kReportLines);
  // The report tells what the file holds.
  const std::filesystem::path set = data_ / "rapport.DAN";
  EXPECT_EQ(PhonebookText(set, 0, 0, 32), Oem(A("COOPÉRATIVE LAITIÈRE DES ALPES")));
  EXPECT_EQ(PhonebookText(set, 1, 610, 64), std::string(63, 'n'));
  EXPECT_EQ(PhonebookText(set, 1, 596, 14), "B-1000");

  const CliRun verbose = RunCli({"dbf2dan", "rapport.dbf", "--yes", "-v"}, data_);
  ASSERT_EQ(verbose.status, 0) << verbose.err;
  EXPECT_EQ(verbose.err, kReportLines + "morvil-cli: bilan : fiche 1 : Société 1 : «\u00A0" +
                             kLongCompany +
                             "\u00A0» → «\u00A0COOPÉRATIVE LAITIÈRE DES ALPES\u00A0»\n"
                             "morvil-cli: bilan : fiche 2 : Notes : «\u00A0" +
                             kLongNotes + "\u00A0» → «\u00A0" + std::string(63, 'n') +
                             "\u00A0»\n"
                             "morvil-cli: bilan : fiche 3 : marquée supprimée, transférée\n"
                             "morvil-cli: bilan : fiche 3 : sans nom ni société\n");

  // Left out, the deleted record is no record without a name any more.
  const CliRun skipped =
      RunCli({"dbf2dan", "rapport.dbf", "--yes", "--sans-supprimees", "-v"}, data_);
  ASSERT_EQ(skipped.status, 0) << skipped.err;
  EXPECT_EQ(skipped.out.rfind("2 fiches tranférées", 0), 0u) << skipped.out;
  EXPECT_EQ(skipped.err.find("sans nom ni société"), std::string::npos) << skipped.err;
  EXPECT_NE(skipped.err.find("morvil-cli: bilan : 1 fiche marquée supprimée laissée de côté\n"),
            std::string::npos)
      << skipped.err;
  EXPECT_NE(skipped.err.find("morvil-cli: bilan : fiche 3 : marquée supprimée, laissée de côté\n"),
            std::string::npos)
      << skipped.err;

  const CliRun quiet = RunCli({"dbf2dan", "rapport.dbf", "--yes", "-q"}, data_);
  EXPECT_EQ(quiet.status, 0) << quiet.err;
  EXPECT_EQ(quiet.out, "");
  EXPECT_EQ(quiet.err, "");
  const CliRun quietFailure = RunCli({"dbf2dan", "absent.dbf", "-q"}, data_);
  EXPECT_EQ(quietFailure.status, 1);
  EXPECT_NE(quietFailure.err.find("Fichier non trouvé"), std::string::npos) << quietFailure.err;
}

TEST_F(CliOutput, PhonebookToDbaseReportsThePostcodeItCuts) {
  // The round trip of the issue: the whole postcode of the phonebook does not
  // fit the five characters of the dBase field.
  WritePhonebook5(data_ / "a.DAN",
                  {Contact("Peeters", "Brasserie", "B-1000"), Contact("Maes", "Atelier", "1000")});
  const CliRun run = RunCli({"dan2dbf", "a.DAN", "-v"}, data_);
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err,
            "morvil-cli: bilan : POSTAL : 1 valeur coupée à 5 caractères\n"
            "morvil-cli: bilan : fiche 1 : POSTAL : «\u00A0B-1000\u00A0» → «\u00A0B-100\u00A0»\n");
  EXPECT_EQ(ReadDbfImage(data_ / "a.DBF").Value(0, "POSTAL"), "B-100");
  // Nothing happened to the data: no report at all.
  WritePhonebook5(data_ / "b.DAN", {Contact("Maes", "Atelier", "1000")});
  const CliRun clean = RunCli({"dan2dbf", "b.DAN"}, data_);
  EXPECT_EQ(clean.status, 0);
  EXPECT_EQ(clean.err, "");
}

TEST_F(CliOutput, OutputPathFileOrDirectory) {
  WritePhonebook5(data_ / "a.DAN", {Contact("Martin", "Garage"), Contact("Zoé", "")});
  ASSERT_EQ(RunCli({"dan2dbf", "a.DAN"}, data_).status, 0);
  const Bytes beside = ReadBytes(data_ / "a.DBF");

  struct Case {
    const char* name;
    std::string output;   // -o, relative to the data directory
    std::string written;  // the file that must appear
  };
  std::filesystem::create_directory(data_ / "sorties");
  const Case cases[] = {
      {"file named whole, its case kept", "sorties/export.dbf", "sorties/export.dbf"},
      {"file without extension", "sorties/export", "sorties/export"},
      {"existing directory", "sorties", "sorties/a.DBF"},
      {"directory with a separator", "sorties/", "sorties/a.DBF"},
  };
  for (const Case& c : cases) {
    const CliRun run = RunCli({"dan2dbf", "a.DAN", "-o", c.output, "--yes"}, data_);
    ASSERT_EQ(run.status, 0) << c.name << ": " << run.err;
    EXPECT_EQ(ReadBytes(data_ / c.written), beside) << c.name;
  }
  // The address-book transfers write to the chosen path as well.
  const CliRun card = RunCli({"dan2vcf", "a.DAN", "-o", "sorties/carnet.VCF"}, data_);
  ASSERT_EQ(card.status, 0) << card.err;
  EXPECT_NE(ReadBytes(data_ / "sorties/carnet.VCF").size(), 0u);
  EXPECT_FALSE(std::filesystem::exists(data_ / "a.vcf"));
  // --sortie is the same option; the replacement rule holds for the chosen path.
  const CliRun again = RunCli({"dan2dbf", "a.DAN", "--sortie=sorties/export.dbf", "--no"}, data_);
  EXPECT_EQ(again.status, 3) << again.err;
  // The WinPhone closing message names the chosen file.
  const CliRun pkg = RunCli({"dan2pkg", "a.DAN", "-o", "sorties/wp.dbf"}, data_);
  ASSERT_EQ(pkg.status, 0) << pkg.err;
  EXPECT_EQ(pkg.out, "2 fiches tranférées de l'annuaire " + (data_ / "a.DAN").string() +
                         " vers l'annuaire " + (data_ / "sorties/wp.dbf").string() + ".\n" +
                         "Sortie : " + (data_ / "sorties/wp.dbf").string() + "\n");
}

TEST_F(CliOutput, PhonebookSetDeletesTheSideFilesBesideTheChosenFile) {
  WriteReportFixture(data_);
  std::filesystem::create_directory(data_ / "ailleurs");
  for (const char* ext : {".CRT", ".ADR", ".GRP"}) {
    WriteText(data_ / (std::string("rapport") + ext), "old");              // beside the source
    WriteText(data_ / "ailleurs" / (std::string("carnet") + ext), "old");  // beside the output
  }
  const CliRun run = RunCli({"dbf2dan", "rapport.dbf", "-o", "ailleurs/carnet.DAN", "-q"}, data_);
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(ReadBytes(data_ / "ailleurs" / "carnet.DAN").size(), 768u * 4);
  EXPECT_EQ(PhonebookText(data_ / "ailleurs" / "carnet.DAN", 0, 277, 32), "Dupont");
  EXPECT_EQ(dir_.Entries().size(), 1u);
  std::vector<std::string> left;
  for (const auto& entry : std::filesystem::directory_iterator(data_ / "ailleurs")) {
    left.push_back(entry.path().filename().string());
  }
  EXPECT_EQ(left, std::vector<std::string>{"carnet.DAN"});
  for (const char* ext : {".CRT", ".ADR", ".GRP"}) {
    EXPECT_TRUE(std::filesystem::exists(data_ / (std::string("rapport") + ext))) << ext;
  }
  EXPECT_FALSE(std::filesystem::exists(data_ / "rapport.DAN"));
}

TEST_F(CliOutput, BadOutputPlacesAreRefusedBeforeTheSourceIsRead) {
  WriteReportFixture(data_);
  WritePhonebook5(data_ / "a.DAN", {Contact("Martin", "Garage")});
  WriteText(data_ / "fichier", "x");
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::string part;  // in the one error line
  };
  const std::string missing = (data_ / "manque").string();
  const Case cases[] = {
      // A source that is not there either: the output's error comes first.
      {"missing directory",
       {"dan2dbf", "absent.DAN", "-o", "manque/x.DBF"},
       "Fichier non trouvé : répertoire de sortie " + missing},
      {"missing directory named as one",
       {"dbf2dan", "absent.dbf", "-o", "manque/"},
       "répertoire de sortie " + missing},
      {"a file as directory",
       {"dan2pkg", "absent.DAN", "-o", "fichier/x.DBF"},
       "répertoire de sortie " + (data_ / "fichier").string()},
      {"several sources, missing directory",
       {"dan2dbf", "a.DAN", "a.DAN", "-o", "manque"},
       "répertoire de sortie " + missing},
      // M9 on the chosen path.
      {"output over its dBase source",
       {"dbf2dan", "rapport.dbf", "-o", "rapport.dbf"},
       "serait le fichier source lui-même"},
      {"output over its phonebook source",
       {"dan2dbf", "a.DAN", "-o", "a.DAN"},
       "serait le fichier source lui-même"},
  };
  // A dBase source named as a side file of the chosen set.
  std::filesystem::copy_file(data_ / "rapport.dbf", data_ / "carnet.GRP");
  const Case sideFile = {"source among the side files",
                         {"dbf2dan", "carnet.GRP", "-o", "carnet.DAN"},
                         "serait effacé avec les fichiers annexes"};
  const auto before = Listing(data_);
  for (const Case& c : cases) {
    const CliRun run = RunCli(c.args, data_);
    EXPECT_EQ(run.status, 1) << c.name;
    EXPECT_EQ(run.out, "") << c.name;
    EXPECT_NE(run.err.find(c.part), std::string::npos) << c.name << ": " << run.err;
    EXPECT_EQ(run.err.find("absent"), std::string::npos) << c.name << ": " << run.err;
    EXPECT_EQ(Listing(data_), before) << c.name;
  }
  const CliRun run = RunCli(sideFile.args, data_);
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find(sideFile.part), std::string::npos) << run.err;
  EXPECT_EQ(Listing(data_), before);

  // A directory the user may not write, as the file system says it to a user
  // without the rights: the check holds when the suite runs as root too.
  std::filesystem::create_directory(data_ / "lecture");
  CliOptions readOnly;
  readOnly.program = MORVIL_CLI_TESTHOOKS;
  readOnly.env = {{"MORVIL_TEST_FAULT", "access:/lecture:EACCES"}};
  const CliRun locked = RunCli({"dan2dbf", "absent.DAN", "-o", "lecture"}, data_, readOnly);
  EXPECT_EQ(locked.status, 1);
  EXPECT_NE(locked.err.find("Accès au fichier refusé : répertoire de sortie " +
                            (data_ / "lecture").string()),
            std::string::npos)
      << locked.err;
}

TEST_F(CliOutput, SeveralSourcesRunInTurnAndTheWorstStatusWins) {
  WritePhonebook5(data_ / "a.DAN", {Contact("Martin", "Garage")});
  WritePhonebook5(data_ / "b.DAN", {Contact("Durand", "Atelier"), Contact("Zoé", "")});
  WritePhonebook5(data_ / "c.DAN", {Contact("Petit", "", "B-1000")});

  // One failure among them: the others are written all the same.
  const CliRun run = RunCli({"dan2dbf", "a.DAN", "absent.DAN", "b.DAN"}, data_);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "1 fiches tranférées dans l'annuaire " + (data_ / "a.DAN").string() +
                         ".\n2 fiches tranférées dans l'annuaire " + (data_ / "b.DAN").string() +
                         ".\n");
  // The failed source is named: several were given.
  EXPECT_EQ(run.err, "morvil-cli: " + (data_ / "absent.DAN").string() + " : Fichier non trouvé\n");
  EXPECT_EQ(ReadDbfImage(data_ / "b.DBF").count, 2u);
  const Bytes a = ReadBytes(data_ / "a.DBF");

  struct Case {
    const char* name;
    std::vector<std::string> args;
    int status;
  };
  // a.DBF and b.DBF exist now; c.DBF does not until the last row.
  const Case cases[] = {
      {"declined over success", {"dan2dbf", "a.DAN", "--no", "c.DAN"}, 3},
      {"failure over declined", {"dan2dbf", "a.DAN", "absent.DAN", "--no"}, 1},
      {"all replaced", {"dan2dbf", "a.DAN", "b.DAN", "c.DAN", "--yes"}, 0},
  };
  for (const Case& c : cases) {
    std::filesystem::remove(data_ / "c.DBF");
    EXPECT_EQ(RunCli(c.args, data_).status, c.status) << c.name;
  }
  // -o with several sources: a directory, each output under its usual name
  // with the bytes it has beside its source.
  std::filesystem::create_directory(data_ / "lot");
  const CliRun batch = RunCli({"dan2dbf", "a.DAN", "b.DAN", "c.DAN", "-o", "lot", "-q"}, data_);
  EXPECT_EQ(batch.status, 0) << batch.err;
  for (const char* name : {"a.DBF", "b.DBF", "c.DBF"}) {
    EXPECT_EQ(ReadBytes(data_ / "lot" / name), ReadBytes(data_ / name)) << name;
  }
  EXPECT_EQ(ReadBytes(data_ / "lot" / "a.DBF"), a);
  // Said without -q: each closing line is followed by where its output went,
  // and each account names the source it is about.
  const CliRun said = RunCli({"dan2dbf", "a.DAN", "c.DAN", "-o", "lot", "--yes"}, data_);
  EXPECT_EQ(said.status, 0) << said.err;
  EXPECT_EQ(said.out, "1 fiches tranférées dans l'annuaire " + (data_ / "a.DAN").string() +
                          ".\nSortie : " + (data_ / "lot" / "a.DBF").string() +
                          "\n1 fiches tranférées dans l'annuaire " + (data_ / "c.DAN").string() +
                          ".\nSortie : " + (data_ / "lot" / "c.DBF").string() + "\n");
  EXPECT_EQ(said.err, "morvil-cli: bilan : " + (data_ / "c.DAN").string() +
                          " : POSTAL : 1 valeur coupée à 5 caractères\n");
}

// Two sources of one name sent to one place: the first output stays, the
// second source is refused by name, whatever --yes says, and a dry run says
// the same before anything is written.
TEST_F(CliOutput, ASecondSourceNeverReplacesTheOutputOfTheFirst) {
  for (const char* dir : {"un", "deux"}) {
    std::filesystem::create_directory(data_ / dir);
    WritePhonebook5(data_ / dir / "a.DAN",
                    {Contact(dir, "Garage"), Contact(std::string(dir) + "2", "Atelier")});
  }
  std::filesystem::create_directory(data_ / "lot");
  WriteDbf(data_ / "un" / "c.dbf", {{"NOM", 'C', 20}}, {{"Martin"}});
  WriteDbf(data_ / "deux" / "c.dbf", {{"NOM", 'C', 20}}, {{"Durand"}, {"Petit"}});
  WriteSettings(data_ / "morvil.ini", {{2, 1}});

  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::string output;  // in lot/, the first source's
    std::string secondSource;
  };
  const Case cases[] = {
      {"dBase outputs, replacing allowed",
       {"dan2dbf", "un/a.DAN", "deux/a.DAN", "-o", "lot", "--yes"},
       "a.DBF",
       "deux/a.DAN"},
      {"the same source twice",
       {"dan2vcf", "un/a.DAN", "un/a.DAN", "-o", "lot"},
       "a.vcf",
       "un/a.DAN"},
      {"phonebook sets",
       {"dbf2dan", "un/c.dbf", "deux/c.dbf", "-o", "lot", "--yes"},
       "c.DAN",
       "deux/c.dbf"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> dry = c.args;
    dry.push_back("--essai");
    const CliRun dryRun = RunCli(dry, data_);
    EXPECT_EQ(dryRun.status, 1) << c.name;
    EXPECT_TRUE(std::filesystem::is_empty(data_ / "lot")) << c.name;

    const CliRun run = RunCli(c.args, data_);
    EXPECT_EQ(run.status, 1) << c.name;
    const std::string refusal = "morvil-cli: " + (data_ / c.secondSource).string() +
                                " : Le fichier de sortie " + (data_ / "lot" / c.output).string() +
                                " vient d'être écrit pour un fichier source précédent : il "
                                "n'est pas remplacé. Rien n'a été écrit.\n";
    EXPECT_NE(run.err.find(refusal), std::string::npos) << c.name << ": " << run.err;
    EXPECT_NE(dryRun.err.find(refusal), std::string::npos) << c.name << ": " << dryRun.err;
    // The file in place is the first source's, as its closing message said.
    std::filesystem::create_directory(data_ / "alone");
    const CliRun alone = RunCli({c.args[0], c.args[1], "-o", "alone", "--yes", "-q"}, data_);
    ASSERT_EQ(alone.status, 0) << c.name << ": " << alone.err;
    const Bytes kept = ReadBytes(data_ / "lot" / c.output);
    const Bytes expected = ReadBytes(data_ / "alone" / c.output);
    if (c.output.ends_with(".DBF")) {
      // The header's date bytes aside.
      EXPECT_EQ(Bytes(kept.begin() + 4, kept.end()), Bytes(expected.begin() + 4, expected.end()))
          << c.name;
    } else {
      EXPECT_EQ(kept, expected) << c.name;
    }
    std::filesystem::remove_all(data_ / "lot");
    std::filesystem::remove_all(data_ / "alone");
    std::filesystem::create_directory(data_ / "lot");
  }
}

TEST_F(CliOutput, DryRunReadsEverythingAndTouchesNothing) {
  WriteReportFixture(data_);
  WritePhonebook5(data_ / "a.DAN", {Contact("Martin", "Garage", "B-1000")});
  // An output that exists already: a dry run meets the real run's rule.
  WriteText(data_ / "a.DBF", "ancien");
  WriteText(data_ / "rapport.GRP", "ancien");
  std::filesystem::create_directory(data_ / "vide");
  const auto before = Listing(data_);
  const auto beforeEmpty = Listing(data_ / "vide");

  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::string out;
    std::string err;
    int status = 0;
  };
  const std::string declined = "essai : " + (data_ / "a.DBF").string() +
                               " existe déjà et ne serait pas remplacé ; rien n'a été écrit.\n";
  const Case cases[] = {
      {"phonebook set",
       {"dbf2dan", "rapport.dbf", "--essai"},
       "essai : 3 fiches seraient transférées vers " + (data_ / "rapport.DAN").string() +
           " ; rien n'a été écrit.\n",
       kReportLines},
      {"dBase file over an existing one, --yes",
       {"dan2dbf", "a.DAN", "--essai", "--yes"},
       "essai : 1 fiche serait transférée vers " + (data_ / "a.DBF").string() +
           " ; rien n'a été écrit.\n",
       "morvil-cli: bilan : POSTAL : 1 valeur coupée à 5 caractères\n"},
      {"dBase file over an existing one, --no",
       {"dan2dbf", "a.DAN", "--essai", "--no"},
       declined,
       "",
       3},
      {"dBase file over an existing one, no terminal to ask",
       {"dan2dbf", "a.DAN", "--essai"},
       declined,
       "morvil-cli: Le fichier " + (data_ / "a.DBF").string() +
           " existe déjà Voulez-vous l'écraser ? Non remplacé : l'entrée standard n'est pas un "
           "terminal (--yes pour remplacer, --no pour ne pas être questionné).\n",
       3},
      {"into another directory",
       {"dan2pkg", "a.DAN", "--essai", "-o", "vide"},
       "essai : 1 fiche serait transférée vers " + (data_ / "vide" / "a.DBF").string() +
           " ; rien n'a été écrit.\n",
       ""},
  };
  for (const Case& c : cases) {
    const CliRun run = RunCli(c.args, data_);
    EXPECT_EQ(run.status, c.status) << c.name << ": " << run.err;
    EXPECT_EQ(run.out, c.out) << c.name;
    EXPECT_EQ(run.err, c.err) << c.name;
    EXPECT_EQ(Listing(data_), before) << c.name;
    EXPECT_EQ(Listing(data_ / "vide"), beforeEmpty) << c.name;
  }
  // The address-book transfers take the same course.
  for (const char* command : {"dan2vcf", "dan2csv", "dbf2vcf"}) {
    const std::string source = command[0] == 'd' && command[1] == 'b' ? "rapport.dbf" : "a.DAN";
    const CliRun run = RunCli({command, source, "--essai", "-o", "vide"}, data_);
    EXPECT_EQ(run.status, 0) << command << ": " << run.err;
    EXPECT_EQ(run.out.rfind("essai : ", 0), 0u) << command << ": " << run.out;
    EXPECT_EQ(Listing(data_), before) << command;
    EXPECT_EQ(Listing(data_ / "vide"), beforeEmpty) << command;
  }
  // A transfer that could not run fails its dry run the same way.
  WriteText(data_ / "faux.DAN", std::string(800, 'x'));
  const CliRun unrecognised = RunCli({"dan2dbf", "faux.DAN", "--essai"}, data_);
  EXPECT_EQ(unrecognised.status, 1);
  EXPECT_NE(unrecognised.err.find("L'annuaire n'est pas dans un format reconnu."),
            std::string::npos);
  EXPECT_EQ(Listing(data_ / "vide"), beforeEmpty);
}

// Characters of a UTF-8 line.
std::size_t Characters(const std::string& line) {
  std::size_t n = 0;
  for (const char c : line) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return n;
}

TEST_F(CliOutput, ShowPrintsTheFirstRecordsAsTheyWouldLand) {
  WriteReportFixture(data_);
  const CliOptions wide = {.input = {}, .env = {{"COLUMNS", "200"}}};
  const CliRun run = RunCli({"montrer", "rapport.dbf", "-n", "2"}, data_, wide);
  ASSERT_EQ(run.status, 0) << run.err;
  // The fed columns in item order, upper case where the phonebook has it,
  // the cut company marked, trimmed blanks not.
  const std::string notes63(63, 'n');
  EXPECT_EQ(run.out,
            "n°  Nom     Société 1                        Code postal  Notes\n"
            "1   Dupont  COOPÉRATIVE LAITIÈRE DES ALPES*  75001        à rappeler\n"
            "2   Durand  GARAGE                           B-1000       " +
                notes63 +
                "*\n"
                "* : valeur coupée à la largeur du champ\n");
  EXPECT_EQ(run.err, "");
  // Nothing is written by a look.
  EXPECT_FALSE(std::filesystem::exists(data_ / "rapport.DAN"));

  // A narrow terminal: columns give way, then the last ones are left out.
  const CliOptions narrow = {.input = {}, .env = {{"COLUMNS", "30"}}};
  const CliRun small = RunCli({"show", "rapport.dbf"}, data_, narrow);
  ASSERT_EQ(small.status, 0) << small.err;
  bool leftOutNoted = false;
  for (const std::string& line : {small.out}) {
    std::size_t start = 0;
    for (std::size_t end; (end = line.find('\n', start)) != std::string::npos; start = end + 1) {
      const std::string row = line.substr(start, end - start);
      if (row.rfind("(", 0) == 0) {
        leftOutNoted = true;
      } else if (row.rfind("* :", 0) != 0 && row.rfind("fiches marquées", 0) != 0) {
        EXPECT_LE(Characters(row), 30u) << row;
      }
    }
  }
  EXPECT_TRUE(leftOutNoted) << small.out;
  EXPECT_NE(small.out.find("COOPÉR…*"), std::string::npos) << small.out;
  EXPECT_NE(small.out.find("\n3\n"), std::string::npos) << small.out;  // default: up to 10 rows
  // Record 3 is marked deleted: written all the same, and said so.
  EXPECT_NE(small.out.find("\nfiches marquées supprimées, que le transfert écrit : 3\n"),
            std::string::npos)
      << small.out;
}

TEST_F(CliOutput, ShowTakesAddressBooksAsTheirTransfersLandThem) {
  WriteText(data_ / "carnet.vcf",
            "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Peeters;Luc;;;\r\n"
            "ORG:Coop\xC3\xA9rative Laiti\xC3\xA8re des Alpes du Nord\r\nEND:VCARD\r\n"
            "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Zo\xC3\xA9;;;;\r\nEND:VCARD\r\n");
  const CliRun run = RunCli({"montrer", "carnet.vcf"}, data_);
  ASSERT_EQ(run.status, 0) << run.err;
  // Every phonebook field is fed: the table is narrowed, the cut marked.
  EXPECT_EQ(run.out.substr(0, run.out.find('\n')),
            "n°  Qualité  Prénom  Nom      Société…  Société…  Adresse…  Adresse…  Code po…");
  EXPECT_NE(run.out.find("\n1            Luc     Peeters  COOPÉR…*\n"), std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find("\n2                    Zoé\n"), std::string::npos) << run.out;
  EXPECT_EQ(run.err, "");
  EXPECT_FALSE(std::filesystem::exists(data_ / "carnet.DAN"));

  const CliRun json = RunCli({"montrer", "carnet.vcf", "--json", "-n", "1"}, data_);
  ASSERT_EQ(json.status, 0) << json.err;
  EXPECT_NE(json.out.find(R"("kind":"vCard","version":null,"recordCount":2,)"), std::string::npos)
      << json.out;
  EXPECT_NE(json.out.find(R"("Luc","Peeters","COOPÉRATIVE LAITIÈRE DES ALPES",)"),
            std::string::npos)
      << json.out;

  // A CSV file goes through the assignment, its separator forced as csv2dan
  // takes it: Nom from column 1, Société 1 from column 2.
  WriteSettings(data_ / "morvil.ini", {{2, 1}, {3, 2}});
  WriteText(data_ / "carnet.csv", "Nom,Soc;Ville\r\nPeeters,Luc;brasserie\r\n");
  const CliRun csv = RunCli({"montrer", "carnet.csv", "--separateur", ";"}, data_);
  ASSERT_EQ(csv.status, 0) << csv.err;
  EXPECT_EQ(csv.out, "n°  Nom          Société 1\n1   Peeters,Luc  BRASSERIE\n") << csv.out;

  // A broken card is told as vcf2dan tells it, naming the line.
  WriteText(data_ / "casse.vcf", "BEGIN:VCARD\r\nVERSION:3.0\r\nN:x;;;;\r\n");
  const CliRun broken = RunCli({"montrer", "casse.vcf"}, data_);
  EXPECT_EQ(broken.status, 1);
  EXPECT_NE(broken.err.find("ligne"), std::string::npos) << broken.err;
}

// The warnings about the run as a whole: each line the transfer's dry run
// prints, in its order, and nothing more.
TEST_F(CliOutput, ShowSaysWhatTheTransferWarnsAbout) {
  WriteDbf(data_ / "k.dbf", {{"NOM", 'C', 20}}, {{"Dupont"}});
  WriteText(data_ / "k.cpg", "KLINGON");
  // Prénom names a field the file lacks.
  WriteSettings(data_ / "morvil.ini", {{2, 1}, {1, 7}});
  const CliRun show = RunCli({"montrer", "k.dbf"}, data_);
  ASSERT_EQ(show.status, 0) << show.err;
  const CliRun dry = RunCli({"dbf2dan", "k.dbf", "--essai"}, data_);
  ASSERT_EQ(dry.status, 0) << dry.err;
  EXPECT_NE(show.err.find("KLINGON"), std::string::npos) << show.err;
  EXPECT_NE(show.err.find("Prénom"), std::string::npos) << show.err;
  EXPECT_EQ(show.err, dry.err);
}

// --transfert shows another transfer of the same source, with the options
// that change what it writes; a transfer of another kind of source, or none
// of the table, is refused.
TEST_F(CliOutput, ShowTakesTheTransferItIsToldOf) {
  WritePhonebook5(data_ / "a.DAN", {Contact("Peeters", "Brasserie", "B-1000")});
  WriteDbf(data_ / "d.dbf", {{"NOM", 'C', 20}}, {{"Dupont"}, {"Supprime"}}, {.deleted = {1}});
  WriteSettings(data_ / "morvil.ini", {{2, 1}});
  const struct {
    const char* name;
    std::vector<std::string> argv;
    int status;
    std::string out;  // found in standard output, or in standard error when status != 0
  } rows[] = {
      {"WinPhone's fields",
       {"montrer", "a.DAN", "--transfert", "dan2pkg", "--json"},
       0,
       R"({"name":"ALIAS","fed":true})"},
      {"WinPhone's alias",
       {"montrer", "a.DAN", "--transfer", "dan2pkg", "--json"},
       0,
       R"("PEETERS")"},
      {"a card's properties",
       {"montrer", "a.DAN", "--transfert", "dan2vcf", "--json"},
       0,
       R"({"name":"ORG","fed":true})"},
      {"cards of version 3.0",
       {"montrer", "d.dbf", "--transfert", "dbf2vcf", "--vcard3", "--json"},
       0,
       R"({"name":"N","fed":true})"},
      {"the deleted record counted", {"montrer", "d.dbf", "--json"}, 0, R"("recordCount":2)"},
      {"the deleted record left out",
       {"montrer", "d.dbf", "--sans-supprimees", "--json"},
       0,
       R"("recordCount":1)"},
      {"another kind of source",
       {"montrer", "a.DAN", "--transfert", "dbf2vcf"},
       1,
       "dbf2vcf ne lit pas ce genre de fichier"},
      {"no transfer of the table",
       {"montrer", "a.DAN", "--transfert", "dan2xls"},
       2,
       "pas « dan2xls »"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const CliRun run = RunCli(row.argv, data_);
    EXPECT_EQ(run.status, row.status) << run.err;
    const std::string& said = row.status == 0 ? run.out : run.err;
    EXPECT_NE(said.find(row.out), std::string::npos) << said;
  }
}

TEST_F(CliOutput, ShowJsonReadsWithPythonsJson) {
  WriteReportFixture(data_);
  WritePhonebook5(data_ / "a.DAN", {Contact("Peeters", "Brasserie", "B-1000")});
  const CliRun dbf = RunCli({"montrer", "rapport.dbf", "--json", "-n", "3"}, data_);
  ASSERT_EQ(dbf.status, 0) << dbf.err;
  const CliRun dan = RunCli({"montrer", "a.DAN", "--json"}, data_);
  ASSERT_EQ(dan.status, 0) << dan.err;
  // One Python run checks both documents against the schema's keys.
  const std::string script = R"(
import json, sys
dbf, dan = [json.loads(line) for line in sys.stdin.read().splitlines()]
keys = {"source", "kind", "kindId", "version", "recordCount", "columns", "records"}
assert set(dbf) == keys and set(dan) == keys, (set(dbf), set(dan))
assert dbf["kind"] == "dBase" and dbf["version"] is None and dbf["recordCount"] == 3
assert dbf["kindId"] == "dbase" and dan["kindId"] == "phonebook"
assert len(dbf["columns"]) == 22 and all(set(c) == {"name", "fed"} for c in dbf["columns"])
assert [c["name"] for c in dbf["columns"] if c["fed"]] == ["Nom", "Société 1", "Code postal", "Notes"]
first = dbf["records"][0]
assert set(first) == {"number", "values", "cut", "deleted"} and first["number"] == 1
assert first["deleted"] is False and dbf["records"][2]["deleted"] is True
assert first["values"][3] == "COOPÉRATIVE LAITIÈRE DES ALPES" and first["cut"][3] is True
assert first["values"][2] == "Dupont" and first["cut"][2] is False
assert len(dbf["records"]) == 3 and dbf["records"][2]["values"][2] == ""
assert dan["kind"] == "annuaire" and dan["version"] == 5 and dan["recordCount"] == 1
assert dan["source"].endswith("/a.DAN")
postal = [c["name"] for c in dan["columns"]].index("POSTAL")
assert dan["records"][0]["values"][postal] == "B-100" and dan["records"][0]["cut"][postal]
print("ok")
)";
  const CliOptions python = {.input = dbf.out + dan.out, .env = {}, .program = "/usr/bin/python3"};
  const CliRun check = RunCli({"-c", script}, data_, python);
  EXPECT_EQ(check.status, 0) << check.err;
  EXPECT_EQ(check.out, "ok\n") << check.err;
}

TEST_F(CliOutput, InfoJsonKeepsOneSchemaForEveryKind) {
  WriteDbf(data_ / "c.dbf", {{"NOM", 'C', 20}, {"MONTANT", 'N', 8}},
           {{A("Hélène"), "12"}, {"Zoé", "3"}, {"Luc", "4"}}, {.deleted = {1}, .countField = {}});
  // The date of last update, as bytes 1-3 of the header hold it (years since 1900).
  Bytes bytes = ReadBytes(data_ / "c.dbf");
  bytes[1] = 126;
  bytes[2] = 3;
  bytes[3] = 9;
  WriteBytes(data_ / "c.dbf", bytes);
  WritePhonebook5(data_ / "a.DAN", {Contact("Martin", "Garage"), Contact("Zoé", "")});
  const CliRun dbf = RunCli({"info", "--json", "c.dbf"}, data_);
  ASSERT_EQ(dbf.status, 0) << dbf.err;
  const CliRun dan = RunCli({"info", "a.DAN", "--json"}, data_);
  ASSERT_EQ(dan.status, 0) << dan.err;
  WriteText(data_ / "c.vcf",
            "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:a\r\nEND:VCARD\r\n"
            "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:b\r\nEND:VCARD\r\n");
  const CliRun vcf = RunCli({"info", "--json", "c.vcf"}, data_);
  ASSERT_EQ(vcf.status, 0) << vcf.err;
  // Windows-1252 ("é" is byte E9), ';' between the columns.
  WriteText(data_ / "c.csv", "Nom;Soci\xE9t\xE9\r\nDupont;Garage\r\n");
  const CliRun csv = RunCli({"info", "--json", "c.csv"}, data_);
  ASSERT_EQ(csv.status, 0) << csv.err;
  const std::string script = R"(
import json, sys
dbf, dan, vcf, csv = [json.loads(line) for line in sys.stdin.read().splitlines()]
assert set(vcf) == set(dbf) and set(csv) == set(dbf), (set(vcf) ^ set(dbf), set(csv) ^ set(dbf))
assert vcf["kind"] == "vCard" and vcf["recordCount"] == 2 and vcf["fields"] is None
assert vcf["separator"] is None and vcf["codePage"] == "UTF-8"
assert csv["kind"] == "CSV" and csv["recordCount"] == 1 and csv["separator"] == ";"
assert csv["codePage"] == "Windows-1252" and csv["codePageOrigin"] == "détectée"
assert csv["codePageOriginId"] == "content" and vcf["codePageOriginId"] == "default"
assert [d["kindId"] for d in (dbf, dan, vcf, csv)] == ["dbase", "phonebook", "vcard", "csv"]
assert dan["kind"] == "annuaire" and dan["codePageOrigin"] == "par défaut"
assert dan["codePageOriginId"] == "default" and dbf["codePageOriginId"] == "default"
assert [f["name"] for f in csv["fields"]] == ["Nom", "Société"]
assert csv["headerLength"] is None and csv["version"] is None
keys = {"file", "kind", "version", "versionByte", "variant", "recordCount", "deletedCount",
        "headerLength", "recordLength", "date", "codePage", "codePageOrigin", "memoFile", "fields",
        "separator", "kindId", "codePageOriginId", "codePageRunnerUp", "codePageSureness",
        "codePageOverruled"}
assert set(dbf) == keys and set(dan) == keys, (set(dbf) ^ keys, set(dan) ^ keys)
assert dbf["kind"] == "dBase" and dbf["versionByte"] == 3 and dbf["version"] is None
assert dbf["recordCount"] == 3 and dbf["deletedCount"] == 1
assert dbf["headerLength"] == 32 + 2 * 32 + 1 and dbf["recordLength"] == 1 + 20 + 8
assert dbf["date"] == "2026-03-09"
assert dbf["codePage"] and dbf["codePageOrigin"]
assert dbf["fields"] == [{"name": "NOM", "type": "C", "length": 20, "decimals": 0},
                         {"name": "MONTANT", "type": "N", "length": 8, "decimals": 0}]
assert dbf["file"].endswith("/c.dbf")
assert dan["kind"] == "annuaire" and dan["version"] == 5 and dan["recordCount"] == 2
assert dan["headerLength"] == 768 and dan["recordLength"] == 768
assert dan["fields"] is None and dan["date"] is None and dan["deletedCount"] is None
assert dbf["separator"] is None and dan["separator"] is None
print("ok")
)";
  const CliOptions python = {
      .input = dbf.out + dan.out + vcf.out + csv.out, .env = {}, .program = "/usr/bin/python3"};
  const CliRun check = RunCli({"-c", script}, data_, python);
  EXPECT_EQ(check.status, 0) << check.err;
  EXPECT_EQ(check.out, "ok\n") << check.err;
  // Without --json, the lines people read are as they were.
  EXPECT_EQ(RunCli({"info", "c.dbf"}, data_).out.rfind("dBase octet de version 3", 0), 0u);
  EXPECT_EQ(RunCli({"info", "c.vcf"}, data_).out, "carnet d'adresses vCard\nfiches 2\n");
  EXPECT_EQ(RunCli({"info", "c.csv", "--separateur", ","}, data_).out,
            "fichier CSV\nfiches 1\nséparateur ,\ncodage Windows-1252 (détecté)\nchamps 1\n"
            "champ 1 Nom;Société\n");
}

}  // namespace
}  // namespace morvil::testing
