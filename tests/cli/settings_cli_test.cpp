// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors

// The field assignment as morvil-cli reads and keeps it: what dbf2dan refuses
// or tells about it, and what map writes.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "tests/cli/run_cli.h"
#include "tests/support/temp_dir.h"
#include "tests/transfers/fixtures.h"

namespace morvil::testing {
namespace {

namespace fs = std::filesystem;

// The refusal names the command that proposes an assignment for the source.
std::string NoAssignment(const fs::path& source) {
  return "morvil-cli: Aucun champ dBase n'est affecté aux champs de l'annuaire (morvil.ini) : "
         "rien n'a été écrit. Voir morvil-cli map --auto " +
         source.string() + ".\n";
}

std::map<std::string, Bytes> Snapshot(const fs::path& dir) {
  std::map<std::string, Bytes> files;
  for (const auto& entry : fs::directory_iterator(dir)) {
    files[entry.path().filename().string()] = ReadBytes(entry.path());
  }
  return files;
}

// Settings spelt out line by line, in Windows-1252 as the format has them.
void WriteIni(const fs::path& path, const std::vector<std::string>& utf8Lines) {
  std::string text = "[champs annuaire]\r\n";
  for (const std::string& line : utf8Lines) text += Utf8ToAnsi(line) + "\r\n";
  WriteText(path, text);
}

std::vector<DbfFieldDef> Fields(int count) {
  std::vector<DbfFieldDef> fields;
  for (int k = 1; k <= count; ++k) fields.push_back({"F" + std::to_string(k), 'C', 8});
  return fields;
}

void WriteSource(const fs::path& path, int fieldCount) {
  std::vector<AnsiString> record;
  for (int k = 1; k <= fieldCount; ++k) record.push_back("v" + std::to_string(k));
  WriteDbf(path, Fields(fieldCount), {record, record});
}

class SettingsCli : public ::testing::Test {
 protected:
  // The absolute name messages give the settings file of the directory.
  [[nodiscard]] std::string Ini() const { return (dir_ / "morvil.ini").string(); }
  TempDir dir_;
};

// With nothing to take from the source, dbf2dan would write records made of
// nothing over a real phonebook (and delete its side files): refused before
// the question, --yes or not.
TEST_F(SettingsCli, AssignmentThatTakesNothingIsRefusedBeforeTheQuestion) {
  struct Case {
    const char* name;
    int sourceFields;
    std::function<void(const fs::path&)> settings;
  };
  const Case cases[] = {
      {"no morvil.ini", 4, [](const fs::path&) {}},
      {"a morvil.ini that assigns nothing", 4,
       [](const fs::path& ini) {
         WriteIni(ini, {"Nom=0", "Ville=0"});
       }},
      {"a morvil.ini of another section", 4,
       [](const fs::path& ini) { WriteText(ini, "[autre]\r\nNom=2\r\n"); }},
      {"every number beyond the source's fields", 4,
       [](const fs::path& ini) {
         WriteIni(ini, {"Nom=5", "Ville=128", "Notes=17"});
       }},
      {"a source without fields", 0, [](const fs::path& ini) { WriteIni(ini, {"Nom=1"}); }},
  };
  for (const Case& c : cases) {
    TempDir dir;
    WriteSource(dir / "clients.dbf", c.sourceFields);
    c.settings(dir / "morvil.ini");
    WriteBytes(dir / "clients.DAN", Bytes(768 * 3, 0x55));
    WriteBytes(dir / "clients.GRP", Bytes{1});
    const auto before = Snapshot(dir.path());
    for (const char* answer : {"--yes", "--no"}) {
      const CliRun run = RunCli({"dbf2dan", "clients.dbf", answer}, dir.path());
      EXPECT_EQ(run.status, 1) << c.name << " " << answer;
      EXPECT_EQ(run.out, "") << c.name;
      EXPECT_EQ(run.err, NoAssignment(dir / "clients.dbf")) << c.name;
      EXPECT_EQ(Snapshot(dir.path()), before) << c.name;
    }
  }
}

// The refusal speaks of the source as its user knows it: a dBase file has
// fields, a table columns. Without a settings file it also names the command
// that proposes an assignment, in either language.
TEST_F(SettingsCli, AnAssignmentThatTakesNothingIsToldInTheWordsOfTheSource) {
  WriteSource(dir_ / "clients.dbf", 2);
  WriteText(dir_ / "carnet.csv", "foo;bar\r\nA;B\r\n");
  WriteIni(dir_ / "vide.ini", {"Nom=0"});
  const std::string dbase =
      "Aucun champ dBase n'est affecté aux champs de l'annuaire (morvil.ini) ";
  const std::string csv =
      "Aucune colonne CSV n'est affectée aux champs de l'annuaire (morvil.ini) ";
  const std::string nothing = ": rien n'a été écrit. Voir morvil-cli map";
  const std::string englishCsv =
      "No CSV column is assigned to the phonebook's fields (morvil.ini): nothing was written. "
      "See morvil-cli map";
  const std::string carnet = (dir_ / "carnet.csv").string();
  const struct {
    std::vector<std::string> args;
    std::vector<std::pair<std::string, std::string>> env;
    std::string err;
  } rows[] = {
      {{"dbf2dan", "clients.dbf", "--settings", "vide.ini"}, {}, dbase + nothing + "."},
      {{"csv2dan", "carnet.csv", "--settings", "vide.ini"}, {}, csv + nothing + "."},
      {{"csv2dan", "carnet.csv"}, {}, csv + nothing + " --auto " + carnet + "."},
      {{"csv2dan", "carnet.csv", "--settings", "vide.ini"}, {{"LANGUAGE", "en"}}, englishCsv + "."},
      {{"csv2dan", "carnet.csv"}, {{"LANGUAGE", "en"}}, englishCsv + " --auto " + carnet + "."},
  };
  for (const auto& row : rows) {
    const CliRun run = RunCli(row.args, dir_.path(), {.input = {}, .env = row.env});
    EXPECT_EQ(run.status, 1) << row.args[0] << " " << row.args.size();
    EXPECT_EQ(run.err, "morvil-cli: " + row.err + "\n") << row.args[0] << " " << row.args.size();
  }
  EXPECT_FALSE(fs::exists(dir_ / "carnet.DAN"));
  EXPECT_FALSE(fs::exists(dir_ / "clients.DAN"));
}

// A settings file named on purpose must be there for dbf2dan; map makes it.
TEST_F(SettingsCli, SettingsFileNamedOnTheCommandLine) {
  WriteSource(dir_ / "clients.dbf", 2);
  const std::string absent = (dir_ / "absent.ini").string();

  const CliRun missing =
      RunCli({"dbf2dan", "clients.dbf", "--settings", "absent.ini"}, dir_.path());
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.out, "");
  EXPECT_EQ(missing.err, "morvil-cli: " + absent + " : Fichier non trouvé\n");
  EXPECT_EQ(dir_.Entries(), std::vector<std::string>{"clients.dbf"});

