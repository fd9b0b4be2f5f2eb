#include "transfers/drivers/field_map.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "components/profile/profile.h"
#include "formats/codepage.h"
#include "formats/runtime_error.h"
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

class FieldMapSettings : public ::testing::Test {
 protected:
  TProfile Profile() {
    TProfile ini;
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
  map.Load(ini);
  for (int i = 0; i < FieldMap::kUsedEntries; ++i) EXPECT_EQ(map.Entry(i), 0) << i;
  EXPECT_FALSE(std::filesystem::exists(ini_));  // reading writes nothing

  map.SetEntry(1, 2);
  map.SetEntry(2, 5);
  map.Save(ini);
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
  again.Load(other);
  EXPECT_EQ(again.Entry(1), 2);
  EXPECT_EQ(again.Entry(2), 5);
}

TEST_F(FieldMapSettings, EntryOutOfByteRangeIsARangeErrorAfterTheEntriesBefore) {
  struct Case {
    const char* name;
    int bad;
  };
  for (const Case c : {Case{"above 255", 256}, Case{"negative", -1}}) {
    testing::WriteSettings(ini_, {{0, 4}, {1, 7}, {2, c.bad}, {3, 9}});
    FieldMap map;
    map.SetEntry(3, 1);
    TProfile ini = Profile();
    try {
      map.Load(ini);
      ADD_FAILURE() << c.name << ": no error";
    } catch (const RuntimeError& error) {
      EXPECT_EQ(error.text(), "Erreur de vérification d'étendue") << c.name;
    }
    EXPECT_EQ(map.Entry(0), 4) << c.name;
    EXPECT_EQ(map.Entry(1), 7) << c.name;
    EXPECT_EQ(map.Entry(2), 0) << c.name;
    EXPECT_EQ(map.Entry(3), 0) << c.name;  // later entries stay 0
  }
}

TEST_F(FieldMapSettings, NumbersAbove128LoadButAreNoField) {
  testing::WriteSettings(ini_, {{21, 255}});
  FieldMap map;
  TProfile ini = Profile();
  map.Load(ini);
  EXPECT_EQ(map.Entry(21), 255);
  EXPECT_THROW(map.CheckFieldNumbers(), RuntimeError);
  map.SetEntry(21, 128);
  EXPECT_NO_THROW(map.CheckFieldNumbers());
}

TEST(FieldMapSettingsFile, IsMorvilIniInTheCurrentDirectory) {
  EXPECT_EQ(SettingsFileInCurrentDirectory(), std::filesystem::current_path() / "morvil.ini");
}

}  // namespace
}  // namespace morvil
