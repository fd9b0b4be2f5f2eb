// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#include "transfers/engine/preview.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "tests/support/scripted_user.h"
#include "tests/support/temp_dir.h"
#include "tests/transfers/fixtures.h"
#include "transfers/drivers/transfers.h"

namespace morvil::testing {
namespace {

// Where each item's value lies in a written version 5 record (offset, width),
// from the record layout: the postcode is read from its whole copy.
struct Place {
  int item;
  std::size_t offset;
  std::size_t width;
};
constexpr Place kPlaces[] = {
    {2, 277, 32},   // Nom
    {3, 0, 32},     // Société 1
    {7, 596, 14},   // Code postal
    {8, 165, 32},   // Ville
    {0, 229, 24},   // Qualité
    {21, 610, 64},  // Notes
};

class PreviewTest : public ::testing::Test {
 protected:
  TempDir dir_;
};

std::optional<Preview> Look(TransferId transfer, const std::filesystem::path& source,
                            std::int32_t rows, const FieldMap& fieldMap = {}) {
  PreviewRequest request(testing::SystemOptions());
  request.source = source;
  request.fieldMap = fieldMap;
  request.rows = rows;
  return PreviewTransfer(transfer, request);
}

// The column of a preview captioned `name`.
std::size_t ColumnOf(const Preview& preview, const std::string& name) {
  const auto at = std::find(preview.columns.begin(), preview.columns.end(), name);
  EXPECT_NE(at, preview.columns.end()) << name;
  return static_cast<std::size_t>(at - preview.columns.begin());
}

TEST_F(PreviewTest, DbaseRecordsLookAsThePhonebookWillHoldThem) {
  const std::vector<DbfFieldDef> fields = {{"NOM", 'C', 40},  {"SOC", 'C', 45},
                                           {"CP", 'C', 16},   {"VILLE", 'C', 20},
                                           {"QUAL", 'C', 30}, {"NOTES", 'C', 80}};
  struct Row {
    const char* name;
    std::vector<std::string> values;  // UTF-8, in field order
    std::vector<int> cutItems;
  };
  const Row rows[] = {
      {"short values, blanks around",
       {"  Dupont ", "boulangerie", "  42000", "saint-étienne", "Madame", "à voir"},
       {}},
      {"company past 31, title past 24",
       {"Durand", "Coopérative Laitière des Alpes du Nord", "B-1000", "lyon",
        "Directrice administrative et financière", ""},
       {3, 0}},
      {"postcode past its whole copy, notes past 63",
       {"Zoé", "", "45000-CEDEX-0123", "orléans", "", std::string(70, 'n')},
       {7, 21}},
      {"blanks past the width are no cut",
       {"Petit" + std::string(30, ' '), "", "", "", "", ""},
       {}},
      {"controls as blanks", {"Jean\tDupont", "", "", "saint\r\nmalo", "", "\x01note"}, {}},
  };
  std::vector<std::vector<AnsiString>> records;
  for (const Row& row : rows) {
    std::vector<AnsiString> values;
    for (const std::string& value : row.values) values.push_back(A(value));
    records.push_back(values);
  }
  WriteDbf(dir_ / "c.dbf", fields, records);
  FieldMap map;
  map.SetEntry(2, 1);
  map.SetEntry(3, 2);
  map.SetEntry(7, 3);
  map.SetEntry(8, 4);
  map.SetEntry(0, 5);
  map.SetEntry(21, 6);

  const Preview preview = *Look(TransferId::kDbfToDan, dir_ / "c.dbf", 10, map);
  ASSERT_EQ(preview.columns.size(), 22u);
  EXPECT_EQ(preview.columns[3], "Société 1");
  EXPECT_EQ(preview.columns[21], "Notes");
  EXPECT_TRUE(preview.fed[3]);
  EXPECT_FALSE(preview.fed[1]);  // Prénom: no field
  EXPECT_EQ(preview.recordCount, 5);
  ASSERT_EQ(preview.rows.size(), 5u);

  // The transfer itself, to hold every shown value against the bytes written.
  ScriptedUser user;
  ASSERT_EQ(RunDbfToPhonebook(dir_ / "c.dbf", map, user, testing::SystemOptions()).outcome,
            TransferOutcome::kTransferred);
  for (std::size_t r = 0; r < preview.rows.size(); ++r) {
    EXPECT_EQ(preview.numbers[r], static_cast<std::int32_t>(r + 1));
    for (const Place& place : kPlaces) {
      const Preview::Cell& cell = preview.rows[r][static_cast<std::size_t>(place.item)];
      EXPECT_EQ(Oem(Utf8ToAnsi(cell.text)),
                PhonebookText(dir_ / "c.DAN", static_cast<int>(r), place.offset, place.width))
          << rows[r].name << ", item " << place.item;
      const bool cut = std::find(rows[r].cutItems.begin(), rows[r].cutItems.end(), place.item) !=
                       rows[r].cutItems.end();
      EXPECT_EQ(cell.cut, cut) << rows[r].name << ", item " << place.item;
    }
  }
  EXPECT_EQ(preview.rows[0][8].text, "SAINT-ÉTIENNE");
  EXPECT_EQ(preview.rows[1][3].text, "COOPÉRATIVE LAITIÈRE DES ALPES");

  // Fewer rows than records; the count stays the source's.
  const Preview two = *Look(TransferId::kDbfToDan, dir_ / "c.dbf", 2, map);
  EXPECT_EQ(two.rows.size(), 2u);
  EXPECT_EQ(two.recordCount, 5);
}

TEST_F(PreviewTest, VcardCardsLookAsThePhonebookWillHoldThem) {
  // Three cards, written from RFC 6350's grammar: N is family;given;;prefix,
  // ADR is box;extended;street;locality;region;code;country.
  struct Card {
    const char* name;
    std::string lines;
    std::vector<int> cutItems;
  };
  const Card cards[] = {
      {"short values",
       "N:Dupont;Marie;;Madame;\r\nORG:boulangerie\r\nADR;TYPE=work:;;1 rue Haute;"
       "saint-\xC3\xA9tienne;;42000;France\r\nNOTE:\xC3\xA0 voir\r\n",
       {}},
      {"company past 31, title past 24",
       "N:Durand;;;Directrice administrative et financi\xC3\xA8re;\r\n"
       "ORG:Coop\xC3\xA9rative Laiti\xC3\xA8re des Alpes du Nord\r\n"
       "ADR:;;;lyon;;B-1000;\r\n",
       {3, 0}},
      {"postcode past its whole copy, notes past 63",
       "N:Zo\xC3\xA9;;;;\r\nADR:;;;orl\xC3\xA9\x61ns;;45000-CEDEX-0123;\r\nNOTE:" +
           std::string(70, 'n') + "\r\n",
       {7, 21}},
  };
  std::string file;
  for (const Card& card : cards) {
    file += "BEGIN:VCARD\r\nVERSION:4.0\r\n" + card.lines + "END:VCARD\r\n";
  }
  WriteText(dir_ / "c.vcf", file);

  const Preview preview = *Look(TransferId::kVcfToDan, dir_ / "c.vcf", 10);
  EXPECT_EQ(preview.source, Preview::Source::kVcard);
  ASSERT_EQ(preview.columns.size(), 22u);
  EXPECT_EQ(preview.columns[3], "Société 1");
  EXPECT_TRUE(std::all_of(preview.fed.begin(), preview.fed.end(), [](bool fed) { return fed; }));
  EXPECT_EQ(preview.recordCount, 3);
  ASSERT_EQ(preview.rows.size(), 3u);

  ScriptedUser user;
  ASSERT_EQ(RunVcardToPhonebook(dir_ / "c.vcf", user, testing::SystemOptions()).outcome,
            TransferOutcome::kTransferred);
  for (std::size_t r = 0; r < preview.rows.size(); ++r) {
    EXPECT_EQ(preview.numbers[r], static_cast<std::int32_t>(r + 1));
    for (const Place& place : kPlaces) {
      const Preview::Cell& cell = preview.rows[r][static_cast<std::size_t>(place.item)];
      EXPECT_EQ(Oem(Utf8ToAnsi(cell.text)),
                PhonebookText(dir_ / "c.DAN", static_cast<int>(r), place.offset, place.width))
          << cards[r].name << ", item " << place.item;
      const bool cut = std::find(cards[r].cutItems.begin(), cards[r].cutItems.end(), place.item) !=
                       cards[r].cutItems.end();
      EXPECT_EQ(cell.cut, cut) << cards[r].name << ", item " << place.item;
    }
  }
  EXPECT_EQ(preview.rows[0][8].text, "SAINT-ÉTIENNE");
  EXPECT_EQ(preview.rows[1][3].text, "COOPÉRATIVE LAITIÈRE DES ALPES");

  // Fewer rows than cards: every card is still counted.
  const Preview one = *Look(TransferId::kVcfToDan, dir_ / "c.vcf", 1);
  EXPECT_EQ(one.rows.size(), 1u);
  EXPECT_EQ(one.recordCount, 3);

  // A card past the shown ones that the transfer would refuse refuses the look too.
  WriteText(dir_ / "d.vcf", file + "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:x\r\n");
  EXPECT_THROW((void)Look(TransferId::kVcfToDan, dir_ / "d.vcf", 1), RuntimeError);
}

TEST_F(PreviewTest, PhonebookSourcesShowTheFieldsOfTheirTarget) {
  Phonebook5Values v5;
  v5[kV5Nom] = "Peeters";
  v5[kV5Postal] = "B-1000";
  v5[kV5Adresse1] = "rue Haute 3";
  v5[kV5Adresse2] = "bo\xEEte 2";
  v5[kV5Notes] = std::string(60, 'x');
  WritePhonebook5(dir_ / "b.DAN", {v5, Phonebook5Values{}});
  const std::optional<Preview> toDbf = Look(TransferId::kDanToDbf, dir_ / "b.DAN", 10);
  ASSERT_TRUE(toDbf);
  EXPECT_EQ(toDbf->source, Preview::Source::kPhonebook5);
  ASSERT_EQ(toDbf->columns.size(), 22u);
  EXPECT_EQ(toDbf->columns[2], "NOM");
  EXPECT_EQ(toDbf->columns[7], "POSTAL");
  EXPECT_EQ(toDbf->rows[0][2].text, "Peeters");
  // The dBase file keeps five characters of the whole postcode.
  EXPECT_EQ(toDbf->rows[0][7].text, "B-100");
  EXPECT_TRUE(toDbf->rows[0][7].cut);
  EXPECT_FALSE(toDbf->rows[0][21].cut);  // NOTES is 64 wide

  // WinPhone's own 33 fields: the alias made from the name, the address
  // lines joined, the preference a phonebook without fax number gets.
  const std::optional<Preview> toWinPhone = Look(TransferId::kDanToPkg, dir_ / "b.DAN", 10);
  ASSERT_TRUE(toWinPhone);
  ASSERT_EQ(toWinPhone->columns.size(), 33u);
  const std::vector<Preview::Cell>& first = toWinPhone->rows[0];
  EXPECT_EQ(first[ColumnOf(*toWinPhone, "CODEPOSTAL")].text, "B-1000");
  EXPECT_FALSE(first[ColumnOf(*toWinPhone, "CODEPOSTAL")].cut);
  EXPECT_EQ(first[ColumnOf(*toWinPhone, "ALIAS")].text, "PEETERS");
  EXPECT_EQ(first[ColumnOf(*toWinPhone, "ADRESSE")].text, "rue Haute 3\r\nboîte 2");
  EXPECT_EQ(first[ColumnOf(*toWinPhone, "TYPEPREF")].text, "3");
  // The nameless second record: the alias WinPhone gets for it.
  EXPECT_EQ(toWinPhone->rows[1][ColumnOf(*toWinPhone, "ALIAS")].text, "ALIAS");

  // Cards: what a person reads first, the UID the importing program reads last.
  const std::optional<Preview> toCards = Look(TransferId::kDanToVcf, dir_ / "b.DAN", 10);
  ASSERT_TRUE(toCards);
  EXPECT_EQ(toCards->columns.back(), "UID");
  EXPECT_EQ(toCards->rows[0][ColumnOf(*toCards, "N")].text, "Peeters;;;;");

  Phonebook3Values v3;
  v3[kV3Nom1] = "Garage";
  v3[kV3Postal] = "12345";
  WritePhonebook3(dir_ / "a.DAN", {v3});
  const std::optional<Preview> old = Look(TransferId::kDanToDbf, dir_ / "a.DAN", 10);
  ASSERT_TRUE(old);
  EXPECT_EQ(old->source, Preview::Source::kPhonebook3);
  ASSERT_EQ(old->columns.size(), 13u);
  EXPECT_EQ(old->columns[0], "NOM1");
  EXPECT_EQ(old->rows[0][0].text, "Garage");
  EXPECT_EQ(old->rows[0][4].text, "12345");

  WriteText(dir_ / "x.DAN", std::string(800, 'x'));
  EXPECT_FALSE(Look(TransferId::kDanToDbf, dir_ / "x.DAN", 10));
}

// What the preview showed while the transfer wrote something else: each
// value now as the written file holds it.
TEST_F(PreviewTest, ShowsTheValuesTheTransferWrites) {
  // Windows-1252, as the .cpg says: Ž, Š and œ are none of CP850's.
  DbfLayout raw;
  raw.rawValues = true;
  WriteDbf(dir_ / "w.dbf", {{"NOM", 'C', 20}, {"VILLE", 'C', 20}}, {{"Ch\x9Cur", "\x8E\x8AX"}},
           raw);
  WriteText(dir_ / "w.cpg", "1252");
  FieldMap assigned;
  assigned.SetEntry(3, 1);  // Société 1
  assigned.SetEntry(8, 2);  // Ville
  Phonebook5Values v5;
  v5[kV5Nom] = A("Peeters");
  v5[kV5Societe1] = A("BRASSERIE");
  v5[kV5Adresse1] = A("rue Haute 3");
  v5[kV5Adresse2] = A("boîte 2");
  WritePhonebook5(dir_ / "p.DAN", {v5});
  const struct {
    const char* name;
    TransferId transfer;
    std::filesystem::path source;
    std::string column;
    std::string shown;
  } rows[] = {
      // Upper-cased and spelt in the phonebook's page, as FillRecord does.
      {"dbf2dan: the town", TransferId::kDbfToDan, "w.dbf", "Ville", "ZSX"},
      {"dbf2dan: the company", TransferId::kDbfToDan, "w.dbf", "Société 1", "CHOEUR"},
      // A card keeps every character.
      {"dbf2vcf: the company", TransferId::kDbfToVcf, "w.dbf", "ORG", "Chœur"},
      {"dbf2csv: the town", TransferId::kDbfToCsv, "w.dbf", "Ville", "ŽŠX"},
      // WinPhone's own fields, not the phonebook's.
      {"dan2pkg: the alias", TransferId::kDanToPkg, "p.DAN", "ALIAS", "PEETERS"},
      {"dan2pkg: the joined address", TransferId::kDanToPkg, "p.DAN", "ADRESSE",
       "rue Haute 3\r\nboîte 2"},
      {"dan2pkg: the preference", TransferId::kDanToPkg, "p.DAN", "TYPEPREF", "3"},
      {"dan2vcf: the name", TransferId::kDanToVcf, "p.DAN", "N", "Peeters;;;;"},
      {"dan2vcf: the address", TransferId::kDanToVcf, "p.DAN", "ADR;TYPE=work",
       ";;rue Haute 3\nboîte 2;;;;"},
      {"dan2csv: the company", TransferId::kDanToCsv, "p.DAN", "Société 1", "BRASSERIE"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const std::optional<Preview> preview =
        Look(row.transfer, dir_ / row.source, 1,
             TransferOf(row.transfer).Takes(kTakesAssignment) ? assigned : FieldMap{});
    ASSERT_TRUE(preview);
    ASSERT_EQ(preview->rows.size(), 1u);
    EXPECT_EQ(preview->rows[0][ColumnOf(*preview, row.column)].text, row.shown);
  }
}

}  // namespace
}  // namespace morvil::testing