  const CliRun made = RunCli({"map", "--settings", "absent.ini", "Nom=2"}, dir_.path());
  EXPECT_EQ(made.status, 0) << made.err;
  ASSERT_TRUE(fs::exists(absent));
  const CliRun used = RunCli({"dbf2dan", "clients.dbf", "--settings", "absent.ini"}, dir_.path());
  EXPECT_EQ(used.status, 0) << used.err;
  EXPECT_EQ(PhonebookText(dir_ / "clients.DAN", 0, 277, 32), "v2");
}

// Numbers past the source's last field give empty values: each such entry is
// told with the field count, and the transfer goes on.
TEST_F(SettingsCli, EntriesPastTheSourcesFieldsAreToldAndTheTransferGoesOn) {
  WriteSource(dir_ / "clients.dbf", 15);
  WriteIni(dir_ / "morvil.ini", {"Nom=1", "Ville=15", "Société 1=16", "Notes=128"});

  const CliRun run = RunCli({"dbf2dan", "clients.dbf"}, dir_.path());

  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out,
            "2 fiches tranférées dans l'annuaire " + (dir_ / "clients.dbf").string() + ".\n");
  EXPECT_EQ(run.err,
            "morvil-cli: avertissement : entrée « Société 1 » : le fichier dBase n'a pas de champ "
            "16, il en a 15 ; ce champ de l'annuaire restera vide\n"
            "morvil-cli: avertissement : entrée « Notes » : le fichier dBase n'a pas de champ 128, "
            "il en a 15 ; ce champ de l'annuaire restera vide\n");
  EXPECT_EQ(PhonebookText(dir_ / "clients.DAN", 1, 277, 32), "v1");
  EXPECT_EQ(PhonebookText(dir_ / "clients.DAN", 1, 165, 32), "V15");
  EXPECT_EQ(PhonebookText(dir_ / "clients.DAN", 1, 0, 32), "");
}

