// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#include "transfers/drivers/field_map.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "components/profile/profile.h"
#include "formats/files/runtime_error.h"
#include "formats/text/codepage.h"
#include "tests/support/faulty_file_system.h"
#include "tests/support/temp_dir.h"
#include "tests/transfers/fixtures.h"

namespace morvil {
namespace {

using testing::TempDir;

// Spelt here in UTF-8, independently of the Windows-1252 bytes in the code:
// they are the entry names of every settings file users already have.
const std::vector<std::string> kExpectedCaptions = {
    "Qualité",     "Prénom",      "Nom",         "Société 1",    "Société 2",
    "Adresse 1",   "Adresse 2",   "Code postal", "Ville",        "Pays",
    "Téléphone 1", "Téléphone 2", "Numéro Fax",  "Numéro Modem", "Numéro Minitel",
    "Référence 1", "Référence 2", "Référence 3", "Référence 4",  "Référence 5",
    "Référence 6", "Notes"};

TEST(FieldMap, CaptionsInItemOrder) {
  ASSERT_EQ(FieldMap::Captions().size(), kExpectedCaptions.size());
  for (std::size_t i = 0; i < kExpectedCaptions.size(); ++i) {
    EXPECT_EQ(AnsiToUtf8(FieldMap::Captions()[i]), kExpectedCaptions[i]) << i;
    EXPECT_EQ(FieldMap::FindCaption(Utf8ToAnsi(kExpectedCaptions[i])), static_cast<int>(i));
  }
  EXPECT_EQ(FieldMap::FindCaption("nom"), -1);  // spelt exactly as the item
  EXPECT_EQ(FieldMap::FindCaption("Qualite"), -1);
}

std::string ReadText(const std::filesystem::path& path) {
  const testing::Bytes bytes = testing::ReadBytes(path);
  return std::string(bytes.begin(), bytes.end());
}

class FieldMapSettings : public ::testing::Test {
 protected:
  TProfile Profile() {
    TProfile ini(fileio::SystemFileSystem());
    SetUpProfile(ini, ini_);
    return ini;
  }
  TempDir dir_;
  std::filesystem::path ini_ = dir_ / "morvil.ini";
};

TEST_F(FieldMapSettings, MissingFileReadsAllZeroAndSaveWritesAll22InOrder) {
  FieldMap map;
  map.SetEntry(5, 9);  // overwritten by the load
  TProfile ini = Profile();
  EXPECT_EQ(map.Load(ini).file, ini::FileState::kMissing);
  for (int i = 0; i < FieldMap::kUsedEntries; ++i) EXPECT_EQ(map.Entry(i), 0) << i;
  EXPECT_FALSE(std::filesystem::exists(ini_));  // reading writes nothing

  map.SetEntry(1, 2);
  map.SetEntry(2, 5);
  EXPECT_EQ(map.Save(ini), std::nullopt);
  std::string expected = "[champs annuaire]";
  for (int i = 0; i < FieldMap::kUsedEntries; ++i) {
    expected += "\n" + kExpectedCaptions[i] + "=" + (i == 1 ? "2" : i == 2 ? "5" : "0");
  }
  std::string text;
  for (const unsigned char c : testing::ReadBytes(ini_)) {
    if (c != '\r') text += static_cast<char>(c);
  }
  EXPECT_EQ(AnsiToUtf8(text.substr(0, text.find_last_not_of('\n') + 1)), expected);

  FieldMap again;
  TProfile other = Profile();
  EXPECT_EQ(again.Load(other).file, ini::FileState::kLoaded);
  EXPECT_EQ(again.Entry(1), 2);
  EXPECT_EQ(again.Entry(2), 5);
}

// Every text that is a number outside 0..255, however large, is the range
// error, and the error says which entry of which file to mend.
TEST_F(FieldMapSettings, EntryOutOfByteRangeIsARangeErrorNamingTheEntry) {
  struct Case {
    const char* name;
    const char* text;
  };
  const Case cases[] = {
      {"just above a byte", "256"},
      {"negative", "-1"},
      {"largest 32-bit number", "2147483647"},
      {"just past 32 bits", "2147483648"},
      {"past 32 bits, a byte once wrapped", "4294967299"},
      {"far past 64 bits", "99999999999999999999999"},
      {"below the 32-bit range", "-2147483649"},
      {"hexadecimal above a byte", "$100"},
      {"hexadecimal past 32 bits", "$100000000"},
  };
  for (const Case& c : cases) {
    testing::WriteText(ini_, "[champs annuaire]\nQualit\xE9=4\nPr\xE9nom=7\nNom=" +
                                 std::string(c.text) + "\nSoci\xE9t\xE9 1=9\n");
    FieldMap map;
    map.SetEntry(3, 1);
    TProfile ini = Profile();
    try {
      (void)map.Load(ini);
      ADD_FAILURE() << c.name << ": no error";
    } catch (const RuntimeError& error) {
      EXPECT_EQ(error.code(), kRangeCheck) << c.name;
      EXPECT_EQ(error.text(),
                std::string("Erreur de vérification d'étendue (entrée « Nom » : ") + c.text + ")")
          << c.name;
      EXPECT_EQ(error.file(), ini_.string()) << c.name;
    }
    EXPECT_EQ(map.Entry(0), 4) << c.name;
    EXPECT_EQ(map.Entry(1), 7) << c.name;
    EXPECT_EQ(map.Entry(2), 0) << c.name;
    EXPECT_EQ(map.Entry(3), 0) << c.name;  // later entries stay 0
  }
}

// A text that is no number keeps the reading of the settings entry (1 for a
// true text, 0 otherwise) and is told, naming the entry; numbers are not.
TEST_F(FieldMapSettings, TextThatIsNoNumberKeepsItsReadingAndGetsAWarning) {
  struct Case {
    const char* name;
    const char* text;
    int value;
    bool warned;
  };
  const Case cases[] = {
      {"number then letters", "3abc", 0, true},
      {"number then a blank and a number", "3 4", 0, true},
      {"letters", "abc", 0, true},
      {"a true text", "yes", 1, true},
      {"decimal", "12", 12, false},
      {"blanks before", " 7", 7, false},
      {"plus sign", "+5", 5, false},
      {"hexadecimal", "$1F", 31, false},
      {"empty", "", 0, false},
  };
  for (const Case& c : cases) {
    testing::WriteText(ini_, std::string("[champs annuaire]\nNom=1\nVille=") + c.text + "\n");
    FieldMap map;
    TProfile ini = Profile();
    const FieldMap::LoadNotes notes = map.Load(ini);
    EXPECT_EQ(map.Entry(8), c.value) << c.name;
    EXPECT_EQ(map.Entry(2), 1) << c.name;
    if (!c.warned) {
      EXPECT_TRUE(notes.warnings.empty()) << c.name << ": " << notes.warnings.front();
      continue;
    }
    ASSERT_EQ(notes.warnings.size(), 1u) << c.name;
    EXPECT_EQ(notes.warnings[0], ini_.string() + " : entrée « Ville » : « " + c.text +
                                     " » n'est pas un nombre, lu comme " + std::to_string(c.value))
        << c.name;
  }
}

TEST_F(FieldMapSettings, NumbersUpTo255AreFieldNumbers) {
  testing::WriteSettings(ini_, {{21, 255}});
  FieldMap map;
  TProfile ini = Profile();
  (void)map.Load(ini);
  EXPECT_EQ(map.Entry(21), 255);
  // A file may have that many fields: whether this one has is told by
  // AbsentFieldWarnings.
  EXPECT_NO_THROW(map.CheckFieldNumbers());
}

// The section is read once and written once: 22 rewrites of the file, each
// with its flush and rename, left a mixture of two assignments behind an
// interrupted or concurrent save.
TEST_F(FieldMapSettings, SaveRewritesTheFileOnceAndOnlyWhenSomethingChanged) {
  testing::WriteText(ini_, "; mine\n[autre]\nx=1\n");
  FieldMap map;
  for (int i = 0; i < FieldMap::kUsedEntries; ++i) map.SetEntry(i, static_cast<std::uint8_t>(i));
  TProfile ini = Profile();
  {
    testing::FaultyFileSystem counting;
    ini.SetFileSystem(counting);
    EXPECT_EQ(map.Save(ini), std::nullopt);
    EXPECT_EQ(counting.Calls(testing::FileOp::kCreate), 1);
    EXPECT_EQ(counting.Calls(testing::FileOp::kRename), 1);
  }
  const std::string text = ReadText(ini_);
  EXPECT_EQ(text.rfind("; mine\n[autre]\nx=1\n\n[champs annuaire]\nQualit\xE9=0\n", 0), 0u) << text;
  {
    testing::FaultyFileSystem counting;
    ini.SetFileSystem(counting);
    EXPECT_EQ(map.Save(ini), std::nullopt);
    EXPECT_EQ(counting.Calls(testing::FileOp::kCreate), 0);  // every entry held its text
  }
  // A failed rewrite leaves the whole previous file.
  map.SetEntry(0, 9);
  map.SetEntry(21, 9);
  testing::FaultyFileSystem renameFails({{testing::FileOp::kRename, 0, ENOSPC, {}}});
  ini.SetFileSystem(renameFails);
  const std::optional<RuntimeError> failed = map.Save(ini);
  ASSERT_TRUE(failed.has_value());
  EXPECT_EQ(failed->text(), "Disque plein");
  EXPECT_EQ(failed->file(), ini_.string());
  EXPECT_EQ(ReadText(ini_), text);
  EXPECT_EQ(testing::TemporaryFiles(dir_.path()), std::vector<std::string>{});
}

// A save that does not hold says why, naming the file; the file stays as it
// was. A read-only file is refused from its permission bits, so that root,
// whom the system lets write anything, does not rewrite it either.
TEST_F(FieldMapSettings, SaveThatCannotHoldSaysWhyNamingTheFile) {
  struct Case {
    const char* name;
    std::function<std::filesystem::path()> prepare;
    std::string error;
  };
  const std::string original = "[champs annuaire]\nNom=1\n";
  const Case cases[] = {
      {"read-only file",
       [&] {
         testing::WriteText(ini_, original);
         std::filesystem::permissions(ini_, std::filesystem::perms::owner_read |
                                                std::filesystem::perms::group_read |
                                                std::filesystem::perms::others_read);
         return ini_;
       },
       "Accès au fichier refusé"},
      {"missing directory", [&] { return dir_ / "absent" / "morvil.ini"; }, "Fichier non trouvé"},
      {"a directory under that name",
       [&] {
         std::filesystem::create_directory(dir_ / "dossier.ini");
         return dir_ / "dossier.ini";
       },
       "n'est pas un fichier d'initialisation"},
      {"a binary file",
       [&] {
         testing::WriteBytes(dir_ / "clients.ini", {0x03, 0x7E, 0x00, 0x0D});
         return dir_ / "clients.ini";
       },
       "n'est pas un fichier d'initialisation"},
  };
  for (const Case& c : cases) {
    const std::filesystem::path file = c.prepare();
    const bool existed = std::filesystem::exists(file);
    const testing::Bytes before = existed && std::filesystem::is_regular_file(file)
                                      ? testing::ReadBytes(file)
                                      : testing::Bytes{};
    TProfile ini(fileio::SystemFileSystem());
    SetUpProfile(ini, file);
    FieldMap map;
    map.SetEntry(2, 2);
    const std::optional<RuntimeError> failed = map.Save(ini);
    ASSERT_TRUE(failed.has_value()) << c.name;
    EXPECT_EQ(failed->text(), c.error) << c.name;
    EXPECT_EQ(failed->file(), file.string()) << c.name;
    if (std::filesystem::is_regular_file(file)) {
      EXPECT_EQ(testing::ReadBytes(file), before) << c.name;
    } else {
      EXPECT_EQ(std::filesystem::exists(file), existed) << c.name;
    }
  }
  EXPECT_EQ(testing::TemporaryFiles(dir_.path()), std::vector<std::string>{});
}

// A transfer that would take no field of its source makes only empty records:
// refused, whatever the reason, in the words of the source's kind.
TEST(FieldMapAssignment, NothingAssignedIsRefused) {
  using Kind = FieldMap::SourceFields;
  const std::string dbase =
      "Aucun champ dBase n'est affecté aux champs de l'annuaire (morvil.ini) : rien "
      "n'a été écrit. Voir morvil-cli map.";
  const std::string csv =
      "Aucune colonne CSV n'est affectée aux champs de l'annuaire (morvil.ini) : rien "
      "n'a été écrit. Voir morvil-cli map.";
  struct Case {
    const char* name;
    std::vector<std::pair<int, int>> entries;
    int sourceFields;
    Kind kind;
    const std::string* refusal;  // nullptr: taken
  };
  const Case cases[] = {
      {"every entry at 0", {}, 15, Kind::kDbaseFields, &dbase},
      {"every number beyond the source's fields",
       {{2, 16}, {3, 128}, {21, 200}},
       15,
       Kind::kDbaseFields,
       &dbase},
      {"a source without fields", {{2, 1}}, 0, Kind::kDbaseFields, &dbase},
      {"one field of the source", {{2, 16}, {21, 15}}, 15, Kind::kDbaseFields, nullptr},
      {"its first field", {{0, 1}}, 1, Kind::kDbaseFields, nullptr},
      {"a table, every entry at 0", {}, 4, Kind::kCsvColumns, &csv},
      {"a table, every number beyond its columns", {{2, 5}}, 4, Kind::kCsvColumns, &csv},
      {"a table, its last column", {{2, 4}}, 4, Kind::kCsvColumns, nullptr},
  };
  for (const Case& c : cases) {
    FieldMap map;
    for (const auto& [item, field] : c.entries)
      map.SetEntry(item, static_cast<std::uint8_t>(field));
    if (c.refusal == nullptr) {
      EXPECT_NO_THROW(map.RefuseIfNothingAssigned(c.sourceFields, c.kind)) << c.name;
      continue;
    }
    try {
      map.RefuseIfNothingAssigned(c.sourceFields, c.kind);
      ADD_FAILURE() << c.name << ": not refused";
    } catch (const RuntimeError& error) {
      EXPECT_EQ(error.code(), kRefused) << c.name;
      EXPECT_EQ(error.text(), *c.refusal) << c.name;
    }
  }
}

TEST(FieldMapAssignment, EachNumberBeyondTheSourcesFieldsIsNamed) {
  FieldMap map;
  map.SetEntry(2, 1);     // Nom: there
  map.SetEntry(3, 15);    // Société 1: the last field
  map.SetEntry(4, 16);    // Société 2: one past it
  map.SetEntry(21, 128);  // Notes: the highest a dBase file can have
  map.SetEntry(20, 129);  // Référence 6: a field of wider files only
  EXPECT_EQ(
      map.AbsentFieldWarnings(15),
      (std::vector<std::string>{
          "entrée « Société 2 » : le fichier dBase n'a pas de champ 16, il en a 15 ; ce champ "
          "de l'annuaire restera vide",
          "entrée « Référence 6 » : le fichier dBase n'a pas de champ 129, il en a 15 ; ce champ "
          "de l'annuaire restera vide",
          "entrée « Notes » : le fichier dBase n'a pas de champ 128, il en a 15 ; ce champ "
          "de l'annuaire restera vide"}));
  EXPECT_TRUE(map.AbsentFieldWarnings(129).empty());
  // A CSV table has columns, and its user counts them so.
  EXPECT_EQ(map.AbsentFieldWarnings(15, FieldMap::SourceFields::kCsvColumns).front(),
            "entrée « Société 2 » : le fichier CSV n'a pas de colonne 16, il en a 15 ; ce champ "
            "de l'annuaire restera vide");
}

TEST(FieldMapSettingsFile, IsMorvilIniInTheCurrentDirectory) {
  EXPECT_EQ(SettingsFileInCurrentDirectory(), std::filesystem::current_path() / "morvil.ini");
}

// A current directory whose path cannot be had (removed since the program
// started) still names its own file, never the configuration directory's.
TEST(FieldMapSettingsFile, IsStillTheCurrentDirectorysWhenItsPathCannotBeHad) {
  const std::filesystem::path previous = std::filesystem::current_path();
  std::filesystem::path file;
  {
    TempDir dir;
    std::filesystem::create_directory(dir / "gone");
    std::filesystem::current_path(dir / "gone");
    std::filesystem::remove(dir / "gone");
    file = SettingsFileInCurrentDirectory();
    std::filesystem::current_path(previous);
  }
  EXPECT_EQ(file, std::filesystem::path("./morvil.ini"));
}

}  // namespace
}  // namespace morvil
