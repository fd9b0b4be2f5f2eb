// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#include "formats/dbase/dbf_page.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "formats/dbase/dbf.h"
#include "formats/text/content_guess.h"
#include "tests/support/temp_dir.h"

namespace morvil {
namespace {

namespace fs = std::filesystem;
using testing::Bytes;
using testing::TempDir;
using testing::WriteBytes;
using testing::WriteText;

// A dBase III file of one character field per name, put together byte by
// byte: `driver` at offset 29, the records' values as given (blank-filled).
Bytes DbfBytes(unsigned char driver, const std::vector<std::string>& names, int length,
               const std::vector<std::vector<std::string>>& records) {
  // Four sizes have to agree: the name count, the width, the two lengths in the header and the
  // bytes appended below. The header takes 32 bytes, 32 more per field and one closing byte. A
  // record takes one flag byte and n values. Two fields of 16 give a header of 97 bytes and
  // records of 33.
  const int n = static_cast<int>(names.size());
  const int headerLength = 32 * n + 33;
  const int recordLength = 1 + n * length;
  Bytes b(32, 0);
  // A dBase III table without a memo file. The next three bytes are the date of last update, the
  // year counted from 1900.
  b[0] = 0x03;
  b[1] = 126;
  b[2] = 12;
  b[3] = 22;
  // The count is a 32-bit number in the format, but its low byte alone is set here, so a table for
  // this helper must stay below 256 records.
  b[4] = static_cast<unsigned char>(records.size());
  // Both lengths are 16-bit, low byte first. A header of 97 bytes is stored as 0x61, 0x00; ten
  // fields would make it 353, stored as 0x61, 0x01. A reader finds the first record by this
  // number, so a wrong one shifts the values.
  b[8] = static_cast<unsigned char>(headerLength);
  b[9] = static_cast<unsigned char>(headerLength >> 8);
  b[10] = static_cast<unsigned char>(recordLength);
  b[11] = static_cast<unsigned char>(recordLength >> 8);
  b[29] = driver;
  for (int k = 0; k < n; ++k) {
    Bytes d(32, 0);
    // The copy has no bound of its own. A name should take at most 10 bytes: the descriptor starts
    // out as zeros, so the byte after the name ends it, and byte 11 is overwritten by the type on
    // the next line. Bytes count, not letters: a UTF-8 É takes two.
    std::copy(names[k].begin(), names[k].end(), d.begin());
    d[11] = 'C';
    // The width is a single byte in the descriptor, so `length` must not exceed 255.
    d[16] = static_cast<unsigned char>(length);
    b.insert(b.end(), d.begin(), d.end());
  }
  // This byte closes the list of field descriptors and is the odd one in the 33 of `headerLength`.
  b.push_back(0x0D);
  for (const auto& record : records) {
    // A blank flag marks a live record; a deleted one would carry an asterisk. It is the 1 in
    // `recordLength`.
    b.push_back(' ');
    for (int k = 0; k < n; ++k) {
      // A record must give a value for each name, since the index is not checked. The value is
      // copied because `resize` changes it: "Dupont" in a field of 20 gains 14 blanks, and a value
      // that is too long is cut at the field's width, even inside a UTF-8 character.
      std::string v = record[k];
      v.resize(static_cast<std::size_t>(length), ' ');
      b.insert(b.end(), v.begin(), v.end());
    }
  }
  // The end-of-file mark follows the last record and is counted in neither header length.
  b.push_back(0x1A);
  return b;
}

// The same contacts in four pages.
const char kUtf8Helene[] = "H\xC3\xA9l\xC3\xA8ne";
// The two accented letters tell the pages apart: é is C3 A9 in UTF-8, E9 in Windows-1252 and 82 in
// CP850, while è is C3 A8, E8 and 8A.
const char kAnsiHelene[] = "H\xE9l\xE8ne";
const char kOemHelene[] = "H\x82l\x8Ane";

// One file to build, the settings it is opened with, and the page, origin and warning expected
// from that. `cpgText` is used only when `cpgName` is set.
struct DecisionRow {
  const char* name;
  unsigned char driver;
  const char* text;     // the file's one value
  const char* cpgName;  // nullptr: no .cpg beside the file
  const char* cpgText;  // its content
  const char* chosen;   // nullptr: no explicit page
  OemCodePage oem;
  const char* page;
  PageOrigin origin;
  bool warned;
};

// The rows fix the order chosen page, .cpg file, driver byte, content, the run's OEM page. Many
// give a lower rule a different answer, so that a swapped order shows. In the first, the driver
// byte means CP850 and the .cpg says UTF-8, yet the chosen 1252 wins. The cp850 driver row runs
// with CP437 as OEM page, so CP850 can come from the byte alone. A new row should keep its sources
// apart in the same way.
const DecisionRow kDecisions[] = {
    {"chosen page beats everything", 0x02, kAnsiHelene, "C.cpg", "UTF-8", "1252",
     OemCodePage::kCp850, "CP1252", PageOrigin::kChosen, false},
    {"cpg beats the driver byte", 0x02, kUtf8Helene, "C.cpg", "UTF-8", nullptr, OemCodePage::kCp850,
     "UTF-8", PageOrigin::kCpgFile, false},
    {"cpg name in upper case", 0x00, kAnsiHelene, "C.CPG", "1252", nullptr, OemCodePage::kCp850,
     "CP1252", PageOrigin::kCpgFile, false},
    {"cpg name in mixed case", 0x00, kAnsiHelene, "c.Cpg", "ANSI 1252\r\n", nullptr,
     OemCodePage::kCp850, "CP1252", PageOrigin::kCpgFile, false},
    {"cpg esri latin-1", 0x00, kAnsiHelene, "C.cpg", "88591", nullptr, OemCodePage::kCp850,
     "ISO-8859-1", PageOrigin::kCpgFile, false},
    {"cpg unknown: warning, then the driver", 0x57, kAnsiHelene, "C.cpg", "EBCDIC-XYZ", nullptr,
     OemCodePage::kCp850, "CP1252", PageOrigin::kLanguageDriver, true},
    {"cpg unknown: warning, then the content", 0x00, kUtf8Helene, "C.cpg", "klingon", nullptr,
     OemCodePage::kCp850, "UTF-8", PageOrigin::kContent, true},
    {"empty cpg says nothing", 0x00, kUtf8Helene, "C.cpg", "", nullptr, OemCodePage::kCp850,
     "UTF-8", PageOrigin::kContent, false},
    {"driver byte cp850", 0x02, kOemHelene, nullptr, nullptr, nullptr, OemCodePage::kCp437, "CP850",
     PageOrigin::kLanguageDriver, false},
    {"driver byte 0x57 of ogr2ogr", 0x57, kAnsiHelene, nullptr, nullptr, nullptr,
     OemCodePage::kCp850, "CP1252", PageOrigin::kLanguageDriver, false},
    {"driver byte windows-1251", 0xC9, "\xC6\xF3\xEA", nullptr, nullptr, nullptr,
     OemCodePage::kCp850, "CP1251", PageOrigin::kLanguageDriver, false},
    {"unknown driver byte of python-dbf: content", 0xF0, kUtf8Helene, nullptr, nullptr, nullptr,
     OemCodePage::kCp850, "UTF-8", PageOrigin::kContent, false},
    {"unmarked utf-8", 0x00, kUtf8Helene, nullptr, nullptr, nullptr, OemCodePage::kCp850, "UTF-8",
     PageOrigin::kContent, false},
    {"unmarked windows-1252: guessed, and said", 0x00, kAnsiHelene, nullptr, nullptr, nullptr,
     OemCodePage::kCp850, "CP1252", PageOrigin::kContent, true},
    {"unmarked cp850 stays oem", 0x00, kOemHelene, nullptr, nullptr, nullptr, OemCodePage::kCp850,
     "CP850", PageOrigin::kDefault, false},
    {"unmarked ascii: the run's oem page", 0x00, "Dupont", nullptr, nullptr, nullptr,
     OemCodePage::kCp437, "CP437", PageOrigin::kDefault, false},
};

TEST(DbfPageTest, DecisionOrder) {
  for (const DecisionRow& row : kDecisions) {
    // A fresh directory per row keeps the .cpg of one row from being found beside the table of the
    // next.
    TempDir dir;
    WriteBytes(dir / "C.DBF", DbfBytes(row.driver, {"NOM"}, 20, {{row.text}}));
    // The table is C.DBF while the label may be C.cpg, C.CPG or c.Cpg, so on a file system that
    // tells case apart the lookup has to match names without regard to case.
    if (row.cpgName != nullptr) WriteText(dir / row.cpgName, row.cpgText);
    DbfFile dbf(row.oem, fileio::SystemFileSystem());
    dbf.Init(dir / "C.DBF");
    // The choice is made after `Init` and before `Open`, and the decision is read from `Page` once
    // the file is open. Keep this order when adding rows.
    if (row.chosen != nullptr) dbf.ChoosePage(ParsePageName(row.chosen));
    dbf.Open();
    EXPECT_EQ(dbf.Page().page.name(), row.page) << row.name;
    EXPECT_EQ(dbf.Page().origin, row.origin) << row.name;
    // Only the presence of a warning is compared here; the wording is checked in the tests that
    // look at single warnings.
    EXPECT_EQ(!dbf.Page().warnings.empty(), row.warned) << row.name;
    dbf.Close();
  }
}

TEST(DbfPageTest, ACpgThatCannotBeReadIsAWarningAndTheNextRule) {
  TempDir dir;
  WriteBytes(dir / "C.DBF", DbfBytes(0x03, {"NOM"}, 10, {{kAnsiHelene}}));
  // A directory with the label's name exists but cannot be read as a file. Unlike a file without
  // read permission, it also fails for a test run as root.
  fs::create_directory(dir / "C.cpg");
  DbfFile dbf(OemCodePage::kCp850, fileio::SystemFileSystem());
  dbf.Init(dir / "C.DBF");
  dbf.Open();
  EXPECT_EQ(dbf.Page().origin, PageOrigin::kLanguageDriver);
  // An assertion that ends the test, because the lines below index the first warning.
  ASSERT_EQ(dbf.Page().warnings.size(), 1u);
  EXPECT_NE(dbf.Page().warnings[0].text.find("C.cpg"), std::string::npos)
      << dbf.Page().warnings[0].text;
  EXPECT_FALSE(dbf.Page().warnings[0].anotherPageMayBeImposed);
  // Values come out in Windows-1252 and filled to the field's width: six letters and four blanks
  // make the 10 bytes of the field. Records are counted from 0 and fields from 1.
  EXPECT_EQ(dbf.GetField(0, 1), "H\xE9l\xE8ne    ");
  dbf.Close();
}

// In the UTF-8 row the value is plain "x" and the driver byte is 0, so the two bytes of É in the
// field name are the sole evidence for the page. The content scan therefore has to look at names
// as well as values.
TEST(DbfPageTest, FieldNamesInThePageOfTheValues) {
  struct Row {
    const char* name;
    unsigned char driver;
    std::string fieldName;
  };
  const Row rows[] = {
      {"utf-8 by content", 0x00, "PR\xC3\x89NOM"},
      {"cp850 by driver", 0x02, "PR\x90NOM"},
      {"windows-1252 by driver", 0x03, "PR\xC9NOM"},
  };
  for (const Row& row : rows) {
    TempDir dir;
    WriteBytes(dir / "N.DBF", DbfBytes(row.driver, {row.fieldName}, 10, {{"x"}}));
    DbfFile dbf(OemCodePage::kCp850, fileio::SystemFileSystem());
    dbf.Init(dir / "N.DBF");
    dbf.Open();
    // Three spellings in the file, C3 89, 90 and C9, must all come back as the one Windows-1252
    // byte C9.
    EXPECT_EQ(dbf.FieldName(1), "PR\xC9NOM") << row.name;
    dbf.Close();
  }
}

// The values of real files come out as dbfread reads them with the right
// page, spelt for CP850 where the page lacks a letter.
TEST(DbfPageTest, SpelledOutCharactersAreCountedPerRecord) {
  TempDir dir;
  // The literals are split after some escapes because a hex escape takes in all the hex digits
  // that follow: a "d" right after \xB3 would become part of the number.
  WriteBytes(dir / "S.DBF", DbfBytes(0x00, {"NOM", "VILLE"}, 16,
                                     {{"\xC5\x81ukasz",
                                       "\xC5\x81\xC3\xB3"
                                       "d\xC5\xBA"},
                                      {"Dupont", "Paris"},
                                      {"\xC5\x92uvre", "12 \xE2\x82\xAC"}}));
  DbfFile dbf(OemCodePage::kCp850, fileio::SystemFileSystem());
  dbf.Init(dir / "S.DBF");
  dbf.Open();
  // The counts below make sense only if the content was read as UTF-8, so the test stops here
  // otherwise.
  ASSERT_EQ(dbf.Page().page, TextPage::Utf8());
  std::vector<std::vector<char32_t>> perRecord;
  for (int r = 0; r < 3; ++r) {
    (void)dbf.GetField(r, 1);
    (void)dbf.GetField(r, 2);
    // The list gathers over both fields, so it is copied and then emptied before the next record.
    // Without the clearing, "Dupont" and "Paris" would be charged with the letters of the record
    // before.
    perRecord.push_back(dbf.SpelledOut());
    dbf.ClearSpelledOut();
  }
  // Ł stands in both values but is listed once, and ó is absent because CP850 has it.
  EXPECT_EQ(perRecord[0], (std::vector<char32_t>{U'Ł', U'ź'}));
  EXPECT_TRUE(perRecord[1].empty());
  EXPECT_EQ(perRecord[2], (std::vector<char32_t>{U'Œ', U'€'}));
  // Reading a record again after the list was cleared still gives the spelt-out text. Œ becomes
  // two letters, so "Oeuvre" and 10 blanks fill the 16 bytes.
  EXPECT_EQ(dbf.GetField(2, 1), "Oeuvre          ");
  // The width is restored after conversion: the name takes 7 bytes and 9 blanks in the file, but 4
  // bytes and 12 blanks here.
  EXPECT_EQ(dbf.GetField(0, 2),
            "L\xF3"
            "dz            ");
  dbf.Close();
}

struct ScanRow {
  const char* name;
  std::vector<std::string> texts;
  const char* page;  // "" : no page read clearly better than the OEM page
};

// Each value is fed by itself, so a character cut at the end of one field is not joined to the
// start of the next. The scan belongs to the caller, who can still ask it for scores after the
// guess.
std::string GuessOf(const std::vector<std::string>& texts, ContentScan& scan) {
  for (const std::string& t : texts) {
    scan.Feed(reinterpret_cast<const unsigned char*>(t.data()), t.size());
  }
  const ContentGuess guess = scan.Guess();
  return guess.page ? guess.page->name() : "";
}

TEST(ContentScanTest, GuessesOnShortTexts) {
  // Strings with zero bytes are built with an explicit length, since a plain literal would end at
  // the first zero. The length must be counted again when such a text changes: "Monsieur Hélène"
  // is 15 bytes in Windows-1252, and 8 zeros make 23.
  const ScanRow rows[] = {
      {"ascii only", {"Dupont", "Paris"}, ""},
      {"utf-8 accents", {"Dupr\xC3\xA9", "Paris"}, "UTF-8"},
      {"utf-8 cut inside its last character",
       {"Soci\xC3\xA9t\xC3", "G\xC3\xA9n\xC3\xA9rale"},
       "UTF-8"},
      {"windows-1252 words", {"H\xE9l\xE8ne", "Fran\xE7oise", "CAF\xC9"}, "CP1252"},
      {"windows-1252 capitals", {"SOCI\xC9T\xC9 G\xC9N\xC9RALE"}, "CP1252"},
      {"cp850 words", {"H\x82l\x8Ane", "Fran\x87oise", "CAF\x90"}, ""},
      {"one lone upper byte is no proof", {"Caf\xE9"}, ""},
      // Field values as files hold them: padded to their width, the accents
      // anywhere in them, the bytes after a 0 no text at all.
      {"windows-1252 words padded with blanks",
       {"H\xE9l\xE8ne                    ", "Monsieur Fran\xE7oise          ",
        "SOCIETE DU CAF\xC9 DE LA GARE   "},
       "CP1252"},
      {"windows-1252 words padded with bytes 0",
       {std::string("Monsieur H\xE9l\xE8ne\0\0\0\0\0\0\0\0", 23),
        std::string("Fran\xE7oise\0\0\0\0\0\0\0\0", 17),
        std::string("CAF\xC9\0\0\0\0\0\0\0\0", 12)},
       "CP1252"},
      {"accents after the first byte 0 are no text",
       {std::string("Dupont\0H\xE9l\xE8ne Fran\xE7oise CAF\xC9 SOCI\xC9T\xC9", 36),
        std::string("Madame Martin\0\xC9"
                    "COLE G\xC9N\xC9RALE",
                    28),
        std::string("Caf\xE9\0H\xE9l\xE8ne Fran\xE7oise CAF\xC9 SOCI\xC9T\xC9", 34)},
       ""},
      // The pages of the unlabelled files users bring, a few words each.
      {"windows-1250 polish",
       {"Ma\xB3gorzata", "\xA3ukasiewicz", "Gda\xF1sk", "Za\xBF\xF3\xB3\xE6"},
       "CP1250"},
      {"windows-1251 russian", {"\xCF\xE5\xF2\xF0\xEE\xE2", "\xCC\xEE\xF1\xEA\xE2\xE0"}, "CP1251"},
      {"koi8-r russian", {"\xF0\xC5\xD4\xD2\xCF\xD7", "\xED\xCF\xD3\xCB\xD7\xC1"}, "KOI8-R"},
      {"cp866 russian", {"\x8F\xA5\xE2\xE0\xAE\xA2", "\x8C\xAE\xE1\xAA\xA2\xA0"}, "CP866"},
      {"windows-1253 greek",
       {"\xD0\xE1\xF0\xE1\xE4\xFC\xF0\xEF\xF5\xEB\xEF\xF2", "\xC1\xE8\xDE\xED\xE1"},
       "CP1253"},
      {"iso-8859-15 oe and euro",
       {"B\xBD"
        "uf",
        "C\xBD"
        "ur",
        "12 \xA4"},
       "ISO-8859-15"},
      {"cp852 czech", {"\xE6imi\x86", "St\xFD\xA1te\xA7 nad Ludinou"}, "CP852"},
      {"mac roman french", {"H\x8El\x8Fne", "Fran\x8Doise", "Soci\x8Et\x8E"}, "MACINTOSH"},
      {"cp437 greek letters among french", {"Angles \xE0, \xEB et \xE3", "Fran\x87oise"}, "CP437"},
  };
  for (const ScanRow& row : rows) {
    // A scan adds up what it is fed, so each row needs its own.
    ContentScan scan(OemCodePage::kCp850);
    // The guess is made before the message is put together, so the scores printed on a failure are
    // those of this row's text.
    EXPECT_EQ(GuessOf(row.texts, scan), row.page)
        << row.name << " (CP850 " << scan.ScoreOf(TextPage::Oem(OemCodePage::kCp850)) << ", CP1252 "
        << scan.ScoreOf(TextPage::Windows1252()) << ")";
  }
}

// Every byte value in a row, as a lossless round trip writes them: no
// guess may turn such a file away from the OEM page.
TEST(ContentScanTest, EveryByteValueStaysOem) {
  std::string all;
  // Counting starts at 1 because a byte 0 would end the text, as the rows above show, and hide the
  // other 255 values. The counter is an int, as an unsigned char would wrap to 0 and never reach
  // 256.
  for (int b = 1; b < 256; ++b) all += static_cast<char>(b);
  ContentScan scan(OemCodePage::kCp850);
  EXPECT_EQ(GuessOf({all}, scan), "");
}

// One stored file with the page and the origin expected when it is opened with CP850 as the run's
// OEM page.
struct CorpusRow {
  const char* file;
  const char* page;
  PageOrigin origin;
};

// Files other programs wrote (tests/formats/corpus/README.md says how).
const CorpusRow kCorpus[] = {
    {"ogr-utf8.dbf", "UTF-8", PageOrigin::kCpgFile},
    {"ogr-cp1252.dbf", "CP1252", PageOrigin::kCpgFile},
    {"ogr-cp850.dbf", "CP850", PageOrigin::kCpgFile},
    {"ogr-cp1250.dbf", "CP1250", PageOrigin::kCpgFile},
    {"ogr-cp1251.dbf", "CP1251", PageOrigin::kCpgFile},
    {"ogr-ldid87.dbf", "CP1252", PageOrigin::kLanguageDriver},
    {"ogr-default.dbf", "CP1252", PageOrigin::kLanguageDriver},
    {"ogr-unmarked-utf8.dbf", "UTF-8", PageOrigin::kContent},
    {"pdbf-db3-cp850.dbf", "CP850", PageOrigin::kLanguageDriver},
    {"pdbf-db3-cp1252.dbf", "CP1252", PageOrigin::kLanguageDriver},
    {"pdbf-db3-utf8.dbf", "UTF-8", PageOrigin::kContent},
    {"pdbf-fp-cp850.dbf", "CP850", PageOrigin::kLanguageDriver},
    {"pdbf-vfp-cp1252.dbf", "CP1252", PageOrigin::kLanguageDriver},
    {"lo-utf8.dbf", "UTF-8", PageOrigin::kContent},
    {"lo-cp1252.dbf", "CP1252", PageOrigin::kContent},
    {"lo-cp850.dbf", "CP850", PageOrigin::kDefault},
    {"pyshp-utf8.dbf", "UTF-8", PageOrigin::kContent},
    {"pyshp-latin1.dbf", "CP1252", PageOrigin::kContent},
    {"r-utf8.dbf", "UTF-8", PageOrigin::kContent},
    {"r-latin1.dbf", "CP1252", PageOrigin::kContent},
    {"debian-sids.dbf", "CP1252", PageOrigin::kLanguageDriver},
    // Files that say nothing of their page, in the other pages users have.
    {"lo-cp1251.dbf", "CP1251", PageOrigin::kContent},
    {"lo-cp1253.dbf", "CP1253", PageOrigin::kContent},
    {"lo-koi8r.dbf", "KOI8-R", PageOrigin::kContent},
    {"lo-koi8u.dbf", "KOI8-U", PageOrigin::kContent},
    {"lo-iso8859-15.dbf", "ISO-8859-15", PageOrigin::kContent},
    {"lo-iso8859-2.dbf", "ISO-8859-2", PageOrigin::kContent},
    {"lo-cp866.dbf", "CP866", PageOrigin::kContent},
    {"lo-cp852.dbf", "CP852", PageOrigin::kContent},
    {"lo-macroman.dbf", "MACINTOSH", PageOrigin::kContent},
    {"lo-cp1254.dbf", "CP1254", PageOrigin::kContent},
    {"lo-cp1257.dbf", "CP1257", PageOrigin::kContent},
    {"lo-cp865.dbf", "CP865", PageOrigin::kContent},
    {"lo-cp437-greek.dbf", "CP437", PageOrigin::kContent},
    {"lo-cp1250.dbf", "CP1250", PageOrigin::kContent},
    {"pyshp-cp1250.dbf", "CP1250", PageOrigin::kContent},
    {"pyshp-cp1251.dbf", "CP1251", PageOrigin::kContent},
    {"pyshp-cp1253.dbf", "CP1253", PageOrigin::kContent},
    {"pyshp-iso885915.dbf", "ISO-8859-15", PageOrigin::kContent},
    {"pyshp-cp1257.dbf", "CP1257", PageOrigin::kContent},
    {"pyshp-koi8r.dbf", "KOI8-R", PageOrigin::kContent},
    {"npm-dbffile-cp1251.dbf", "CP1251", PageOrigin::kContent},
    {"npm-dbffile-cp1250.dbf", "CP1250", PageOrigin::kContent},
    {"tdbf-level7.dbf", "CP1252", PageOrigin::kContent},
};

// Labels that lie: the text wins, and a warning names both pages.
TEST(DbfPageTest, LabelsTheTextContradicts) {
  const fs::path corpus = fs::path(MORVIL_SOURCE_DIR) / "tests/formats/corpus";
  // `page` is what the text proves and `label` what the driver byte or .cpg claims; the warning
  // has to contain both names.
  const struct {
    const char* file;
    const char* page;
    const char* label;
  } rows[] = {
      {"shapelib-utf8-ldid57.dbf", "UTF-8", "CP1252"},
      {"ogr-cp1250-cpg852.dbf", "CP1250", "CP852"},
  };
  for (const auto& row : rows) {
    DbfFile dbf(OemCodePage::kCp850, fileio::SystemFileSystem());
    dbf.Init(corpus / row.file);
    dbf.Open();
    EXPECT_EQ(dbf.Page().page.name(), row.page) << row.file;
    EXPECT_EQ(dbf.Page().origin, PageOrigin::kContent) << row.file;
    ASSERT_EQ(dbf.Page().warnings.size(), 1U) << row.file;
    const std::string& warning = dbf.Page().warnings[0].text;
    EXPECT_NE(warning.find(row.label), std::string::npos) << warning;
    EXPECT_NE(warning.find(row.page), std::string::npos) << warning;
    // Another page may be imposed, in words the reader of the file does not
    // know: each front end has its own.
    EXPECT_TRUE(dbf.Page().warnings[0].anotherPageMayBeImposed) << warning;
    // The front end's hint is added in parentheses after the warning, whose stored text stays free
    // of it.
    EXPECT_EQ(Worded(dbf.Page().warnings[0], "HINT"), warning + " (HINT)");
    EXPECT_EQ(Worded(dbf.Page().warnings[0], ""), warning);
    dbf.Close();
  }
}

TEST(DbfPageTest, PagesOfTheCorpus) {
  const fs::path corpus = fs::path(MORVIL_SOURCE_DIR) / "tests/formats/corpus";
  for (const CorpusRow& row : kCorpus) {
    DbfFile dbf(OemCodePage::kCp850, fileio::SystemFileSystem());
    dbf.Init(corpus / row.file);
    dbf.Open();
    EXPECT_EQ(dbf.Page().page.name(), row.page) << row.file;
    EXPECT_EQ(dbf.Page().origin, row.origin) << row.file;
    // A guess is said; UTF-8, known by its form, is not a guess.
    const bool guessed = row.origin == PageOrigin::kContent && row.page != std::string("UTF-8");
    // The number of warnings follows from the row: lo-cp1251.dbf, guessed from its text, expects
    // one; lo-utf8.dbf and lo-cp850.dbf, settled by form and by default, expect none. A new row
    // that should warn for another reason does not fit this rule.
    EXPECT_EQ(dbf.Page().warnings.size(), guessed ? 1U : 0U) << row.file;
    dbf.Close();
  }
  // CP437 cannot be told from CP850 by its text: the run's OEM page decides.
  DbfFile cp437(OemCodePage::kCp437, fileio::SystemFileSystem());
  cp437.Init(corpus / "lo-cp437.dbf");
  cp437.Open();
  EXPECT_EQ(cp437.Page().page.name(), "CP437");
  EXPECT_EQ(cp437.Page().origin, PageOrigin::kDefault);
  cp437.Close();
}

// Layouts other readers read: more fields than the assignment numbers,
// Perl XBase's 0x84, TDbf's level 7 with its memo, null integer and time
// stamps. The values are what their writers were given.
TEST(DbfPageTest, LayoutsOfOtherWriters) {
  const fs::path corpus = fs::path(MORVIL_SOURCE_DIR) / "tests/formats/corpus";
  // Trims blanks on both sides, so numbers compare alike whether they are aligned left or right.
  // On a value of blanks alone the first search finds nothing and the erase empties the string;
  // the second search then gives npos, which plus 1 wraps to 0, a valid position in an empty
  // string.
  const auto value = [](DbfFile& dbf, std::int32_t rec, int field) {
    AnsiString out;
    dbf.GetValue(rec, field, out);
    out.erase(0, out.find_first_not_of(' '));
    out.erase(out.find_last_not_of(' ') + 1);
    return out;
  };
  {
    DbfFile wide(OemCodePage::kCp850, fileio::SystemFileSystem());
    wide.Init(corpus / "ogr-282-fields.dbf");
    wide.Open();
    // Must hold before fields up to 282 are read below.
    ASSERT_EQ(wide.FieldCount(), 282);
    EXPECT_EQ(wide.FieldName(282), "W280");
    // Field k + 2 is Wk, (7n + k) % 1000 in record n.
    for (const int field : {3, 128, 129, 255, 256, 282}) {
      // Record 5 holds 35 + k in field Wk: field 3 is W1 and gives 36, field 282 is W280 and gives
      // 315. The pairs 128, 129 and 255, 256 lie on both sides of the field limits of dBase III
      // and dBase IV.
      EXPECT_EQ(value(wide, 5, field), std::to_string((7 * 5 + field - 2) % 1000)) << field;
    }
    EXPECT_EQ(value(wide, 0, 1), "Dupr\xE9");
    wide.Close();
  }
  {
    DbfFile xbase(OemCodePage::kCp850, fileio::SystemFileSystem());
    xbase.Init(corpus / "perl-xbase-v4.dbf");
    xbase.Open();
    EXPECT_EQ(xbase.VersionByte(), 0x84);
    EXPECT_EQ(value(xbase, 1, 3), "R\xE9union \xE0 14 h, apporter le devis");
    xbase.Close();
  }
  DbfFile level7(OemCodePage::kCp850, fileio::SystemFileSystem());
  level7.Init(corpus / "tdbf-level7.dbf");
  level7.Open();
  EXPECT_EQ(level7.VersionByte(), 0x8C);
  ASSERT_EQ(level7.FieldCount(), 5);
  // Null integers, stamps and numbers come out blank and are trimmed to nothing, as in the middle
  // row. The last row has a stamp at the start of Unix time, which must print as a value and not
  // pass for a null.
  const char* const wanted[3][5] = {
      {"Dupr\xE9", "2", "22/12/2026 08:30:05", "0.50000000",
       "Pr\xE9"
       "f\xE8re le matin"},
      {"Blanc", "", "", "", ""},
      {"Smith", "-7", "01/01/1970 00:00:00", "-1.25000000", "Plain ASCII"},
  };
  for (int rec = 0; rec < 3; ++rec) {
    // Fields count from 1 and the columns of `wanted` from 0, hence the `field - 1`.
    for (int field = 1; field <= 5; ++field) {
      EXPECT_EQ(value(level7, rec, field), wanted[rec][field - 1]) << rec << " " << field;
    }
  }
  EXPECT_FALSE(level7.HasNotes());
  level7.Close();
}

}  // namespace
}  // namespace morvil
