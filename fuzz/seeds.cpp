// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#include "fuzz/seeds.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>

#include "formats/contacts/csv.h"
#include "formats/contacts/vcard_writer.h"
#include "formats/dbase/dbf.h"
#include "formats/phonebook/phonebook.h"
#include "formats/text/codepage.h"
#include "tests/formats/dbf_bytes.h"
#include "transfers/drivers/contact_mapping.h"
#include "transfers/engine/transfer_table.h"

namespace morvil::fuzz {

namespace {

namespace fs = std::filesystem;

// Copies byte for byte by the view's length, so a NUL inside a std::string is kept. A plain
// literal such as kAssignment ends at its first NUL, which is why the CSV seeds build their
// leading zero byte with std::string(1, '\0').
Bytes FromText(std::string_view text) { return Bytes(text.begin(), text.end()); }

// Low byte first, written over bytes that must already exist: nothing here grows the vector.
// 0x0188 at 8 puts 0x88 in b[8] and 0x01 in b[9].
void Put16(Bytes& b, std::size_t at, std::uint16_t v) {
  b[at] = static_cast<unsigned char>(v);
  b[at + 1] = static_cast<unsigned char>(v >> 8);
}

void Put32(Bytes& b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<unsigned char>(v >> (8 * i));
}

// ----------------------------------------------------------- phonebooks

Phonebook5Values Contact(int i) {
  // The index decides which fields stay empty, so a few records cover the gaps a reader meets.
  // Record 0 has all the fields set here; record 1 lacks company, second address line, surname and
  // fax number, and its postal code starts with spaces; record 2 lacks only the second address
  // line. Accented letters are single bytes of the Windows page.
  Phonebook5Values v;
  v[kV5Societe1] = i % 2 == 0 ? "Boulangerie Martin & Fils" : "";
  v[kV5Societe2] = "Direction";
  v[kV5Adresse1] = "12, rue de la Paix";
  v[kV5Adresse2] = i % 3 == 0 ? "B\xE2timent B" : "";
  v[kV5Postal] = i % 2 == 0 ? "75002" : "  F-69001 CEDEX";
  v[kV5Ville] = "Paris";
  v[kV5Pays] = "France";
  v[kV5Qualite] = "Madame";
  v[kV5Prenom] = "H\xE9l\xE8ne";
  v[kV5Nom] = i == 1 ? "" : "Martin";
  v[kV5Reference1] = "Client depuis 1991";
  v[kV5Telephone1] = "01 42 60 12 34";
  v[kV5Telecopie] = i % 2 == 0 ? "01 42 60 12 35" : "";
  v[kV5Minitel] = "3615 MARTIN";
  // 63 characters is the longest note the phonebook fuzzer accepts, so this one fills the field to
  // its limit.
  v[kV5Notes] = std::string(63, 'n');
  return v;
}

// A version 5 set as this system writes it.
Bytes WrittenPhonebook(int records) {
  // Every call uses the same base name, so the files of the previous call must be gone before Init
  // looks at it.
  ClearScratch();
  const fs::path base = ScratchDir() / "SEED";
  Phonebook5File phonebook(morvil::OemCodePage::kCp850, morvil::fileio::SystemFileSystem());
  Check(phonebook.Init(base), "seed phonebook not created");
  phonebook.Create();
  for (int i = 0; i < records; ++i) {
    phonebook.FillRecord(Contact(i));
    phonebook.AppendRecord();
  }
  // The file is read back only after Close, when the writer has finished with it. Only the .DAN
  // file goes into the seed.
  phonebook.Close();
  fs::path main = base;
  main += ".DAN";
  return ReadFile(main);
}

// A main file laid out by hand, as older versions of the fax program did.
Bytes HandPhonebook(char version, std::uint16_t recordSize, std::int32_t dataOffset, int records) {
  // The header is 768 zero bytes with the signature text at the start and the numbers at 92, 96
  // and 98. dataOffset must not be below 768, or the resize further down would cut the header
  // short.
  Bytes b(768, 0);
  const std::string_view text =
      version == '3' ? "ANNUAIRE BVRP SOFTW. VER 03.00" : "ANNUAIRE BVRP SOFTW. VER 05.00";
  std::memcpy(b.data(), text.data(), text.size());
  Put32(b, 92, static_cast<std::uint32_t>(dataOffset));
  Put16(b, 96, static_cast<std::uint16_t>(records));
  Put16(b, 98, recordSize);
  // Sizes the file for every record at once, so the loops only overwrite. Three records of 600
  // bytes after offset 768 give 768 + 1800 = 2568 bytes; an offset of 800 leaves a gap of 32 zero
  // bytes before the first record.
  b.resize(static_cast<std::size_t>(dataOffset) + static_cast<std::size_t>(recordSize) * records,
           0);
  const CodePage& oem = CodePage::Oem(morvil::OemCodePage::kCp850);
  for (int r = 0; r < records; ++r) {
    const std::size_t at = static_cast<std::size_t>(dataOffset) + std::size_t{recordSize} * r;
    const char* texts[] = {"DUPONT SA",
                           "Ventes",
                           "3 place de l'\xC9glise",
                           "",
                           "69001",
                           "LYON",
                           "France",
                           "M. Dupont",
                           "Fournisseur",
                           "04 78 28 11 22",
                           "",
                           "04 78 28 11 23",
                           ""};
    // `texts` is indexed by the field's place in kPhonebook3Fields, so it needs an entry for each
    // field there and has 13. Both versions are filled with this version 3 layout; what differs
    // for '5' is the signature.
    for (std::size_t f = 0; f < kPhonebook3Fields.size(); ++f) {
      const RecordField field = kPhonebook3Fields[f];
      const AnsiString oemText = oem.AnsiToOem(texts[f]);
      for (std::size_t i = 0; i < oemText.size() && i < field.width; ++i) {
        // A short record ends before some of the fields do. Without this test, a field beyond byte
        // 600 of a 600-byte record would spill into the next record, or past the end of the vector
        // in the last one.
        if (field.offset + i < recordSize) b[at + field.offset + i] = oemText[i];
      }
    }
  }
  return b;
}

// --------------------------------------------------------------- dBase

struct Field {
  const char* name;
  char type;
  std::uint8_t length;
};

// A dBase file as this system writes it.
Bytes WrittenDbf(std::initializer_list<Field> fields, int records) {
  // Fields have to be added before Create and each record is put together field by field before
  // WriteRecord. As in WrittenPhonebook, the scratch directory is emptied first because the base
  // name is reused.
  ClearScratch();
  const fs::path base = ScratchDir() / "SEED";
  DbfFile dbf(morvil::OemCodePage::kCp850, morvil::fileio::SystemFileSystem());
  dbf.Init(base);
  for (const Field& f : fields) dbf.AddField(f.name, f.type, f.length);
  dbf.Create();
  for (int r = 0; r < records; ++r) {
    int k = 1;
    for (const Field& f : fields) {
      // Leaves out one field in four, on a diagonal: record 0 does not set field 4, record 1 does
      // not set field 3, record 2 does not set field 2. With four fields and four records each
      // field is left out once. k counts from 1, as PutField numbers the fields.
      if ((r + k) % 4 != 0) {
        dbf.PutField(k, f.type == 'N' ? AnsiString(std::to_string(r))
                                      : "Soci\xE9t\xE9 " + std::string(f.name));
      }
      ++k;
    }
    dbf.WriteRecord();
  }
  dbf.Close();
  fs::path file = base;
  file += ".DBF";
  return ReadFile(file);
}

// The header of other writers: a longer header than its fields need (the
// terminator ends the list early), deleted records, no end byte.
Bytes ForeignDbf() {
  Bytes b = WrittenDbf({{"NOM", 'C', 20}, {"VILLE", 'C', 12}, {"AGE", 'N', 3}}, 3);
  // Move the records 263 bytes further, as a backlink area does.
  const std::size_t headerLength = b[8] | (b[9] << 8);
  // The old header is copied whole, terminator included, then zeros follow it up to the new start
  // of the records. If the header took 129 bytes, the records would now start at 392.
  Bytes out(b.begin(), b.begin() + static_cast<std::ptrdiff_t>(headerLength));
  out.resize(headerLength + 263, 0);
  // Stopping one byte before the end drops the end-of-file byte that closes the written file.
  out.insert(out.end(), b.begin() + static_cast<std::ptrdiff_t>(headerLength), b.end() - 1);
  // The header's own length at bytes 8 and 9 must agree with the move, or a reader would look for
  // the first record inside the zeros.
  Put16(out, 8, static_cast<std::uint16_t>(headerLength + 263));
  out[0] = 0x30;
  // The first byte of a record is its deletion flag, so this marks the first record as deleted.
  out[headerLength + 263] = '*';
  return out;
}

// Text in other pages than the phonebook's: the same file with another
// language driver byte and other bytes in its first field.
Bytes InPage(unsigned char driver, const std::string& name, const std::string& value) {
  Bytes b = WrittenDbf({{"NOM", 'C', 24}, {"VILLE", 'C', 12}}, 2);
  b[29] = driver;
  // The first field descriptor starts at byte 32, with its name. The new name must have at least
  // three bytes to cover "NOM" whole, and must be short enough to stay inside the descriptor's
  // name.
  std::copy(name.begin(), name.end(), b.begin() + 32);
  const std::size_t headerLength = b[8] | (b[9] << 8);
  // The + 1 steps over the deletion flag to the first field of the first record. The bytes go in
  // raw, without conversion, so they stand in the page the test wants. The second record keeps the
  // text WrittenDbf gave it.
  std::copy(value.begin(), value.end(), b.begin() + static_cast<std::ptrdiff_t>(headerLength + 1));
  return b;
}

// ------------------------------------------------------------ settings

const char kAssignment[] =
    "[champs annuaire]\r\n"
    "Qualit\xE9=1\r\nPr\xE9nom=2\r\nNom=3\r\nSoci\xE9t\xE9 1=4\r\nSoci\xE9t\xE9 2=0\r\n"
    "Adresse 1=5\r\nAdresse 2=6\r\nCode postal=7\r\nVille=8\r\nPays=0\r\n"
    "T\xE9l\xE9phone 1=9\r\nT\xE9l\xE9phone 2=10\r\nNum\xE9ro Fax=11\r\n"
    "Num\xE9ro Modem=0\r\nNum\xE9ro Minitel=0\r\nR\xE9"
    "f\xE9rence 1=12\r\nNotes=13\r\n";

// The same section in the shapes a settings file takes: single-byte and UTF-8 text, with and
// without a byte order mark, both kinds of line end, and a last line without one. Others repeat a
// section or a key in another case, give values that are not plain numbers, or hold lines that are
// not assignments at all.
std::vector<Seed> SettingsSeeds() {
  return {
      {"empty", {}},
      {"assignment-cp1252-crlf", FromText(kAssignment)},
      {"assignment-utf8-bom",
       FromText("\xEF\xBB\xBF[champs annuaire]\nQualité=1\nPrénom=$1F\nNom= -7 \nNotes=yes\n")},
      {"several-sections",
       FromText("; réglages\n[Fenêtre]\nGauche=10\nHaut=20\n\n[champs annuaire]\nNom=3\n"
                "nom=4\n[CHAMPS ANNUAIRE]\nVille=9\n[vide]\n")},
      {"odd-lines", FromText("Sans=section\n[ouvert\n  [champs annuaire]  \n = rien\nNom\n"
                             "Ville = 8 ; commentaire\nPays=\n")},
      {"no-final-break", FromText("[champs annuaire]\r\nNom=3")},
      {"long-value", FromText("[champs annuaire]\nNotes=" + std::string(300, 'x') + "\n")},
  };
}

// ------------------------------------------------------------ transfers

// A transfer fuzzer input: the transfer's row of the table, its choices,
// then the source file.
std::vector<Seed> WithControl(std::uint8_t row, std::uint8_t control, const std::string& prefix,
                              const std::vector<Seed>& files) {
  std::vector<Seed> seeds;
  for (const Seed& file : files) {
    // The two control bytes come before the file's first byte: row 9 with control 0 gives 09 00
    // and then the file unchanged. The seed's name joins both parts, as in "dan2dbf-written-3".
    Bytes bytes{row, control};
    bytes.insert(bytes.end(), file.bytes.begin(), file.bytes.end());
    seeds.push_back({prefix + "-" + file.name, std::move(bytes)});
  }
  return seeds;
}

// The written sets have 0 and 3 records. The ones laid out by hand vary one thing at a time:
// records shorter than 768 bytes, data that starts 32 bytes after the header's end, and the
// version.
std::vector<Seed> PhonebookSeeds() {
  return {
      {"written-empty", WrittenPhonebook(0)},
      {"written-3", WrittenPhonebook(3)},
      {"v3-768", HandPhonebook('3', 768, 768, 2)},
      {"v3-short-records", HandPhonebook('3', 600, 768, 3)},
      {"v3-data-at-800", HandPhonebook('3', 768, 800, 1)},
      {"v5-by-hand", HandPhonebook('5', 768, 768, 2)},
  };
}

// The dBase files other programs wrote (GDAL, python-dbf, LibreOffice, pyshp,
// R, Debian's own), from the tests' corpus, when the build says where it is.
void AddCorpusDbfs(std::vector<Seed>& seeds) {
#ifdef MORVIL_DBF_CORPUS_DIR
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(MORVIL_DBF_CORPUS_DIR)) {
    if (entry.is_regular_file() && entry.path().extension() == ".dbf")
      files.push_back(entry.path());
  }
  // Directory order is not specified, so sorting gives the seeds the same order on each run.
  std::sort(files.begin(), files.end());
  for (const fs::path& file : files) {
    seeds.push_back({"corpus-" + file.stem().string(), ReadFile(file)});
  }
#else
  (void)seeds;
#endif
}

// The variants other programs write, laid out by hand, with their memo files
// after the tag the dBase targets split their input at; and those memo files
// damaged in the ways a copy or a crash leaves them.
void AddVariantDbfs(std::vector<Seed>& seeds) {
  using testing::B;
  using testing::Le;
  using testing::Record;
  using testing::Table;
  // One small table is reused for each version byte, with one live and one deleted record, so only
  // the first byte tells the variants apart. The seed names spell that byte in decimal: 0x43
  // becomes "version-67".
  const std::vector<testing::FieldDesc> plain = {{"NOM", 'C', 8}, {"VILLE", 'C', 6}};
  const std::vector<Bytes> plainRecords = {Record(' ', {B("Dupont  "), B("Caen  ")}),
                                           Record('*', {B("Martin  "), B("Lyon  ")})};
  for (const unsigned char version : {0x02, 0x43, 0x63, 0xCB, 0xFB}) {
    seeds.push_back({"version-" + std::to_string(version), Table(version, plain, plainRecords)});
  }
  const std::vector<testing::FieldDesc> memoFields = {
      {"NOM", 'C', 8}, {"NOTES", 'M', 10}, {"NE_LE", 'D', 8}, {"ACTIF", 'L', 1}};
  // A memo field holds its block number as ten characters of text, right-aligned; ten blanks mean
  // no memo. The other values are edge cases too: 29 February of a leap year, an empty date, and
  // '?' for a logical that was never set. Each value must have exactly its field's length.
  const std::vector<Bytes> memoRecords = {
      Record(' ', {B("Dupont  "), B("         1"), B("19800229"), B("T")}),
      Record('*', {B("Martin  "), B("          "), B("        "), B("?")}),
      Record(' ', {B("Durand  "), B("         2"), B("20261222"), B("F")})};
  const Bytes db3 = Table(0x83, memoFields, memoRecords);
  const Bytes db4 = Table(0x8B, memoFields, memoRecords);
  // The second memo is 600 bytes long, more than one 512-byte block, so a reader has to carry on
  // into the next block. The records above refer to the two memos as blocks 1 and 2.
  const Bytes dbt3 = testing::Dbt3({"Appeler\r\navant 10 h", std::string(600, 'n')});
  const Bytes dbt4 = testing::Dbt4(512, {"quatre", std::string(600, 'q')});
  seeds.push_back({"dbase3-memo", JoinDbfInput(db3, kMemoTagDbt, dbt3)});
  seeds.push_back({"dbase4-memo", JoinDbfInput(db4, kMemoTagDbt, dbt4)});
  seeds.push_back({"memo-file-missing", db3});
  seeds.push_back({"memo-file-is-a-directory", JoinDbfInput(db3, kMemoDirTagDbt, {})});
  seeds.push_back({"memo-file-cut-in-its-header", JoinDbfInput(db4, kMemoTagDbt, {1, 0})});
  // 1024 bytes keep the header block and block 1. The first record's memo is still there, but the
  // third record's block 2 would start exactly at the end of the file.
  seeds.push_back({"dbt3-block-past-the-end",
                   JoinDbfInput(db3, kMemoTagDbt, Bytes(dbt3.begin(), dbt3.begin() + 1024))});
  Bytes dbt4Long = dbt4;
  // Block 1 starts at 512, and its length is stored low byte first in bytes 4 to 7. Byte 7 is
  // therefore the highest: 0x7F makes the length at least 2130706432, still positive as a signed
  // 32-bit number.
  dbt4Long[512 + 7] = 0x7F;  // a length running far past the end
  seeds.push_back({"dbt4-length-past-the-end", JoinDbfInput(db4, kMemoTagDbt, dbt4Long)});

  const std::vector<testing::FieldDesc> foxFields = {{"NOM", 'C', 8}, {"NOTES", 'M', 10}};
  // Blocks are 64 bytes here and the memo file's header takes 512, so the first memo is block 8 (8
  // * 64 = 512). It is short enough for one block, so the second is block 9, at 576.
  const Bytes fox = Table(0xF5, foxFields,
                          {Record(' ', {B("Dupont  "), B("         8")}),
                           Record(' ', {B("Martin  "), B("         9")})});
  // The first number of each pair is the block's type: 1 for text, 0 for a picture. The second
  // memo therefore holds bytes that are not text.
  const Bytes fpt = testing::Fpt(64, {{1, "renard"}, {0, "\x89PNG\r\n"}});
  seeds.push_back({"foxpro-memo", JoinDbfInput(fox, kMemoTagFpt, fpt)});
  Bytes fptLong = fpt;
  // FoxPro memo files store numbers high byte first, unlike the .DBT above, so byte 4 of the block
  // is the length's highest. Setting it to 1 adds 16777216 to the length.
  fptLong[512 + 4] = 0x01;
  seeds.push_back({"fpt-length-past-the-end", JoinDbfInput(fox, kMemoTagFpt, fptLong)});
  Bytes fptNoBlockSize = fpt;
  // Bytes 6 and 7 of the header are the block size. With 0, a block number times the size gives 0
  // for every memo, so the reader cannot find one by plain multiplication.
  fptNoBlockSize[6] = fptNoBlockSize[7] = 0;
  seeds.push_back({"fpt-block-size-0", JoinDbfInput(fox, kMemoTagFpt, fptNoBlockSize)});

  // Visual FoxPro: binary types, a nullable field, a short varchar, the
  // hidden _NullFlags column, binary memo block numbers.
  const std::vector<testing::FieldDesc> vfpFields = {{"NOM", 'V', 8, 0, 0x02},
                                                     {"ENFANTS", 'I', 4, 0, 0x02},
                                                     {"SOLDE", 'Y', 8},
                                                     {"TAUX", 'B', 8},
                                                     {"VU_LE", 'T', 8},
                                                     {"NOTES", 'M', 4},
                                                     {"_NullFlags", '0', 1, 0, 0x05}};
  // A varchar shorter than its field keeps its length in the field's last byte: "abc", four zeros,
  // then 3, eight bytes in all. "Dupont12" fills its field and needs no length byte. Which of the
  // two applies is told by a bit in _NullFlags.
  Bytes shortName = B("abc");
  shortName.resize(7, 0);
  shortName.push_back(3);
  // A date and time is two 32-bit numbers, low byte first: the Julian day and the milliseconds
  // since midnight. 2451545 is 1 January 2000, and 45296000 is 12:34:56 (45240 seconds for 12:34,
  // plus 56).
  Bytes when = Le(2451545, 4);
  testing::Put(when, Le(45296000, 4));
  // The last byte of each record is _NullFlags: 0x00 for a full name, 0x01 for the short varchar,
  // 0x06 for a null name and a null number of children. The currency 123456 has four implied
  // decimals, so it is 12.3456, and 0x3FE0000000000000 is the double 0.5. Block 0 means no memo,
  // while block 99 lies far beyond a file that holds one. The final 263 lengthens the header, as
  // in ForeignDbf.
  const Bytes vfp =
      Table(0x32, vfpFields,
            {Record(' ', {B("Dupont12"),
                          Le(2, 4),
                          Le(123456, 8),
                          Le(0x3FE0000000000000ull, 8),
                          when,
                          Le(1, 4),
                          {0x00}}),
             Record(' ', {shortName, Le(7, 4), Le(0, 8), Le(0, 8), Le(0, 8), Le(0, 4), {0x01}}),
             Record(' ', {B("zzzzzzzz"), Le(9, 4), Le(1, 8), Le(1, 8), when, Le(99, 4), {0x06}})},
            263);
  seeds.push_back(
      {"visual-foxpro-types", JoinDbfInput(vfp, kMemoTagFpt, testing::Fpt(512, {{1, "vfp"}}))});

  const std::vector<testing::FieldDesc> level7Fields = {
      {"NOM_DE_FAMILLE", 'C', 8}, {"NUMERO", 'I', 4}, {"MONTANT", 'O', 8}, {"QUAND", '@', 8}};
  // Level 7 stores numbers high byte first with the sign bit flipped for values that are not
  // negative. 0x80000005 is therefore 5, and 0xC004000000000000 is the double 0x4004000000000000,
  // which is 2.5.
  const std::vector<Bytes> level7Records = {
      Record(' ', {B("Dupont  "), testing::Be(0x80000005u, 4),
                   testing::Be(0xC004000000000000ull, 8), testing::Be(0xC2C1B5D1BF000000ull, 8)})};
  const Bytes level7 = testing::Level7Table(level7Fields, level7Records);
  seeds.push_back({"level-7", level7});
  Bytes level7NoTerminator = level7;
  // The header is 68 bytes and four descriptors of 48, which makes 260 without a terminator. That
  // is 0x0104, and the cast keeps the low byte, 4, for byte 8; the high byte in byte 9 is left
  // alone. The declared header now ends right after the last descriptor.
  level7NoTerminator[8] = static_cast<unsigned char>(68 + 4 * 48);
  seeds.push_back({"level-7-without-terminator", level7NoTerminator});
}

// The corpus files that have a memo file, with it.
void AddCorpusMemoDbfs(std::vector<Seed>& seeds) {
#ifdef MORVIL_DBF_CORPUS_DIR
  for (const char* name : {"pdbf-db3-cp850", "pdbf-fp-cp850", "pdbf-vfp-cp1252"}) {
    const fs::path dbf = fs::path(MORVIL_DBF_CORPUS_DIR) / (std::string(name) + ".dbf");
    // "fp" is found in the names with -fp- and -vfp- but not in the -db3- one. It decides both the
    // memo file's extension and the tag, which must agree for SplitDbfInput to write the memo
    // under the right name.
    const bool fox = std::string(name).find("fp") != std::string::npos;
    const fs::path memo = fs::path(dbf).replace_extension(fox ? ".fpt" : ".dbt");
    seeds.push_back({"corpus-" + std::string(name) + "-with-memo",
                     JoinDbfInput(ReadFile(dbf), fox ? kMemoTagFpt : kMemoTagDbt, ReadFile(memo))});
  }
#else
  (void)seeds;
#endif
}

std::vector<Seed> DbfSeeds() {
  std::vector<Seed> seeds = {
      {"no-field", WrittenDbf({}, 2)},
      {"contacts",
       WrittenDbf({{"NOM", 'C', 30}, {"PRENOM", 'C', 20}, {"VILLE", 'C', 25}, {"CP", 'N', 5}}, 4)},
      {"winphone-like",
       WrittenDbf({{"ALIAS", 'C', 24}, {"NOTES", 'C', 254}, {"TYPEPREF", 'N', 2}}, 2)},
      {"foreign-header", ForeignDbf()},
      // UTF-8 with no mark, a name in it, a character cut at the field's end.
      {"page-utf8-unmarked", InPage(0x00, "PR\xC3\x89NOM",
                                    "\xC5\x81\xC3\xB3"
                                    "d\xC5\xBA \xE2\x82")},
      {"page-cp1251-driver", InPage(0xC9, "\xC8\xCC\xDF", "\xC6\xF3\xEA\xEE\xE2 \xD9")},
      {"page-cp932-driver", InPage(0x13, "NOM", "\x93\x8C\x8B\x9E \x93")},
      {"page-cp1252-unmarked", InPage(0x00, "SOCI\xC9T\xC9", "H\xE9l\xE8ne \x80\x9C")},
      // A .CPG beside the file: a page it names, and one it cannot.
      {"page-utf8-cpg", WithCpg(InPage(0x00, "PR\xC3\x89NOM", "\xC5\x81\xC3\xB3"), "UTF-8\r\n")},
      {"page-unknown-cpg", WithCpg(InPage(0xC9, "\xC8\xCC\xDF", "\xC6\xF3\xEA"), "KOI9-XYZ")},
  };
  AddCorpusDbfs(seeds);
  AddVariantDbfs(seeds);
  AddCorpusMemoDbfs(seeds);
  return seeds;
}

// The texts hold the characters that mean something in the output formats: a comma, a semicolon, a
// backslash and double quotes. A writer has to escape or quote them, and the seeds then show a
// reader how that looks.
Phonebook5Values SeedRecord(int i) {
  Phonebook5Values v;
  v[kV5Nom] = "Lef\xE8vre " + std::to_string(i);
  v[kV5Prenom] = "H\xE9l\xE8ne";
  v[kV5Societe1] = "SOCI\xC9T\xC9, SARL";
  v[kV5Adresse1] = "12; rue \\ Paix";
  v[kV5Adresse2] = "B\xE2timent \"B\"";
  v[kV5Ville] = "PARIS";
  v[kV5Telephone1] = "01 02";
  v[kV5Modem] = "03";
  v[kV5Reference2] = "R2";
  v[kV5Notes] = std::string(60, 'n');
  return v;
}

std::vector<Seed> VcardSeeds() {
  std::vector<Seed> seeds;
  for (const VcardVersion version : {VcardVersion::k40, VcardVersion::k30}) {
    std::string out;
    CardScratch scratch(OemCodePage::kCp850);
    // The three cards are appended to one string and share one scratch object. They also share the
    // same identifier, so only the number in the surname tells them apart.
    for (int i = 0; i < 3; ++i) AppendCard(SeedRecord(i), "urn:uuid:0", version, scratch, out);
    seeds.push_back({version == VcardVersion::k40 ? "written-4.0" : "written-3.0", FromText(out)});
  }
  // Version 2.1 habits: parameters without TYPE=, bytes spelled as =E9, and an "=" at the end of a
  // line that continues the value on the next. The photo's base64 data ends at an empty line.
  seeds.push_back(
      {"qp-2.1", FromText("BEGIN:VCARD\r\nVERSION:2.1\r\n"
                          "N;CHARSET=ISO-8859-1;ENCODING=QUOTED-PRINTABLE:Ren=E9;Fran=E7ois\r\n"
                          "ADR;WORK;ENCODING=QUOTED-PRINTABLE:;;a=0D=0A=\r\nb;c;;1;F\r\n"
                          "TEL;WORK;FAX:01\r\nPHOTO;ENCODING=BASE64:\r\n AAAA\r\n\r\n"
                          "END:VCARD\r\n")});
  // Lines end in a bare LF, and one that starts with a space or a tab continues the line before
  // it. The card also has a group prefix, a comma inside a quoted parameter and an escaped
  // semicolon that must not split the organisation.
  seeds.push_back(
      {"folded-bom", FromText("\xEF\xBB\xBF"
                              "BEGIN:VCARD\nVERSION:3.0\nFN:a\n b\n\tc\n"
                              "item1.TEL;TYPE=\"work,voice\":1\nORG:x\\;y;z\nEND:VCARD\n")});
  seeds.push_back({"unterminated", FromText("BEGIN:VCARD\r\nFN:a\r\n")});
  return seeds;
}

std::vector<Seed> CsvSeeds() {
  std::vector<Seed> seeds;
  for (const char separator : {',', ';', '\t'}) {
    // The byte order mark is in the string before the writer gets it, so the header and the rows
    // come after it.
    std::string out(kUtf8ByteOrderMark);
    CsvWriter csv(out, separator);
    CardScratch scratch(OemCodePage::kCp850);
    AppendCsvHeader5(csv);
    for (int i = 0; i < 3; ++i) AppendCsvRow(SeedRecord(i), scratch, csv);
    // Control byte: detect the separator and the encoding.
    seeds.push_back({std::string("written-") + (separator == ','   ? "comma"
                                                : separator == ';' ? "semicolon"
                                                                   : "tab"),
                     FromText(std::string(1, '\0') + out)});
  }
  // After the control byte come a quoted field with a line break and doubled quotes inside it, an
  // empty line, and a row of two empty fields.
  seeds.push_back({"windows-1252-quoted",
                   FromText(std::string(1, '\x08') +
                            "Nom;Notes\r\n\"Ren\xE9\";\"l1\r\nl2 \"\"x\"\"\"\r\n\r\n;\r\n")});
  seeds.push_back({"short-row", FromText(std::string(1, '\0') + "a,b,c\n1,2\n")});
  return seeds;
}

}  // namespace