// The texts of the entries: every number outside 0..255 is the range error
// naming its entry (2147483648 and 4294967299 once read as 0); a text that is
// no number keeps its reading of 0 and is told.
TEST_F(SettingsCli, NumbersOfTheSettingsFile) {
  struct Case {
    const char* name;
    const char* text;
    int status;
    std::string err;  // after "morvil-cli: "; Ini() stands for the file
    const char* listed;
  };
  const Case cases[] = {
      {"past 32 bits", "2147483648", 1,
       "@ : Erreur de vérification d'étendue (entrée « Nom » : 2147483648)", "0"},
      {"past 32 bits, a byte once wrapped", "4294967299", 1,
       "@ : Erreur de vérification d'étendue (entrée « Nom » : 4294967299)", "0"},
      {"the largest 32-bit number", "2147483647", 1,
       "@ : Erreur de vérification d'étendue (entrée « Nom » : 2147483647)", "0"},
      {"above a byte", "256", 1, "@ : Erreur de vérification d'étendue (entrée « Nom » : 256)",
       "0"},
      {"negative", "-1", 1, "@ : Erreur de vérification d'étendue (entrée « Nom » : -1)", "0"},
      {"number then letters", "3abc", 0,
       "avertissement : @ : entrée « Nom » : « 3abc » n'est pas un nombre, lu comme 0", "0"},
      {"a field number", "12", 0, "", "12"},
  };
  WriteSource(dir_ / "clients.dbf", 12);
  for (const Case& c : cases) {
    WriteIni(dir_ / "morvil.ini", {"Prénom=1", std::string("Nom=") + c.text, "Ville=3"});
    std::string err = c.err;
    if (const std::size_t at = err.find('@'); at != std::string::npos) err.replace(at, 1, Ini());
    const std::string expectedErr = err.empty() ? "" : "morvil-cli: " + err + "\n";

    const CliRun map = RunCli({"map"}, dir_.path());
    EXPECT_EQ(map.status, c.status) << c.name;
    EXPECT_EQ(map.err, expectedErr) << c.name;
    EXPECT_NE(map.out.find(std::string("\nNom=") + c.listed + "\n"), std::string::npos)
        << c.name << ":\n"
        << map.out;

    fs::remove(dir_ / "clients.DAN");
    const CliRun transfer = RunCli({"dbf2dan", "clients.dbf"}, dir_.path());
    EXPECT_EQ(transfer.status, c.status) << c.name;
    // The settings' line comes first; the transfer's account may follow.
    EXPECT_EQ(transfer.err.substr(0, expectedErr.size()), expectedErr) << c.name;
    if (expectedErr.empty()) {
      EXPECT_EQ(transfer.err.find("avertissement"), std::string::npos) << transfer.err;
    }
    EXPECT_EQ(fs::exists(dir_ / "clients.DAN"), c.status == 0) << c.name;
  }
}

// A read-only settings file is refused like a read-only output. The refusal
// comes from the permission bits, so that it holds under root as well (CI
// runs as root, whom the system lets write anything).
TEST_F(SettingsCli, ReadOnlySettingsFileIsNotRewritten) {
  WriteSource(dir_ / "clients.dbf", 2);
  WriteIni(dir_ / "morvil.ini", {"Nom=1"});
  fs::permissions(dir_ / "morvil.ini",
                  fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  struct stat before {};
  ASSERT_EQ(::stat((dir_ / "morvil.ini").c_str(), &before), 0);
  const Bytes bytes = ReadBytes(dir_ / "morvil.ini");

  const CliRun map = RunCli({"map", "Nom=2"}, dir_.path());

  EXPECT_EQ(map.status, 1);
  EXPECT_EQ(map.out, "");
  EXPECT_EQ(map.err, "morvil-cli: " + Ini() + " : Accès au fichier refusé\n");
  struct stat after {};
  ASSERT_EQ(::stat((dir_ / "morvil.ini").c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino) << "the file was replaced";
  EXPECT_EQ(ReadBytes(dir_ / "morvil.ini"), bytes);
  EXPECT_EQ(TemporaryFiles(dir_.path()), std::vector<std::string>{});
  // Reading it is another matter.
  EXPECT_EQ(RunCli({"map"}, dir_.path()).status, 0);
  EXPECT_EQ(RunCli({"dbf2dan", "clients.dbf"}, dir_.path()).status, 0);
}

}  // namespace
}  // namespace morvil::testing
