// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
//
// Whatever the source, a text reaches a phonebook the same way: each
// character its page holds as that character, each other spelt out in plain
// letters and the record noted, each control a blank.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "formats/phonebook/phonebook_layout.h"
#include "formats/text/codepage.h"
#include "formats/text/text_page.h"
#include "tests/support/scripted_user.h"
#include "tests/support/temp_dir.h"
#include "tests/transfers/fixtures.h"
#include "transfers/drivers/transfers.h"
#include "transfers/engine/preview.h"

namespace morvil {
namespace {

namespace fs = std::filesystem;
using testing::A;
using testing::Oem;
using testing::PhonebookText;
using testing::ScriptedUser;
using testing::TempDir;
using testing::WriteText;

// Where a case's text goes: the value, its assignment item and how a card holds it.
struct Place {
  std::size_t value;
  int item;
  const char* cardBefore;
  const char* cardAfter;
};
constexpr Place kNom{kV5Nom, 2, "N:", ";;;;"};
constexpr Place kPrenom{kV5Prenom, 1, "N:;", ";;;"};
constexpr Place kSociete1{kV5Societe1, 3, "ORG:", ""};
constexpr Place kSociete2{kV5Societe2, 4, "ORG:x;", ""};
constexpr Place kVille{kV5Ville, 8, "ADR:;;;", ";;;"};
constexpr Place kNotes{kV5Notes, 21, "NOTE:", ""};

struct TextCase {
  const char* name;
  Place place;
  const char* utf8;  // the source's text
  std::string oem;   // what the CP850 phonebook holds
  bool spelt;        // the record is noted and counted
};

std::vector<TextCase> TextCases() {
  return {
      {"polish_name", kNom, "Wałęsa", "Walesa", true},
      {"capital_l_stroke", kPrenom, "Łukasz", "Lukasz", true},
      {"town_upper_cased", kVille, "Gdańsk", "GDANSK", true},
      {"town_already_upper", kVille, "GDAŃSK", "GDANSK", true},
      {"cyrillic", kNom, "Жуков", "Zhukov", true},
      {"oe_ligature", kSociete2, "Châtelain-Dubœuf", Oem(A("Châtelain-Duboeuf")), true},
      {"oe_ligature_upper_cased", kSociete1, "Dubœuf", "DUBOEUF", true},
      {"euro", kNotes, "150 € HT", "150 EUR HT", true},
      {"dashes_and_ellipsis", kNotes, "Mo–Fr 9—12 …", "Mo-Fr 9-12 ...", true},
      {"quotes_s_caron_per_mille", kSociete2, "“Chez Šárka” 5 ‰", Oem(A("\"Chez Sárka\" 5 %o")),
       true},
      {"what_the_page_holds", kPrenom, "Hélène", Oem(A("Hélène")), false},
      {"box_drawing_the_page_holds", kNotes, "┌─┐", "\xDA\xC4\xBF", false},
      {"controls", kNom, "Du\x1B[31mpont\x7F", "Du [31mpont", false},
  };
}

class TextPath : public ::testing::Test {
 protected:
  TempDir dir_;