// Gives an empty list for a name it does not know. Building phonebook, dbf or transfer seeds
// empties the scratch directory and writes there, so a caller must not keep files in it across
// this call. make_seeds uses each seed's name as its file name, so names have to differ within one
// target.
std::vector<Seed> SeedsFor(std::string_view target) {
  if (target == "phonebook") return PhonebookSeeds();
  if (target == "dbf") return DbfSeeds();
  if (target == "settings") return SettingsSeeds();
  if (target == "vcard") return VcardSeeds();
  if (target == "csv") return CsvSeeds();
  if (target == "transfer") {
    // `control` packs the choices into one byte. 0x15 is a first write that fails (high nibble 1),
    // with bit 0 for the deleted records left out and bit 2 for ';'; 0x22 is a second write that
    // fails, with page 437.
    struct Variant {
      TransferId id;
      std::uint8_t control;
      const char* name;
    };
    // Each transfer plain, and with its choices and faults: bit 0 the
    // second line or the deleted records left out, bit 1 page 437, bit 2
    // cards 3.0 or ';', the high nibble a failing write (1-13), sync (14)
    // or rename (15).
    const Variant variants[] = {
        {TransferId::kDanToDbf, 0x00, "dan2dbf"},
        {TransferId::kDanToDbf, 0x30, "dan2dbf-write3-fails"},
        {TransferId::kDanToPkg, 0x00, "dan2pkg"},
        {TransferId::kDanToPkg, 0x01, "dan2pkg-second-line"},
        {TransferId::kDanToPkg, 0xF0, "dan2pkg-rename-fails"},
        {TransferId::kDanToVcf, 0x04, "dan2vcf-3.0"},
        {TransferId::kDanToVcf, 0xE0, "dan2vcf-sync-fails"},
        {TransferId::kDanToCsv, 0x22, "dan2csv-437-write2-fails"},
        {TransferId::kDbfToDan, 0x00, "dbf2dan"},
        {TransferId::kDbfToDan, 0x02, "dbf2dan-437"},
        {TransferId::kDbfToDan, 0x01, "dbf2dan-without-deleted"},
        {TransferId::kDbfToDan, 0x20, "dbf2dan-write2-fails"},
        {TransferId::kDbfToVcf, 0x00, "dbf2vcf"},
        {TransferId::kDbfToCsv, 0x15, "dbf2csv-semicolon-write1-fails"},
        {TransferId::kVcfToDan, 0x00, "vcf2dan"},
        {TransferId::kVcfToDan, 0x30, "vcf2dan-write3-fails"},
        {TransferId::kCsvToDan, 0x00, "csv2dan"},
        {TransferId::kCsvToDan, 0xF2, "csv2dan-437-rename-fails"},
    };
    std::vector<Seed> seeds;
    for (const Variant& v : variants) {
      // The transfer table says what kind of file each transfer reads, and that picks the seeds.
      // Any kind other than the three named here gets the CSV ones.
      const SourceKind kind = TransferOf(v.id).source;
      const std::vector<Seed> files = kind == SourceKind::kPhonebook ? PhonebookSeeds()
                                      : kind == SourceKind::kDbase   ? DbfSeeds()
                                      : kind == SourceKind::kVcard   ? VcardSeeds()
                                                                     : CsvSeeds();
      // WithControl returns a list of its own, which lives as long as the loop, so its seeds can
      // be moved out instead of copied.
      for (Seed& s : WithControl(static_cast<std::uint8_t>(v.id), v.control, v.name, files)) {
        seeds.push_back(std::move(s));
      }
    }
    // The field list of a dBase file.
    for (Seed& s : WithControl(9, 0x00, "fields", DbfSeeds())) seeds.push_back(std::move(s));
    return seeds;
  }
  return {};
}

}  // namespace morvil::fuzz
