// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "formats/dbase/dbf.h"
#include "formats/dbase/dbf_memo.h"
#include "formats/files/runtime_error.h"
#include "tests/formats/dbf_bytes.h"
#include "tests/support/temp_dir.h"

namespace morvil {
namespace {

namespace fs = std::filesystem;
using testing::B;
using testing::Dbt3;
using testing::Dbt4;
using testing::FieldDesc;
using testing::Fpt;
using testing::Le;
using testing::RawBytes;
using testing::Record;
using testing::Table;
using testing::TempDir;

std::string Value(DbfFile& dbf, std::int32_t rec, int k) {
  AnsiString out;
  dbf.GetValue(rec, k, out);
  return out;
}

// A block number as dBase writes it: ten characters, right-aligned.
RawBytes Ref(std::uint32_t block) {
  std::string digits = std::to_string(block);
  return B(std::string(10 - digits.size(), ' ') + digits);
}
const RawBytes kNoMemo = B("          ");

// A text of n bytes that spans blocks, with a mark at its end.
std::string Long(std::size_t n) { return std::string(n - 3, 'x') + "FIN"; }

struct MemoCase {
  const char* name;
  unsigned char version;
  char type;
  int refLength;  // 10 digits, or 4 binary bytes (Visual FoxPro)
  const char* dbfName;
  const char* memoName;  // "" for no memo file
  RawBytes memo;
  std::vector<RawBytes> refs;             // one per record
  std::vector<std::string> expected;      // one per record
  std::vector<std::string> noteContains;  // the notes gathered over the records
};

void RunMemoCase(const MemoCase& c) {
  TempDir dir;
  const std::vector<FieldDesc> fields = {{"NOM", 'C', 4}, {"NOTES", c.type, c.refLength}};
  std::vector<RawBytes> records;
  for (const RawBytes& ref : c.refs) records.push_back(Record(' ', {B("nom "), ref}));
  const fs::path path = dir / c.dbfName;
  testing::WriteBytes(path, Table(c.version, fields, records, c.version == 0x30 ? 263 : 0));
  if (std::string(c.memoName) == "/") {
    fs::create_directory(dir / (path.stem().string() + ".dbt"));
  } else if (*c.memoName != '\0') {
    testing::WriteBytes(dir / c.memoName, c.memo);
  }
  const auto before = testing::ReadBytes(path);
  DbfFile dbf(OemCodePage::kCp850, fileio::SystemFileSystem());
  dbf.Init(path);
  ASSERT_NO_THROW(dbf.Open()) << c.name;
  EXPECT_TRUE(dbf.HasMemoFields()) << c.name;
  std::vector<std::string> notes;
  for (std::size_t r = 0; r < c.refs.size(); ++r) {
    std::string value;
    ASSERT_NO_THROW(value = Value(dbf, static_cast<std::int32_t>(r), 2)) << c.name;
    EXPECT_EQ(value, c.expected[r]) << c.name << ", record " << r;
    EXPECT_EQ(Value(dbf, static_cast<std::int32_t>(r), 1), "nom ") << c.name;
    for (std::string& n : dbf.TakeNotes()) notes.push_back(std::move(n));
  }
  ASSERT_EQ(notes.size(), c.noteContains.size()) << c.name;
  for (std::size_t i = 0; i < notes.size(); ++i) {
    EXPECT_NE(notes[i].find(c.noteContains[i]), std::string::npos) << c.name << ": " << notes[i];
  }
  dbf.Close();
  EXPECT_EQ(testing::ReadBytes(path), before) << c.name;
}

TEST(DbfMemoTest, MemoTextComesFromTheMemoFileOfEachForm) {
  // CP850 in the files: 0x8A is è, 0x82 é.
  const std::string note1 = "Premi\x8Are note\r\nseconde ligne";
  const std::string read1 = "Premi\xE8re note seconde ligne";
  const MemoCase cases[] = {
      {"dBase III .dbt, a memo over two blocks",
       0x83,
       'M',
       10,
       "clients.dbf",
       "clients.dbt",
       Dbt3({note1, Long(700), "apr\x82s"}),
       {Ref(1), kNoMemo, Ref(2), Ref(4)},
       {read1, "", Long(700), "apr\xE9s"},
       {}},
      {"dBase III .dbt, UTF-8 in the memos only: their text decides the page",
       0x83,
       'M',
       10,
       "biblio.dbf",
       "biblio.dbt",
       Dbt3({"Karsten, G\xC3\xBCnther", "De OOo \xC3\xA0 LibreOffice"}),
       {Ref(1), Ref(2)},
       // Decoding keeps the byte width, blanks making up for each shorter
       // character, as in every field.
       {"Karsten, G\xFCnther ", "De OOo \xE0 LibreOffice "},
       {}},
      {"dBase III .DBT in capitals beside a file in small letters",
       0x83,
       'M',
       10,
       "clients.dbf",
       "CLIENTS.DBT",
       Dbt3({"un"}),
       {Ref(1)},
       {"un"},
       {}},
      {"dBase IV .DBT of 1024-byte blocks",
       0x8B,
       'M',
       10,
       "CLIENTS.DBF",
       "CLIENTS.dbt",
       Dbt4(1024, {"quatre", Long(1500), "\x82t\x82"}),
       {Ref(1), Ref(2), Ref(4)},
       {"quatre", Long(1500), "\xE9t\xE9"},
       {}},
      {"dBase IV .DBT of 512-byte blocks, digits left-aligned",
       0x8B,
       'M',
       10,
       "t.dbf",
       "t.dbt",
       Dbt4(512, {"gauche"}),
       {B("1         ")},
       {"gauche"},
       {}},
      {"FoxPro .fpt of 64-byte blocks, a picture left out",
       0xF5,
       'M',
       10,
       "t.dbf",
       "t.fpt",
       Fpt(64, {{1, "renard"}, {0, "\x89PNG\r\n\x1A\n"}, {1, Long(200)}}),
       {Ref(8), Ref(9), Ref(10)},
       {"renard", "", Long(200)},
       {}},
      {"Visual FoxPro, block numbers in binary",
       0x30,
       'M',
       4,
       "t.DBF",
       "t.FPT",
       Fpt(512, {{1, "vfp un"}, {1, "vfp\tdeux"}}),
       {Le(1, 4), Le(0, 4), Le(2, 4)},
       {"vfp un", "", "vfp deux"},
       {}},
      {"Visual FoxPro blob holding text",
       0x30,
       'W',
       4,
       "t.dbf",
       "t.fpt",
       Fpt(64, {{1, "texte du blob"}, {2, "objet OLE"}}),
       {Le(8, 4), Le(9, 4)},
       {"texte du blob", ""},
       {}},
      {"FoxPro block size 0 counts bytes",
       0xF5,
       'M',
       10,
       "t.dbf",
       "t.fpt",
       Fpt(0, {{1, "octets"}}),
       {Ref(512)},
       {"octets"},
       {}},
  };
  for (const MemoCase& c : cases) RunMemoCase(c);
}

TEST(DbfMemoTest, MissingOrDamagedMemoFileGivesAWarningAndAnEmptyValue) {
  RawBytes dbt4LengthPast = Dbt4(512, {"court"});
  dbt4LengthPast[512 + 4] = 0xF0;  // a length of 0xF0 + ... bytes, past the end
  dbt4LengthPast[512 + 5] = 0x10;
  RawBytes fptLengthPast = Fpt(64, {{1, "court"}});
  fptLengthPast[512 + 6] = 0x7F;
  RawBytes dbt4LengthBelowItsHeader = Dbt4(512, {"court"});
  dbt4LengthBelowItsHeader[512 + 4] = 3;
  RawBytes dbt4BlockSize1 = Dbt4(512, {"court"});
  dbt4BlockSize1[20] = 1;  // the header's block size, 16 bits
  dbt4BlockSize1[21] = 0;
  const MemoCase cases[] = {
      {"dBase IV block size 1: one warning, no header bytes as text",
       0x8B,
       'M',
       10,
       "t.dbf",
       "t.dbt",
       dbt4BlockSize1,
       {Ref(1), Ref(2), Ref(1)},
       {"", "", ""},
       {"taille de bloc 1 incorrecte"}},
      {"no memo file: one warning for the file",
       0x83,
       'M',
       10,
       "t.dbf",
       "",
       {},
       {Ref(1), kNoMemo, Ref(2)},
       {"", "", ""},
       {"fichier mémo introuvable"}},
      {"memo file that is a directory",
       0x83,
       'M',
       10,
       "t.dbf",
       "/",
       {},
       {Ref(1), Ref(2)},
       {"", ""},
       {"illisible"}},
      {"memo file cut inside its header",
       0x8B,
       'M',
       10,
       "t.dbf",
       "t.dbt",
       B("\x01\x00"),
       {Ref(1)},
       {""},
       {"illisible"}},
      {"block past the end of the memo file",
       0x83,
       'M',
       10,
       "t.dbf",
       "t.dbt",
       Dbt3({"un"}),
       {Ref(99), Ref(1)},
       {"", "un"},
       {"bloc 99"}},
      {"dBase IV length past the end",
       0x8B,
       'M',
       10,
       "t.dbf",
       "t.dbt",
       dbt4LengthPast,
       {Ref(1)},
       {""},
       {"dépasse la fin"}},
      {"dBase IV length shorter than its own header",
       0x8B,
       'M',
       10,
       "t.dbf",
       "t.dbt",
       dbt4LengthBelowItsHeader,
       {Ref(1)},
       {""},
       {"dépasse la fin"}},
      {"FoxPro length past the end",
       0xF5,
       'M',
       10,
       "t.dbf",
       "t.fpt",
       fptLengthPast,
       {Ref(8)},
       {""},
       {"dépasse la fin"}},
      {"FoxPro block inside the header",
       0xF5,
       'M',
       10,
       "t.dbf",
       "t.fpt",
       Fpt(64, {{1, "un"}}),
       {Ref(3)},
       {""},
       {"bloc 3"}},
      {"Visual FoxPro block number far past the end",
       0x30,
       'M',
       4,
       "t.dbf",
       "t.fpt",
       Fpt(512, {{1, "un"}}),
       {Le(0xFFFFFFFFu, 4)},
       {""},
       {"bloc 4294967295"}},
      {"block number that is no number",
       0x83,
       'M',
       10,
       "t.dbf",
       "t.dbt",
       Dbt3({"un"}),
       {B("    12ab  "), B("99999999999")},
       {"", ""},
       {"numéro de bloc", "numéro de bloc"}},
  };
  for (const MemoCase& c : cases) RunMemoCase(c);
}

TEST(DbfMemoTest, FindsTheMemoFileWhateverTheCase) {
  struct Row {
    const char* name;
    std::vector<const char*> present;
    DbfDialect dialect;
    const char* found;  // "" for none
  };
  const Row rows[] = {
      {"same case", {"c.dbt"}, DbfDialect::kDbase3, "c.dbt"},
      {"extension in capitals", {"c.DBT"}, DbfDialect::kDbase3, "c.DBT"},
      {"name in capitals", {"C.DBT"}, DbfDialect::kDbase3, "C.DBT"},
      {"the exact name first", {"C.dbt", "c.dbt"}, DbfDialect::kDbase3, "c.dbt"},
      {"FoxPro prefers .fpt", {"c.dbt", "c.fpt"}, DbfDialect::kFoxPro, "c.fpt"},
      {"dBase prefers .dbt", {"c.dbt", "c.fpt"}, DbfDialect::kDbase4, "c.dbt"},
      {"the other one rather than none", {"c.fpt"}, DbfDialect::kDbase3, "c.fpt"},
      {"another name is not it", {"cc.dbt", "c.dbt.bak"}, DbfDialect::kDbase3, ""},
  };
  for (const Row& row : rows) {
    TempDir dir;
    for (const char* name : row.present) testing::WriteBytes(dir / name, {0});
    const std::optional<fs::path> found =
        MemoFile::Find(dir / "c.dbf", row.dialect, fileio::SystemFileSystem());
    if (*row.found == '\0') {
      EXPECT_FALSE(found) << row.name;
    } else {
      ASSERT_TRUE(found) << row.name;
      EXPECT_EQ(found->filename(), row.found) << row.name;
    }
  }
}

// Files that python-dbf and LibreOffice wrote, with the values dbfread reads
// from them (tests/formats/corpus/expected).
TEST(DbfCorpusTest, MemosAndTypedValuesOfRealWriters) {
  struct Row {
    const char* file;
    std::int32_t record;
    const char* field;
    std::string expected;  // Windows-1252
  };
  const Row rows[] = {
      {"pdbf-db3-cp850", 0, "REMARQUES",
       "Cliente depuis 1998. Pr\xE9"
       "f\xE8re le courrier \xE0 l'e-mail. Acc\xE8s : code 4512, 3e \xE9tage, porte \xE0 gauche."},
      {"pdbf-db3-cp850", 1, "REMARQUES", ""},
      {"pdbf-fp-cp850", 0, "NAISSANCE", "10/01/1960"},
      {"pdbf-fp-cp850", 0, "ACTIF", "Oui"},
      {"pdbf-fp-cp850", 1, "ACTIF", "Non"},
      {"pdbf-fp-cp850", 2, "ACTIF", ""},
      {"pdbf-fp-cp850", 3, "REMARQUES", "Texte sans accent pour cette page."},
      {"pdbf-vfp-cp1252", 0, "ENFANTS", "2"},
      {"pdbf-vfp-cp1252", 2, "ENFANTS", "-3"},
      {"pdbf-vfp-cp1252", 0, "COTISATION", "12.3456"},
      {"pdbf-vfp-cp1252", 3, "COTISATION", "922337203685477.5807"},
      {"pdbf-vfp-cp1252", 1, "TAUX", "-12500000000"},
      {"pdbf-vfp-cp1252", 4, "TAUX", "1e-07"},
      {"pdbf-vfp-cp1252", 0, "VU_LE", "22/12/2026 08:30:00"},
      {"pdbf-vfp-cp1252", 1, "VU_LE", ""},
      {"pdbf-vfp-cp1252", 2, "NAISSANCE", ""},
      {"pdbf-vfp-cp1252", 0, "NAISSANCE", "29/02/1980"},
      {"pdbf-vfp-cp1252", 4, "ACTIF", ""},
      {"debian-biblio", 0, "Author", "Artymiak, Jacek"},
      {"debian-biblio", 0, "Title", "LibreOffice Calc Functions and Formulas Tips"},
      {"debian-biblio", 1, "Author", ""},
  };
  const fs::path corpus = fs::path(MORVIL_SOURCE_DIR) / "tests" / "formats" / "corpus";
  for (const Row& row : rows) {
    DbfFile dbf(OemCodePage::kCp850, fileio::SystemFileSystem());
    dbf.Init(corpus / (std::string(row.file) + ".dbf"));
    dbf.Open();
    int k = 1;
    while (k <= dbf.FieldCount() && dbf.FieldName(k) != row.field) ++k;
    ASSERT_LE(k, dbf.FieldCount()) << row.file << " " << row.field;
    EXPECT_EQ(Value(dbf, row.record, k), row.expected) << row.file << " " << row.field;
    EXPECT_FALSE(dbf.HasNotes()) << row.file;
    dbf.Close();
  }
  // The hidden null flags of the Visual FoxPro file take no number, and the
  // deleted records are those python-dbf was told to delete.
  DbfFile vfp(OemCodePage::kCp850, fileio::SystemFileSystem());
  vfp.Init(corpus / "pdbf-vfp-cp1252.dbf");
  vfp.Open();
  EXPECT_EQ(vfp.FieldCount(), 9);
  EXPECT_EQ(vfp.FieldName(9), "REMARQUES");
  vfp.Close();
  for (const auto& [file, deleted] :
       {std::pair<const char*, int>{"pdbf-db3-cp850", 1}, {"pdbf-fp-cp850", 3}}) {
    DbfFile dbf(OemCodePage::kCp850, fileio::SystemFileSystem());
    dbf.Init(corpus / (std::string(file) + ".dbf"));
    dbf.Open();
    for (std::int32_t r = 0; r < dbf.RecordCount(); ++r) {
      EXPECT_EQ(dbf.IsDeleted(r), r == deleted) << file << " record " << r;
    }
    dbf.Close();
  }
}

}  // namespace
}  // namespace morvil