  void ExpectLanded(const fs::path& dan, const TransferResult& result,
                    const ScriptedUser& user) const {
    const std::vector<TextCase> cases = TextCases();
    ASSERT_EQ(result.records, static_cast<std::int32_t>(cases.size()));
    int spelt = 0;
    for (std::size_t r = 0; r < cases.size(); ++r) {
      const TextCase& c = cases[r];
      SCOPED_TRACE(c.name);
      const RecordField field = kPhonebook5Fields[c.place.value];
      EXPECT_EQ(PhonebookText(dan, static_cast<int>(r), field.offset, field.width), c.oem);
      bool noted = false;
      for (const ScriptedUser::Warning& note : user.notes) {
        if (note.recordNumber != static_cast<std::int32_t>(r + 1)) continue;
        EXPECT_NE(note.text.find("transcrits"), std::string::npos) << note.text;
        EXPECT_FALSE(noted) << "two notes for one record";
        noted = true;
      }
      EXPECT_EQ(noted, c.spelt);
      spelt += c.spelt ? 1 : 0;
    }
    EXPECT_EQ(result.report.recordsSpelledOut, spelt);
  }
};

TEST_F(TextPath, VcardValuesArriveAsDbaseTextDoes) {
  std::string cards;
  for (const TextCase& c : TextCases()) {
    cards += "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:x\r\n";
    cards += std::string(c.place.cardBefore) + c.utf8 + c.place.cardAfter + "\r\n";
    cards += "END:VCARD\r\n";
  }
  WriteText(dir_ / "CARNET.vcf", cards);
  ScriptedUser user;
  const TransferResult result =
      RunVcardToPhonebook(dir_ / "CARNET.vcf", user, testing::SystemOptions());
  ExpectLanded(dir_ / "CARNET.DAN", result, user);
}

// The same texts in a CSV file: as UTF-8 (detected, then with the mark) and
// as Windows-1252 for the characters it has.
TEST_F(TextPath, CsvValuesArriveAsDbaseTextDoes) {
  const std::vector<TextCase> cases = TextCases();
  FieldMap map;
  const std::vector<const Place*> columns = {&kNom,      &kPrenom, &kSociete1,
                                             &kSociete2, &kVille,  &kNotes};
  for (std::size_t k = 0; k < columns.size(); ++k) {
    map.SetEntry(columns[k]->item, static_cast<int>(k) + 1);
  }
  std::string csv = "Nom;Prenom;Societe1;Societe2;Ville;Notes\r\n";
  for (const TextCase& c : cases) {
    for (std::size_t k = 0; k < columns.size(); ++k) {
      if (k > 0) csv += ';';
      if (columns[k]->value == c.place.value) csv += c.utf8;
    }
    csv += "\r\n";
  }
  for (const char* mark : {"", "\xEF\xBB\xBF"}) {
    SCOPED_TRACE(*mark == 0 ? "detected" : "byte-order mark");
    WriteText(dir_ / "CARNET.csv", mark + csv);
    ScriptedUser user;
    user.answers = {true};
    const TransferResult result =
        RunCsvToPhonebook(dir_ / "CARNET.csv", map, user, testing::SystemOptions());
    ExpectLanded(dir_ / "CARNET.DAN", result, user);
  }

  // Windows-1252 has œ € – — … “ ” Š ‰, which CP850 lacks: spelt as well.
  WriteText(dir_ / "W.csv", "Notes\r\n" + A("Dubœuf 150 € Mo–Fr … “Š” ‰") + "\r\n");
  FieldMap notes;
  notes.SetEntry(21, 1);
  ScriptedUser user;
  const TransferResult result =
      RunCsvToPhonebook(dir_ / "W.csv", notes, user, testing::SystemOptions());
  ASSERT_EQ(result.records, 1);
  EXPECT_EQ(PhonebookText(dir_ / "W.DAN", 0, kPhonebook5Fields[kV5Notes].offset, 64),
            "Duboeuf 150 EUR Mo-Fr ... \"S\" %o");
  EXPECT_EQ(result.report.recordsSpelledOut, 1);
}

// Upper-casing acts on letters: a CP850 or CP437 source's box drawing and
// mathematical signs, whose in-memory bytes Windows-1252 takes for letters,
// keep as they are, and no capital is reported spelt.
TEST_F(TextPath, UpperCasingLeavesWhatIsNoLetter) {
  struct Case {
    const char* name;
    OemCodePage page;
    std::string oem;       // the source's OEM bytes, in Ville
    std::string expected;  // the phonebook's
  };
  const Case cases[] = {
      {"cp850_box_corner", OemCodePage::kCp850, "\xDA", "\xDA"},
      {"cp850_double_low_line", OemCodePage::kCp850, "\xF2", "\xF2"},
      {"cp437_box_drawing", OemCodePage::kCp437, "\xC7\xCB", "\xC7\xCB"},
      {"cp437_maths", OemCodePage::kCp437, "\xF5\xF7\xF9\xFB\xFC", "\xF5\xF7\xF9\xFB\xFC"},
      // Letters beside them are upper-cased still: é -> É (CP850 0x82 -> 0x90).
      {"cp850_letters_beside", OemCodePage::kCp850, "\x82t\xDA", "\x90T\xDA"},
      {"cp437_letters_beside", OemCodePage::kCp437, "a\xF5\x82", "A\xF5\x90"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const CodePage& page = CodePage::Oem(c.page);
    AnsiString ansi;
    for (const char b : c.oem)
      ansi += static_cast<char>(page.OemToAnsiChar(static_cast<unsigned char>(b)));
    const fs::path source = dir_ / (std::string(c.name) + ".DBF");
    testing::WriteDbf(source, {{"VILLE", 'C', 20}}, {{ansi}}, {}, c.page);
    FieldMap map;
    map.SetEntry(8, 1);
    ScriptedUser user;
    TransferOptions options = testing::SystemOptions(c.page);
    options.sourcePage = ParsePageName(c.page == OemCodePage::kCp437 ? "437" : "850");
    const TransferResult result = RunDbfToPhonebook(source, map, user, options);
    ASSERT_EQ(result.records, 1);
    const fs::path dan = dir_ / (std::string(c.name) + ".DAN");
    EXPECT_EQ(PhonebookText(dan, 0, kPhonebook5Fields[kV5Ville].offset, 32), c.expected);
    EXPECT_EQ(result.report.recordsSpelledOut, 0);
    EXPECT_TRUE(user.notes.empty());
  }
}

// The report quotes a cut value as the phonebook holds it, box drawing included.
TEST_F(TextPath, TheReportQuotesACutValueAsThePhonebookHoldsIt) {
  const CodePage& page = CodePage::Oem(OemCodePage::kCp850);
  AnsiString name(1, static_cast<char>(page.OemToAnsiChar(0xDA)));  // ┌
  name += std::string(39, 'x');
  testing::WriteDbf(dir_ / "CUT.DBF", {{"NOM", 'C', 40}}, {{name}});
  FieldMap map;
  map.SetEntry(2, 1);
  ScriptedUser user;
  TransferOptions options = testing::SystemOptions();
  options.sourcePage = ParsePageName("850");
  options.changeLimit = 10;
  const TransferResult result = RunDbfToPhonebook(dir_ / "CUT.DBF", map, user, options);
  ASSERT_EQ(result.records, 1);
  ASSERT_EQ(result.report.changes.size(), 1u);
  EXPECT_EQ(result.report.changes[0].before, "┌" + std::string(39, 'x'));
  EXPECT_EQ(result.report.changes[0].after, "┌" + std::string(30, 'x'));  // 31 kept
}

// The other way, the characters a phonebook holds reach a vCard, a CSV file
// and the preview as themselves, not as the Windows-1252 characters whose
// slots the lossless pairing lends them: a phonebook written from a vCard
// and written back as one gives the same card.
TEST_F(TextPath, PhonebookCharactersReachVcardCsvAndPreviewAsTheyAre) {
  struct Case {
    OemCodePage page;
    std::string oem;   // the phonebook's bytes
    const char* utf8;  // the characters they are
  };
  const Case cases[] = {
      {OemCodePage::kCp850, "\xDA\xC4\xBF \xDC\xB0 \xF2 Dupr\x82", "┌─┐ ▄░ ‗ Dupré"},
      {OemCodePage::kCp437, "\xC7\xCB \xF5\xF7\xFB Dupr\x82", "╟╦ ⌡≈√ Dupré"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.utf8);
    const CodePage& page = CodePage::Oem(c.page);
    Phonebook5Values v;
    for (const char b : c.oem) {
      v[kV5Nom] += static_cast<char>(page.OemToAnsiChar(static_cast<unsigned char>(b)));
    }
    testing::WritePhonebook5(dir_ / "BOX.DAN", {v}, {}, c.page);
    const TransferOptions options = testing::SystemOptions(c.page);
    for (const AddressBookFormat format : {AddressBookFormat::kVcard, AddressBookFormat::kCsv}) {
      ScriptedUser user;
      user.answers = {true};
      ASSERT_EQ(RunPhonebookToAddressBook(dir_ / "BOX.DAN", format, user, options).records, 1);
      const fs::path written = dir_ / (format == AddressBookFormat::kVcard ? "BOX.vcf" : "BOX.csv");
      const testing::Bytes bytes = testing::ReadBytes(written);
      EXPECT_NE(std::string(bytes.begin(), bytes.end()).find(c.utf8), std::string::npos) << written;
    }
    PreviewRequest request(options);
    request.source = dir_ / "BOX.DAN";
    request.rows = 1;
    const std::optional<Preview> preview = PreviewTransfer(TransferId::kDanToDbf, request);
    ASSERT_TRUE(preview.has_value());
    bool shown = false;
    for (const Preview::Cell& cell : preview->rows.at(0)) shown = shown || cell.text == c.utf8;
    EXPECT_TRUE(shown);

    // And back: the phonebook from the card holds the very bytes.
    ScriptedUser user;
    user.answers = {true};
    ASSERT_EQ(RunVcardToPhonebook(dir_ / "BOX.vcf", user, options).records, 1);
    EXPECT_EQ(PhonebookText(dir_ / "BOX.DAN", 0, kPhonebook5Fields[kV5Nom].offset, 32), c.oem);
    EXPECT_EQ(user.notes.size(), 0u);
  }
}

}  // namespace
}  // namespace morvil
