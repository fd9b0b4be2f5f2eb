// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#include "language/message_catalog.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "language/translate.h"

namespace morvil {
namespace {

// Checks the reader of compiled gettext catalogs and the translation functions that rest on it.
// The catalog tests look up texts in a good fixture, then damage a copy of its bytes in memory and
// expect the whole to be refused. The Translate tests go through UseLanguage, whose choice lasts
// beyond the call, so each of them puts French back at its end. Fill is tested on plain patterns
// and needs no language.
const std::filesystem::path kLocaleDir = MORVIL_FIXTURE_LOCALE_DIR;
// Built from kLocaleDir, which must therefore stay defined above it: globals of one source file
// are initialized in order.
const std::filesystem::path kFixture = kLocaleDir / "en" / "LC_MESSAGES" / "fixture.mo";

std::string Bytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Makes a miss comparable: building a std::string from a null pointer is undefined, so null
// becomes "(none)".
std::string Text(const char* text) { return text == nullptr ? "(none)" : text; }

// Writes in the machine's own byte order, so the damages below mean what they say only where that
// is also the order of fixture.mo. The caller keeps offset + 4 within the bytes.
void PutWord(std::string& bytes, std::size_t offset, std::uint32_t value) {
  std::memcpy(bytes.data() + offset, &value, sizeof value);
}

std::uint32_t GetWord(const std::string& bytes, std::size_t offset) {
  std::uint32_t value;
  std::memcpy(&value, bytes.data() + offset, sizeof value);
  return value;
}

TEST(MessageCatalog, FindsWhatMsgfmtCompiledInEitherByteOrder) {
  for (const char* name : {"fixture.mo", "fixture-big-endian.mo"}) {
    SCOPED_TRACE(name);
    const MessageCatalog catalog = MessageCatalog::Load(kFixture.parent_path() / name);
    ASSERT_FALSE(catalog.empty());
    EXPECT_EQ(Text(catalog.Find("Fichier non trouvé")), "File not found");
    EXPECT_EQ(Text(catalog.Find("Zèbre")), "Zebra");
    // The second argument is the index of a plural form, not a count: 0 gives "%1 record", 1 gives
    // "%1 records", and 2 lies past the two forms.
    EXPECT_EQ(Text(catalog.FindPlural("%1 fiche", 0)), "%1 record");
    EXPECT_EQ(Text(catalog.FindPlural("%1 fiche", 1)), "%1 records");
    EXPECT_EQ(Text(catalog.FindPlural("%1 fiche", 2)), "(none)");
    // Untranslated and fuzzy entries leave the original text.
    EXPECT_EQ(Text(catalog.Find("Pas encore traduit")), "(none)");
    EXPECT_EQ(Text(catalog.Find("Traduction douteuse")), "(none)");
    EXPECT_EQ(Text(catalog.Find("Absent")), "(none)");
    // In a gettext catalog the empty original carries the header, which must not come out as a
    // translation.
    EXPECT_EQ(Text(catalog.Find("")), "(none)");
    // One letter short of a known text: a match on a prefix is not enough.
    EXPECT_EQ(Text(catalog.Find("Fichier non trouv")), "(none)");
  }
}

// Damage that a truncated download or a file of another kind brings: the
// catalog is refused whole, never read past its end.
struct Damage {
  const char* name;
  std::function<void(std::string&)> apply;
};

// Offsets 8, 12 and 16 of the header hold the number of texts, the place of the originals table
// and that of the translations table. A table entry is a length followed by an offset, 8 bytes in
// all, so +4 reaches the first entry's offset and +8 the second entry's length. The values near
// 0xffffffff would make a bounds check added up in 32 bits wrap round.
const Damage kDamages[] = {
    {"Empty", [](std::string& b) { b.clear(); }},
    {"HeaderCut", [](std::string& b) { b.resize(20); }},
    {"TextsCut", [](std::string& b) { b.resize(b.size() - 10); }},
    {"WrongMagic", [](std::string& b) { b[0] = 'X'; }},
    {"CountPastTheEnd", [](std::string& b) { PutWord(b, 8, 0x10000000); }},
    {"OriginalsTablePastTheEnd", [](std::string& b) { PutWord(b, 12, 0xfffffff0); }},
    {"TextOffsetPastTheEnd",
     [](std::string& b) { PutWord(b, GetWord(b, 16) + 4, static_cast<std::uint32_t>(b.size())); }},
    {"TextLengthPastTheEnd", [](std::string& b) { PutWord(b, GetWord(b, 12) + 8, 0xffffff00); }},
    {"TextWithoutItsNul",
     [](std::string& b) {
       // Length plus offset of the first translation gives its closing NUL: with length 5 at
       // offset 100, byte 105 is overwritten.
       const std::uint32_t table = GetWord(b, 16);
       b[GetWord(b, table + 4) + GetWord(b, table)] = 'x';
     }},
};

class DamagedCatalog : public ::testing::TestWithParam<Damage> {};

TEST_P(DamagedCatalog, IsRefusedWhole) {
  std::string bytes = Bytes(kFixture);
  // Proves the fixture good first; otherwise an unreadable one would let every damage pass.
  ASSERT_FALSE(MessageCatalog::FromBytes(bytes).empty());
  GetParam().apply(bytes);
  const MessageCatalog catalog = MessageCatalog::FromBytes(bytes);
  EXPECT_TRUE(catalog.empty());
  EXPECT_EQ(catalog.Find("Fichier non trouvé"), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Damages, DamagedCatalog, ::testing::ValuesIn(kDamages),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MessageCatalog, MissingFileIsEmpty) {
  EXPECT_TRUE(MessageCatalog::Load(kLocaleDir / "nowhere.mo").empty());
  // A directory can be opened on Linux but not read, a different failure from a missing file.
  EXPECT_TRUE(MessageCatalog::Load(kLocaleDir).empty());
}

// Speaks `language` for one test, French again after it.
class SpokenLanguage {
 public:
  // Objects of this class must not be nested: the destructor goes back to French, not to the
  // language spoken before.
  explicit SpokenLanguage(Language language) { UseLanguage(language, kLocaleDir, {"fixture"}); }
  ~SpokenLanguage() { UseLanguage(Language::kFrench, kLocaleDir, {}); }
  SpokenLanguage(const SpokenLanguage&) = delete;
  SpokenLanguage& operator=(const SpokenLanguage&) = delete;
};

TEST(Translate, FrenchIsTheOriginalText) {
  SpokenLanguage french(Language::kFrench);
  EXPECT_STREQ(Tr("Fichier non trouvé"), "Fichier non trouvé");
  // French takes the singular for 0, while English takes the plural, as the next test shows with
  // the same call.
  EXPECT_STREQ(TrN("%1 fiche", "%1 fiches", 0), "%1 fiche");
  EXPECT_STREQ(TrN("%1 fiche", "%1 fiches", 1), "%1 fiche");
  EXPECT_STREQ(TrN("%1 fiche", "%1 fiches", 2), "%1 fiches");
}

TEST(Translate, EnglishFromTheCatalogAndFrenchForWhatItLacks) {
  SpokenLanguage english(Language::kEnglish);
  EXPECT_STREQ(Tr("Fichier non trouvé"), "File not found");
  EXPECT_STREQ(Tr("Pas encore traduit"), "Pas encore traduit");
  EXPECT_STREQ(TrN("%1 fiche", "%1 fiches", 0), "%1 records");
  EXPECT_STREQ(TrN("%1 fiche", "%1 fiches", 1), "%1 record");
  EXPECT_STREQ(TrN("%1 fiche", "%1 fiches", 2), "%1 records");
  // Missing from the catalog, so the French pair is used, and 2 picks its plural.
  EXPECT_STREQ(TrN("%1 autre", "%1 autres", 2), "%1 autres");
}

TEST(Translate, EnglishWithoutItsCatalogKeepsTheFrench) {
  // SpokenLanguage is tied to kLocaleDir, so the language is set and put back by hand. An ASSERT
  // in between would return early and leave English on for later tests.
  UseLanguage(Language::kEnglish, kLocaleDir / "nowhere", {"fixture"});
  EXPECT_STREQ(Tr("Fichier non trouvé"), "Fichier non trouvé");
  UseLanguage(Language::kFrench, kLocaleDir, {});
}

TEST(Fill, PutsEachValueWhereThePatternSays) {
  EXPECT_EQ(Fill("%1 fiches de %2 vers %3.", {"3", "a.dbf", "b.DAN"}),
            "3 fiches de a.dbf vers b.DAN.");
  EXPECT_EQ(Fill("to %2 from %1", {"a", "b"}), "to b from a");
  EXPECT_EQ(Fill("100 %% de %1", {"x"}), "100 % de x");
  // A value is never read as a pattern, and a missing one leaves nothing.
  EXPECT_EQ(Fill("%1 et %2", {"%2"}), "%2 et ");
  // A percent sign with no digit or second percent sign after it stays as it is.
  EXPECT_EQ(Fill("fin %", {}), "fin %");
  EXPECT_EQ(Fill("%a", {"x"}), "%a");
}

}  // namespace
}  // namespace morvil
