// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#include "formats/phonebook/phonebook.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "formats/files/runtime_error.h"
#include "formats/phonebook/open_phonebook.h"
#include "tests/support/faulty_file_system.h"
#include "tests/support/scripted_user.h"
#include "tests/support/temp_dir.h"

namespace morvil {
namespace {

namespace fs = std::filesystem;
using testing::Bytes;
using testing::ReadBytes;
using testing::ScriptedUser;
using testing::TempDir;
using testing::WriteBytes;

// Exercises phonebook files from both sides. The writing tests go through Init, Create,
// FillRecord, AppendRecord and Close, then compare the bytes on disk with ones built here by hand;
// the new set takes its name only at Close, so the create tests look at the directory before and
// after it, and after failures. The reading tests build a file in memory with MakePhonebook,
// damage or fill it, write it out and read it through Init, Open and ReadRecord. Errors arrive as
// RuntimeError and are compared by code.
const char* const kSideExtensions[] = {".CRT", ".ADR", ".I01", ".I02", ".GRP"};

// Stores the value low byte first, overwriting bytes already there: 768 in 2 bytes becomes 00 03.
// at() throws if the buffer is too short, so a wrong offset fails the test instead of corrupting
// memory.
void PutLE(Bytes& b, std::size_t at, std::uint32_t value, int width) {
  for (int i = 0; i < width; ++i) b.at(at + i) = static_cast<unsigned char>(value >> (8 * i));
}

// Writes no terminator: a text ends at the zero bytes already in the buffer, or runs on into
// whatever follows. Texts holding a byte 0 must come as a std::string built with its length.
void PutText(Bytes& b, std::size_t at, const std::string& text) {
  for (std::size_t i = 0; i < text.size(); ++i) b.at(at + i) = static_cast<unsigned char>(text[i]);
}

// Returns the whole field, zero bytes included, so that padding is compared too. The caller must
// have checked that the file reaches at + width.
std::string Field(const Bytes& file, std::size_t at, std::size_t width) {
  return std::string(file.begin() + static_cast<std::ptrdiff_t>(at),
                     file.begin() + static_cast<std::ptrdiff_t>(at + width));
}

std::string Nuls(std::size_t n) { return std::string(n, '\0'); }

// The header a new set must carry, typed in from the format description
// rather than taken from the code under test.
Bytes ExpectedEmptyHeader() {
  // Starts from zeros, so each byte not set below is expected to be 0 on disk.
  Bytes h(768, 0);
  PutText(h, 0, "ANNUAIRE BVRP SOFTW. VER 05.00");
  PutText(h, 32, "\x0A\x0D");
  PutText(h, 77, "\x0A\x0D\x1A");
  PutText(h, 80, std::string("\xD6\xA9\x06\x01\x00\x01\x00\x00\x60\x00\x00\x00", 12));
  // Read low byte first, this gives 768 at 92 (where the records start), 0 at 96 (the count) and
  // 768 at 98 (the record size), the same places MakePhonebook fills. The explicit length keeps
  // the zero bytes in the string.
  PutText(h, 92, std::string("\x00\x03\x00\x00\x00\x00\x00\x03\x1F\x00", 10));
  const std::uint32_t table[31][3] = {
      {0, 32, 1},   {32, 32, 1},  {64, 32, 1},  {96, 32, 1},  {128, 32, 1}, {160, 5, 1},
      {165, 32, 1}, {197, 32, 1}, {229, 24, 1}, {253, 24, 1}, {277, 32, 1}, {309, 16, 1},
      {325, 24, 6}, {349, 24, 1}, {363, 24, 1}, {387, 24, 1}, {411, 24, 1}, {435, 24, 1},
      {435, 24, 1}, {459, 24, 1}, {483, 21, 1}, {504, 4, 1},  {508, 21, 1}, {529, 12, 1},
      {541, 21, 1}, {562, 14, 1}, {576, 64, 1}, {640, 21, 1}, {661, 12, 1}, {683, 12, 1},
      {695, 12, 1}};
  // Each row takes eight bytes from offset 160: 4, 2 and 2. Row 10, {277, 32, 1}, lands at 240 as
  // 15 01 00 00, 20 00, 01 00; the last row ends at 407.
  for (int i = 0; i < 31; ++i) {
    PutLE(h, 160 + 8 * i, table[i][0], 4);
    PutLE(h, 164 + 8 * i, table[i][1], 2);
    PutLE(h, 166 + 8 * i, table[i][2], 2);
  }
  return h;
}

// A phonebook as other programs leave it: a header with the given numbers
// and `count` records of `recordSize` bytes.
Bytes MakePhonebook(char version, std::uint16_t count, std::uint16_t recordSize = 768,
                    std::int32_t dataOffset = 768) {
  // Widening the count first keeps the product out of int, which two 16-bit numbers can overflow.
  // The buffer is laid out for records at 768, whatever dataOffset says: that argument changes the
  // header only.
  Bytes b(768 + std::size_t{count} * recordSize, 0);
  std::string text = "ANNUAIRE BVRP SOFTW. VER 05.00";
  // Index 26 is the "5" of "05.00", the byte the readers tell the version by.
  text[26] = version;
  PutText(b, 0, text);
  PutLE(b, 92, static_cast<std::uint32_t>(dataOffset), 4);
  PutLE(b, 96, count, 2);
  PutLE(b, 98, recordSize, 2);
  return b;
}

// The count includes the descriptor that the iteration itself holds on the directory. Only the
// comparison of two calls means something, not the number alone.
std::size_t OpenDescriptors() {
  std::size_t n = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator("/proc/self/fd")) ++n;
  return n;
}

// Returns 0 when nothing is thrown, so an expected code must not be 0. Other exceptions pass
// through and fail the test. Objects local to the action are already destroyed when this returns,
// which lets callers check what their destructors left behind.
int ErrorCode(const std::function<void()>& action) {
  try {
    action();
  } catch (const RuntimeError& e) {
    return e.code();
  }
  return 0;
}

// The text of a field read as the file's own bytes, as ReadRecord gives it:
// up to its first byte 0, in Windows-1252.
std::string AnsiOf(std::string_view bytes) {
  // Always decodes with CP850, so it can only be compared with a book opened for that page. The
  // buffer has room for the whole field and is then shrunk to the length the conversion returns.
  std::string text(bytes.size(), '\0');
  text.resize(CodePage::Oem(OemCodePage::kCp850)
                  .OemToAnsiUpToNul(reinterpret_cast<const unsigned char*>(bytes.data()),
                                    reinterpret_cast<unsigned char*>(text.data()), bytes.size()));
  return text;
}

// Both readings of record n give the same texts.
template <typename Book, typename Values, typename OwnBytes>
void ExpectBytesReadAlike(Book& book, std::uint16_t n) {
  // The two types cannot be deduced from the arguments, so callers name all three. One index walks
  // both, so the two must list the same fields in the same order.
  Values values{};
  OwnBytes bytes{};
  book.ReadRecord(n, values);
  book.ReadRecordBytes(n, bytes);
  for (std::size_t i = 0; i < values.size(); ++i) {
    EXPECT_EQ(AnsiOf(bytes[i]), values[i]) << "record " << n << " field " << i;
  }
}

// A set that already exists: its main file and all five side files.
struct ExistingSet {
  // Gives the files short contents that no written phonebook could have, so a replaced main file
  // is recognised at once.
  explicit ExistingSet(const TempDir& dir) : base(dir / "Clients") {
    WriteBytes(Path(".DAN"), Bytes{'o', 'l', 'd'});
    for (const char* ext : kSideExtensions) WriteBytes(Path(ext), Bytes{'i', 'x'});
  }
  // Appends to the text of the path rather than replacing an extension, so a dot in the base would
  // survive.
  fs::path Path(const char* ext) const { return fs::path(base.string() + ext); }
  // Compares the main file byte for byte but the side files by presence only. Tests that must also
  // rule out leftovers compare the directory's entries as well.
  void ExpectUntouched() const {
    EXPECT_EQ(ReadBytes(Path(".DAN")), (Bytes{'o', 'l', 'd'}));
    for (const char* ext : kSideExtensions) EXPECT_TRUE(fs::exists(Path(ext))) << ext;
  }
  fs::path base;
};

// ------------------------------------------------------------------ writing

TEST(PhonebookWriteTest, AnEmptySetIsExactlyTheHeader) {
  // Declared first so that it is destroyed last: the book lets go of its files before their
  // directory goes. The same order is kept in the tests below.
  TempDir dir;
  ScriptedUser user;
  Phonebook5File book(OemCodePage::kCp850, fileio::SystemFileSystem());
  ASSERT_TRUE(book.Init(dir / "Vide"));
  book.Create();
  // The file is read only after Close, since it does not bear its final name before that.
  book.Close();
  EXPECT_EQ(ReadBytes(dir / "Vide.DAN"), ExpectedEmptyHeader());
  EXPECT_TRUE(user.questions.empty());
}

TEST(PhonebookWriteTest, EveryRecordGrowsTheFileAndTheCountAtOffset96) {
  TempDir dir;
  Phonebook5File book(OemCodePage::kCp850, fileio::SystemFileSystem());
  ASSERT_TRUE(book.Init(dir / "Trois"));
  book.Create();
  Phonebook5Values values{};
  for (int i = 0; i < 3; ++i) {
    // The same value set is refilled for each record. FillRecord prepares the record and
    // AppendRecord writes it out, so both are needed for each one.
    values[kV5Nom] = "Nom " + std::to_string(i);
    book.FillRecord(values);
    book.AppendRecord();
  }
  book.Close();

  const Bytes file = ReadBytes(dir / "Trois.DAN");
  // One header and three records of 768 bytes. ASSERT, because the ranges taken below need the
  // full length.
  ASSERT_EQ(file.size(), 768u * 4);
  Bytes header(file.begin(), file.begin() + 768);
  Bytes expected = ExpectedEmptyHeader();
  PutLE(expected, 96, 3, 2);
  // The count is the only part of the header that may differ from an empty set's: 96 and 97 hold
  // 03 00.
  EXPECT_EQ(header, expected);
  // Record 2 starts at 768 * 3, behind the header and two records. "Nom 2" takes 5 of the field's
  // 32 bytes and zeros take the other 27.
  EXPECT_EQ(Field(file, 768 * 3 + 277, 32), "Nom 2" + Nuls(27));
}

// Each row is written as one record of the same set, then checked on disk and
// read back: the writing and reading rules are each other's inverse.
TEST(PhonebookWriteTest, FieldRulesHoldOnDiskAndOnTheWayBack) {
  // Input and readBack are Windows-1252, onDisk is in the OEM page; é is E9 in the former and 82
  // in the latter. The field's offset counts from the start of the record.
  struct Row {
    const char* name;
    Phonebook5Value value;
    std::string input;
    RecordField field;
    std::string onDisk;  // OEM bytes, the whole field
    std::string readBack;
  };
  // "café " is 5 characters, so 26 more make exactly the 31 that a company name keeps, and
  // "overflow" is what must vanish.
  const std::string x26(26, 'x'), X26(26, 'X');
  const Row rows[] = {
      {"company cut to 31, upper-cased, NUL after",
       kV5Societe1,
       "caf\xE9 " + x26 + "overflow",
       {0, 32},
       "CAF\x90 " + X26 + '\0',
       "CAF\xC9 " + X26},
      {"blank left at the cut is trimmed",
       kV5Societe2,
       std::string(30, 'b') + " tail",
       {32, 32},
       std::string(30, 'b') + Nuls(2),
       std::string(30, 'b')},
      {"full-width text has no NUL",
       kV5Qualite,
       std::string(24, 'q'),
       {229, 24},
       std::string(24, 'q'),
       std::string(24, 'q')},
      {"notes of 63 are kept whole",
       kV5Notes,
       std::string(63, 'n'),
       {610, 64},
       std::string(63, 'n') + '\0',
       std::string(63, 'n')},
      {"notes past 63 keep 63",
       kV5Notes,
       std::string(70, 'n'),
       {610, 64},
       std::string(63, 'n') + '\0',
       std::string(63, 'n')},
      {"only blanks give NULs", kV5Nom, "      ", {277, 32}, Nuls(32), ""},
      {"only 0x20 is trimmed",
       kV5Prenom,
       " \tJean \t  ",
       {253, 24},
       "\tJean \t" + Nuls(17),
       "\tJean \t"},
      {"town upper-cased with its accents",
       kV5Ville,
       "\xE9vry-sur-\xEEle",
       {165, 32},
       "\x90VRY-SUR-\xD7LE" + Nuls(20),
       "\xC9VRY-SUR-\xCELE"},
      {"other fields keep their case",
       kV5Adresse1,
       "rue des \xE9"
       "coles",
       {64, 32},
       "rue des \x82"
       "coles" +
           Nuls(18),
       "rue des \xE9"
       "coles"},
      {"short postcode is cut before the trim",
       kV5Postal,
       "  12345",
       {160, 5},
       std::string("123\0\0", 5),
       "12345"},
      {"whole postcode at 596", kV5Postal, "  12345", {596, 14}, "12345" + Nuls(9), "12345"},
  };

  TempDir dir;
  Phonebook5File writer(OemCodePage::kCp850, fileio::SystemFileSystem());
  ASSERT_TRUE(writer.Init(dir / "Regles"));
  writer.Create();
  for (const Row& row : rows) {
    // A fresh set for each row leaves the other values empty, which the check on the rest of the
    // record relies on.
    Phonebook5Values values{};
    values[row.value] = row.input;
    writer.FillRecord(values);
    writer.AppendRecord();
  }
  writer.Close();

  const Bytes file = ReadBytes(dir / "Regles.DAN");
  Phonebook5File reader(OemCodePage::kCp850, fileio::SystemFileSystem());
  // Reading is given the full file name, extension included, where writing was given the base.
  ASSERT_TRUE(reader.Init(dir / "Regles.DAN"));
  ASSERT_TRUE(reader.Open());
  // Keeps rows[n] within the table in the loop below.
  ASSERT_EQ(reader.Count(), std::size(rows));
  Phonebook5Values values{};
  for (std::uint16_t n = 0; n < reader.Count(); ++n) {
    const Row& row = rows[n];
    // The header is as long as one record here, so record n starts at 768 * (n + 1).
    const std::size_t record = 768 * (n + 1);
    EXPECT_EQ(Field(file, record + row.field.offset, row.field.width), row.onDisk) << row.name;
    reader.ReadRecord(n, values);
    EXPECT_EQ(values[row.value], row.readBack) << row.name;
    // Nothing else of the record was written: the unused gaps included.
    Bytes rest(file.begin() + static_cast<std::ptrdiff_t>(record),
               file.begin() + static_cast<std::ptrdiff_t>(record + 768));
    std::fill_n(rest.begin() + row.field.offset, row.field.width, 0);
    // A postcode is stored twice, 5 bytes at 160 and 14 at 596, and a row checks only one of the
    // two. Both are cleared here, or the other copy would count as a stray write.
    if (row.value == kV5Postal) {
      std::fill_n(rest.begin() + 160, 5, 0);
      std::fill_n(rest.begin() + 596, 14, 0);
    }
    EXPECT_EQ(rest, Bytes(768, 0)) << row.name;
  }
  reader.Close();
}

TEST(PhonebookWriteTest, TheObjectsOemCodePageIsTheOneWritten) {
  TempDir dir;
  Phonebook5File writer(OemCodePage::kCp437, fileio::SystemFileSystem());
  ASSERT_TRUE(writer.Init(dir / "Dos"));
  writer.Create();
  Phonebook5Values values{};
  // é would prove nothing here, being 0x82 in both pages. A character the two pages encode
  // differently shows which one was used.
  values[kV5Adresse1] = "\xA5";  // the yen sign: 0x9D in CP437, 0xBE in CP850
  writer.FillRecord(values);
  writer.AppendRecord();
  writer.Close();
  EXPECT_EQ(ReadBytes(dir / "Dos.DAN").at(768 + 64), 0x9D);

  Phonebook5File reader(OemCodePage::kCp437, fileio::SystemFileSystem());
  ASSERT_TRUE(reader.Init(dir / "Dos.DAN"));
  ASSERT_TRUE(reader.Open());
  // Reading has to use the same page as writing; 0x9D does not decode to the yen sign in CP850.
  reader.ReadRecord(0, values);
  EXPECT_EQ(values[kV5Adresse1], "\xA5");
}

// Upper bytes go through the page wherever they stand: first, last, at a
// word's edge, in texts that fill their field or stop short of it, in the
// fields kept as given and in the upper-cased ones. The expected record is
// made field by field from the page's own conversion.
TEST(PhonebookWriteTest, UpperBytesAreEncodedThroughThePageWhereverTheyStand) {
  for (const OemCodePage pageName : {OemCodePage::kCp850, OemCodePage::kCp437}) {
    const CodePage& page = CodePage::Oem(pageName);
    TempDir dir;
    Phonebook5File writer(pageName, fileio::SystemFileSystem());
    ASSERT_TRUE(writer.Init(dir / "Octets"));
    writer.Create();
    std::vector<Bytes> expected;
    // The record number drives lengths, characters and positions below, so each of the 70 records
    // mixes them differently and a failure can be repeated exactly.
    for (std::size_t r = 0; r < 70; ++r) {
      Phonebook5Values values{};
      Bytes record(768, 0);
      for (std::size_t v = 0; v < kPhonebook5ValueCount; ++v) {
        // The number of characters kept, which can be less than the field's width: notes keep 63
        // in a field of 64.
        const std::size_t width = Phonebook5File::KeptWidth(v);
        // Every length from 1 to the width comes up, around and past a word.
        const std::size_t length = 1 + (r * 13 + v * 3) % width;
        std::string text;
        // Every ASCII byte but the blank, the edges of a-z among them, so
        // that upper-casing is seen to take those letters only.
        for (std::size_t k = 0; k < length; ++k) {
          // Gives 0x21 to 0x7F. Leaving out the blank means no text is shortened by trimming, so
          // the expected record needs no trim of its own.
          text += static_cast<char>(0x21 + (k * 7 + r + v) % 95);
        }
        // Every upper byte, 0x80 to 0xFF, comes up somewhere.
        text[r % length] = static_cast<char>(0x80 + (r * 5 + v * 11) % 128);
        // A second upper byte, often at another place. Where both land on the same one, as in a
        // text of length 1, this one replaces the first.
        text[(r * 3 + 1) % length] = static_cast<char>(0x80 + (r * 7 + v) % 128);
        values[v] = text;
        // Upper-casing works on the Windows-1252 text and must come before the conversion, as
        // afterwards the bytes belong to the OEM page.
        const std::string held = Phonebook5File::HeldUpperCase(v) ? UpperCaseFor(page, text) : text;
        const std::string oem = page.AnsiToOem(held);
        // For the postcode, the field table holds the short copy, so its whole copy needs a field
        // of its own. The short copy is then the first 5 bytes.
        const RecordField field = v == kV5Postal ? kV5PostalFull : kPhonebook5Fields[v];
        PutText(record, field.offset, oem);
        if (v == kV5Postal) PutText(record, kPhonebook5Fields[v].offset, oem.substr(0, 5));
      }
      writer.FillRecord(values);
      writer.AppendRecord();
      expected.push_back(record);
    }
    writer.Close();
    const Bytes file = ReadBytes(dir / "Octets.DAN");
    // Guards the ranges below: a short file would otherwise be read past its end.
    ASSERT_EQ(file.size(), 768 * (expected.size() + 1));
    for (std::size_t r = 0; r < expected.size(); ++r) {
      const Bytes record(file.begin() + static_cast<std::ptrdiff_t>(768 * (r + 1)),
                         file.begin() + static_cast<std::ptrdiff_t>(768 * (r + 2)));
      EXPECT_EQ(record, expected[r]) << "record " << r << ", page " << static_cast<int>(pageName);
    }
  }
}

// CutValues names the values that lose characters other than blanks: what
// the phonebook keeps of them, blanks aside, is shorter than they are.
TEST(PhonebookWriteTest, CutValuesAreThoseWhoseKeptTextIsShorterThanTheirOwn) {
  struct Row {
    const char* name;
    Phonebook5Value value;
    std::string input;
    bool cut;
  };
  const std::string a31(31, 'a');
  // The rows pin down the order of the steps. 31 blanks then "b" loses the "b", so the cut at 31
  // precedes the trim; three blanks and 24 "p" fit in 24, so the trim precedes the cut to the
  // field's width.
  const Row rows[] = {
      {"padded to the dBase width", kV5Nom, "Martin" + std::string(26, ' '), false},
      {"31 characters and a blank", kV5Nom, a31 + " ", false},
      {"31 characters and blanks past a word", kV5Societe1, a31 + std::string(20, ' '), false},
      {"a character past 31", kV5Nom, a31 + "b", true},
      {"a character after blanks past 31", kV5Adresse1, a31 + "     b", true},
      {"blanks to 31, then a character", kV5Adresse2, std::string(31, ' ') + "b", true},
      {"leading blanks make it fit", kV5Prenom, "   " + std::string(24, 'p'), false},
      {"a character past a field of 24", kV5Prenom, std::string(25, 'p'), true},
      {"blank at the field's edge, then a character", kV5Qualite, std::string(23, 'q') + " q",
       true},
      {"only blanks", kV5Ville, std::string(40, ' '), false},
      {"postcode of 14", kV5Postal, std::string(14, '1'), false},
      {"postcode of 15", kV5Postal, std::string(15, '1'), true},
      {"postcode cut in its short copy only", kV5Postal, "  12345", false},
      {"notes of 63 and blanks", kV5Notes, std::string(63, 'n') + "   ", false},
      {"notes of 64", kV5Notes, std::string(64, 'n'), true},
  };
  // Never given a name nor created: FillRecord, Kept and CutValues work on the record in memory
  // alone.
  Phonebook5File writer(OemCodePage::kCp850, fileio::SystemFileSystem());
  for (const Row& row : rows) {
    Phonebook5Values values{};
    values[row.value] = row.input;
    writer.FillRecord(values);
    // Works the answer out independently of CutValues, from lengths without outer blanks. It also
    // checks that the row's own expectation is right.
    const bool lost = TrimBlanks(writer.Kept(row.value)).size() != TrimBlanks(row.input).size();
    EXPECT_EQ(lost, row.cut) << row.name;
    // The result has one bit per value, at the value's index. Comparing the whole mask also proves
    // that no other value is reported and that nothing stays set from the previous row.
    EXPECT_EQ(writer.CutValues(), row.cut ? std::uint32_t{1} << row.value : 0u) << row.name;
  }
}

TEST(PhonebookCreateTest, WithoutAMainFileNothingIsAskedAndSideFilesGoAtClose) {
  TempDir dir;
  const fs::path base = dir / "Clients";
  WriteBytes(base.string() + ".CRT", Bytes{1});
  WriteBytes(base.string() + ".GRP", Bytes{1});
  WriteBytes(base.string() + ".TXT", Bytes{1});  // not part of the set
  ScriptedUser user;
  Phonebook5File book(OemCodePage::kCp850, fileio::SystemFileSystem());
  ASSERT_TRUE(book.Init(base));
  book.Create();
  // Create changes nothing visible under the set's names: the old side files are still there and
  // the new main file is not.
  EXPECT_TRUE(fs::exists(base.string() + ".CRT"));
  EXPECT_FALSE(fs::exists(base.string() + ".DAN"));
  book.Close();
  EXPECT_TRUE(user.questions.empty());
  // The exact list shows three things: the side files are gone, the unrelated .TXT stays, and no
  // temporary file is left.
  EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"Clients.DAN", "Clients.TXT"}));
}

TEST(PhonebookCreateTest, AReplacementSwapsTheWholeSetAtClose) {
  TempDir dir;
  const ExistingSet set(dir);
  Phonebook5File book(OemCodePage::kCp850, fileio::SystemFileSystem());
  ASSERT_TRUE(book.Init(set.base));
  book.Create();
  book.FillRecord(Phonebook5Values{});
  book.AppendRecord();
  set.ExpectUntouched();  // until Close, the previous set is whole
  book.Close();
  // A header and one record, 1536 bytes, in place of the three old ones.
  EXPECT_EQ(ReadBytes(set.Path(".DAN")).size(), 768u * 2);
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{"Clients.DAN"});
}

TEST(PhonebookCreateTest, AMainFileThatCannotBeReplacedIsRefusedWithoutAsking) {
  // The refusals come from the file system as a user without the rights
  // sees it, so that they hold when the tests run as root too.
  using testing::FileOp;
  struct Case {
    const char* name;
    std::vector<testing::Fault> faults;
    bool directoryInPlace;
  };
  const Case cases[] = {
      {"a directory in the main file's place", {}, true},
      {"a read-only main file", {{FileOp::kAccess, 0, EACCES, "/Clients.DAN"}}, false},
      {"a directory that cannot be written", {{FileOp::kAccess, 0, EACCES, "/set"}}, false},
      {"a main file that cannot be looked at", {{FileOp::kStat, 0, EACCES, "/Clients.DAN"}}, false},
  };
  for (const Case& c : cases) {
    TempDir dir;
    // A directory of its own lets a fault on "/set" hit the directory that holds the phonebook,
    // apart from the one on "/Clients.DAN".
    fs::create_directory(dir / "set");
    if (c.directoryInPlace) {
      fs::create_directory(dir / "set" / "Clients.DAN");
    } else {
      WriteBytes(dir / "set" / "Clients.DAN", Bytes{'o'});
    }
    testing::FaultyFileSystem fileSystem(c.faults);
    ScriptedUser user;
    Phonebook5File book(OemCodePage::kCp850, fileSystem);
    ASSERT_TRUE(book.Init(dir / "set" / "Clients"));
    // Init accepts the name; the refusal comes from Create, before a record has been filled.
    EXPECT_EQ(ErrorCode([&] { book.Create(); }), kFileAccessDenied) << c.name;
    std::vector<std::string> entries;
    for (const auto& entry : fs::directory_iterator(dir / "set")) {
      entries.push_back(entry.path().filename().string());
    }
    // The refused attempt must leave no temporary file beside the main one.
    EXPECT_EQ(entries, std::vector<std::string>{"Clients.DAN"}) << c.name;
  }
}

// Every write of a new set is made to fail in turn, and the rename too: the
// previous set must come out of each failure exactly as it was.
TEST(PhonebookCreateTest, AFailureBeforeTheRenameLeavesThePreviousSetWhole) {
  // The book lives inside the lambda, so an exception destroys it before the caller looks at the
  // directory. ASSERT_TRUE leaves only the lambda, which is why it returns nothing.
  const auto writeSet = [](const fs::path& base, testing::FaultyFileSystem& fileSystem) {
    fileSystem.SetWriteBufferSize(768);  // one write per record
    Phonebook5File book(OemCodePage::kCp850, fileSystem);
    ASSERT_TRUE(book.Init(base));
    book.Create();
    for (int i = 0; i < 3; ++i) {
      book.FillRecord(Phonebook5Values{});
      book.AppendRecord();
    }
    book.Close();
  };

  int writes = 0;
  {
    TempDir dir;
    const ExistingSet set(dir);
    testing::FaultyFileSystem fileSystem;
    writeSet(set.base, fileSystem);
    // A run without faults supplies the number of writes, which sets the range of the failure loop
    // below.
    writes = fileSystem.Calls(testing::FileOp::kWrite);
  }
  ASSERT_EQ(writes, 5);  // header, three records, the count

  // Failures 1 to 5 hit the writes one by one; 6, one past the last write, stands for the rename.
  // Each starts from a new directory and a new existing set.
  for (int failAt = 1; failAt <= writes + 1; ++failAt) {
    TempDir dir;
    const ExistingSet set(dir);
    const auto entries = dir.Entries();
    testing::FaultyFileSystem fileSystem(
        {failAt <= writes ? testing::Fault{testing::FileOp::kWrite, failAt, ENOSPC, {}}
                          : testing::Fault{testing::FileOp::kRename, 0, ENOSPC, {}}});
    // A full disk must be reported as such from either step, and the error must reach the caller
    // rather than be swallowed at Close.
    EXPECT_EQ(ErrorCode([&] { writeSet(set.base, fileSystem); }), kDiskFull)
        << "failure " << failAt;
    set.ExpectUntouched();
    // ExpectUntouched would miss an extra file; comparing the entries shows that the temporary one
    // was removed.
    EXPECT_EQ(dir.Entries(), entries) << "failure " << failAt;
  }
}

TEST(PhonebookCreateTest, The65536thRecordIsRefusedAndNothingIsCommitted) {
  TempDir dir;
  const ExistingSet set(dir);
  const auto entries = dir.Entries();
  std::string message;
  {
    // The inner block destroys the book without Close, so what is checked after it is the result
    // of an abandoned set.
    Phonebook5File book(OemCodePage::kCp850, fileio::SystemFileSystem());
    ASSERT_TRUE(book.Init(set.base));
    book.Create();
    // Filled once and appended 65535 times: the prepared record remains in place after each
    // append.
    book.FillRecord(Phonebook5Values{});
    // 65535 is the largest number the two bytes of the count can hold. One more would wrap to 0
    // and make the file look empty.
    for (std::uint32_t i = 0; i < 65535; ++i) book.AppendRecord();
    EXPECT_EQ(book.Count(), 65535);
    // If nothing is thrown, the message stays empty and the searches after the block fail, so a
    // missing refusal is noticed.
    try {
      book.AppendRecord();
    } catch (const RuntimeError& e) {
      EXPECT_EQ(e.code(), kRefused);
      message = e.text();
    }
  }
  // Both figures: the record refused and the limit.
  EXPECT_NE(message.find("65536"), std::string::npos) << message;
  EXPECT_NE(message.find("65535"), std::string::npos) << message;
  set.ExpectUntouched();
  EXPECT_EQ(dir.Entries(), entries);
}

TEST(PhonebookCreateTest, NamesAreUsedWholeWithTheExtensionAppended) {
  TempDir dir;
  // Longer than 79 characters, mixed case, a dot in the base name.
  const fs::path folder = dir / (std::string(90, 'D') + ".Fax Été");
  // The directory has to exist beforehand, since the set is created inside it.
  fs::create_directory(folder);
  const fs::path base = folder / "Annuaire.V2";
  Phonebook5File writer(OemCodePage::kCp850, fileio::SystemFileSystem());
  ASSERT_TRUE(writer.Init(base));
  // The name comes back without an extension added or cut: ".V2" belongs to the base.
  EXPECT_EQ(writer.Name(), base);
  writer.Create();
  writer.Close();
  EXPECT_TRUE(fs::exists(folder / "Annuaire.V2.DAN"));

  Phonebook5File reader(OemCodePage::kCp850, fileio::SystemFileSystem());
  ASSERT_TRUE(reader.Init(folder / "Annuaire.V2.DAN"));
  // Opening a set with no records succeeds; an empty phonebook is still a phonebook.
  EXPECT_TRUE(reader.Open());
  reader.Close();
  // An empty name is turned down by Init itself, through its result and not by an exception.
  EXPECT_FALSE(Phonebook5File(OemCodePage::kCp850, fileio::SystemFileSystem()).Init(""));
}

// ------------------------------------------------------------------ reading

TEST(PhonebookReadTest, DecodesFieldsWithTheirCutsAndThePostcodeRule) {
  TempDir dir;
  Bytes file = MakePhonebook('5', 2);
  // Record 0 follows the 768 bytes of the header, record 1 the 768 bytes of record 0.
  const std::size_t r0 = 768, r1 = 768 * 2;
  PutText(file, r0 + 0, std::string(32, 'S'));    // no NUL in the field
  PutText(file, r0 + 610, std::string(64, 'N'));  // notes without NUL
  PutText(file, r0 + 165, "\x90VRY");             // OEM text
  PutText(file, r0 + 160, "75001");               // byte 596 is NUL
  PutText(file, r1 + 160, "12");
  // Record 1 has both copies of the postcode and they differ, so the result shows which is
  // preferred: the whole one at 596. Record 0 has only the short one, which must then be used.
  PutText(file, r1 + 596, "12345 CEDEX 1");
  WriteBytes(dir / "Lire.DAN", file);

  Phonebook5File book(OemCodePage::kCp850, fileio::SystemFileSystem());
  ASSERT_TRUE(book.Init(dir / "Lire.DAN"));
  ASSERT_TRUE(book.Open());
  ASSERT_EQ(book.Count(), 2);
  Phonebook5Values values{};
  book.ReadRecord(0, values);
  // A full field without a zero byte gives one character less than its width: 31 of 32 here, 63 of
  // 64 for the notes.
  EXPECT_EQ(values[kV5Societe1], std::string(31, 'S'));
  EXPECT_EQ(values[kV5Notes], std::string(63, 'N'));
  EXPECT_EQ(values[kV5Ville], "\xC9VRY");
  EXPECT_EQ(values[kV5Postal], "75001");
  // The same value set, reused: nothing of the previous record may remain.
  book.ReadRecord(1, values);
  EXPECT_EQ(values[kV5Postal], "12345 CEDEX 1");
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (i != kV5Postal) {
      EXPECT_EQ(values[i], "") << i;
    }
  }
  // The own bytes a vCard or CSV output reads instead: the same cuts, the
  // same postcode.
  for (std::uint16_t n = 0; n < 2; ++n) {
    // Both records are compared, so both sources of the postcode are covered in this way of
    // reading too.
    ExpectBytesReadAlike<Phonebook5File, Phonebook5Values, Phonebook5Bytes>(book, n);
  }
  book.Close();
}

TEST(PhonebookReadTest, Version3ReadsItsThirteenFieldsAtItsOwnRecordSize) {
  TempDir dir;
  // Records of 580 bytes: the modem field (575, 21) runs into the next record.
  Bytes file = MakePhonebook('3', 2, 580);
  // Listed in the order of the version 3 values, as the loop further down compares them by index.
  // The offsets count from the start of the record.
  const std::pair<std::size_t, std::string> fields[] = {
      {0, "Nom1"},         {32, "Nom2"},    {64, "Adr1"},  {96, "Adr2"}, {160, "44000"},
      {165, "NANTES"},     {197, "FRANCE"}, {229, "M."},   {325, "REF"}, {469, "0102030405"},
      {483, "0607080910"}, {542, "0240"},   {575, "12345"}};
  for (const auto& [offset, text] : fields) PutText(file, 768 + offset, text);
  // "12345" fills 575 to 579, the last bytes of record 0, and this text follows without a zero
  // between them. A read of the full 21 bytes would give "12345SECOND".
  PutText(file, 768 + 580, "SECOND");
  WriteBytes(dir / "V3.DAN", file);

  Phonebook5File five(OemCodePage::kCp850, fileio::SystemFileSystem());
  ASSERT_TRUE(five.Init(dir / "V3.DAN"));
  // The file is sound but of the other version: Open answers false and does not throw.
  EXPECT_FALSE(five.Open());
  Phonebook3File book(OemCodePage::kCp850, fileio::SystemFileSystem());
  book.Init(dir / "V3.DAN");
  ASSERT_TRUE(book.Open());
  Phonebook3Values values{};
  book.ReadRecord(0, values);
  for (std::size_t i = 0; i < values.size(); ++i) EXPECT_EQ(values[i], fields[i].second) << i;
  book.ReadRecord(1, values);  // ends exactly at the end of the file
  EXPECT_EQ(values[kV3Nom1], "SECOND");
  // The part of the modem field beyond the record's 580 bytes would also lie beyond the file here,
  // and reads as empty.
  EXPECT_EQ(values[kV3Modem], "");
  for (std::uint16_t n = 0; n < 2; ++n) {
    ExpectBytesReadAlike<Phonebook3File, Phonebook3Values, Phonebook3Bytes>(book, n);
  }
  book.Close();
}

// Records are read through a window of the file much larger than a record:
// any order of record numbers, across window edges, gives each record's own
// bytes. Records of 700 bytes so that records straddle the window's edges.
TEST(PhonebookReadTest, RecordsReadInAnyOrderAreTheirOwn) {
  TempDir dir;
  constexpr std::uint16_t kCount = 300;
  Bytes file = MakePhonebook('5', kCount, 700);
  for (std::uint16_t n = 0; n < kCount; ++n) {
    // Each record carries its own number, so bytes taken from a neighbour show up as a wrong text.
    PutText(file, 768 + std::size_t{n} * 700, "Fiche " + std::to_string(n));
  }
  WriteBytes(dir / "Ordre.DAN", file);
  Phonebook5File book(OemCodePage::kCp850, fileio::SystemFileSystem());
  ASSERT_TRUE(book.Init(dir / "Ordre.DAN"));
  ASSERT_TRUE(book.Open());
  std::vector<std::uint16_t> order;
  for (std::uint16_t n = 0; n < kCount; ++n) order.push_back(n);
  // The test comes before the decrement, so this runs from 299 down to 0 and stops although the
  // counter is unsigned.
  for (std::uint16_t n = kCount; n-- > 0;) order.push_back(n);
  // 7 and 300 share no factor, so the products modulo 300 name each record once, in jumps: 0, 7,
  // 14, and after 294 comes 1.
  for (std::uint16_t n = 0; n < kCount; ++n)
    order.push_back(static_cast<std::uint16_t>(n * 7 % kCount));
  Phonebook5Values values{};
  for (const std::uint16_t n : order) {
    book.ReadRecord(n, values);
    ASSERT_EQ(values[kV5Societe1], "Fiche " + std::to_string(n));
  }
  // Records count from 0, so 300 is the first one that does not exist.
  EXPECT_EQ(ErrorCode([&] { book.ReadRecord(kCount, values); }), kReadBeyondEnd);
  book.ReadRecord(kCount - 1, values);  // an error leaves the object usable
  EXPECT_EQ(values[kV5Societe1], "Fiche 299");
  book.Close();
}

// Reading goes as the transfers do it: the version 3 object first, then the
// version 5 one. A read-only source reads normally and stays as it was.
TEST(PhonebookReadTest, ReadingLeavesAReadOnlySourceUntouched) {
  TempDir dir;
  const fs::path path = dir / "Source.DAN";
  Bytes file = MakePhonebook('5', 2);
  PutText(file, 768, "PREMIER");
  WriteBytes(path, file);
  fs::permissions(path, fs::perms::owner_read | fs::perms::group_read);
  // Set a year back so that a write, or a time set to now, would be plain to see; a file just
  // created might keep the same time within the clock's resolution.
  fs::last_write_time(path, fs::file_time_type::clock::now() - std::chrono::hours(24 * 365));
  // Taken back from the file system, which may store the time less finely than it was given.
  const auto mtime = fs::last_write_time(path);
  // Taken before the first object opens the file, as the level to which both must return.
  const std::size_t descriptors = OpenDescriptors();

  Phonebook3File three(OemCodePage::kCp850, fileio::SystemFileSystem());
  three.Init(path);
  EXPECT_FALSE(three.Open());
  EXPECT_EQ(OpenDescriptors(), descriptors);  // the rejecting object closed the file
  Phonebook5File five(OemCodePage::kCp850, fileio::SystemFileSystem());
  ASSERT_TRUE(five.Init(path));
  ASSERT_TRUE(five.Open());
  Phonebook5Values values{};
  for (std::uint16_t n = 0; n < five.Count(); ++n) five.ReadRecord(n, values);
  // Goes back to the first record after the last, so the value checked is from a step backwards.
  five.ReadRecord(0, values);
  EXPECT_EQ(values[kV5Societe1], "PREMIER");
  five.Close();

  EXPECT_EQ(OpenDescriptors(), descriptors);
  // Root could write in spite of the permissions, so contents, time and mode are each compared.
  EXPECT_EQ(ReadBytes(path), file);
  EXPECT_EQ(fs::last_write_time(path), mtime);
  EXPECT_EQ(fs::status(path).permissions(), fs::perms::owner_read | fs::perms::group_read);
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{"Source.DAN"});
}

// Damaged and foreign files: each gets an error or the false of Open, and
// none is changed by the attempt.
TEST(PhonebookReadTest, BadInputGetsItsErrorAndIsNeverChanged) {
  // The four possible ends: Open throws, Open returns false, Open succeeds but the record throws,
  // or the record is read.
  enum class Expect { kOpenError, kNotOwnVersion, kReadError, kReads };
  struct Row {
    const char* name;
    std::function<void(Bytes&)> damage;  // applied to a sound two-record set
    std::uint16_t record;
    Expect expect;
    int code;                  // the error's code
    const char* company = "";  // SOCIETE1 of the record, when it reads
  };
  // The inner function runs long after this one has returned, so it must hold copies of the offset
  // and value, not references.
  const auto set16 = [](std::size_t at, std::uint16_t v) {
    return [=](Bytes& b) { PutLE(b, at, v, 2); };
  };
  const auto set32 = [](std::uint32_t v) { return [=](Bytes& b) { PutLE(b, 92, v, 4); }; };
  // A record's position is the data offset plus number times size, held to 0x7FFFFFFF. At that
  // offset, record 0 is merely beyond the file, while record 1 adds 768 and overflows. 0xFFFFFF00
  // reads as -256, and 65534 * 65535 is about twice the limit.
  const Row rows[] = {
      {"sound file", [](Bytes&) {}, 1, Expect::kReads, 0, "UN"},
      {"empty file", [](Bytes& b) { b.clear(); }, 0, Expect::kOpenError, kReadBeyondEnd},
      {"header cut at 767", [](Bytes& b) { b.resize(767); }, 0, Expect::kOpenError, kReadBeyondEnd},
      {"version byte 4", [](Bytes& b) { b[26] = '4'; }, 0, Expect::kNotOwnVersion, 0},
      {"version byte NUL", [](Bytes& b) { b[26] = 0; }, 0, Expect::kNotOwnVersion, 0},
      {"count beyond the records", set16(96, 3), 2, Expect::kReadError, kReadBeyondEnd},
      {"last record one byte short", [](Bytes& b) { b.pop_back(); }, 1, Expect::kReadError,
       kReadBeyondEnd},
      {"record size 0 is no phonebook", set16(98, 0), 1, Expect::kNotOwnVersion, 0},
      {"record size 10 zero-fills", set16(98, 10), 0, Expect::kReads, 0, "ZERO"},
      {"record size 1000 reads 768",
       [](Bytes& b) {
         // With records 1000 bytes apart, record 1 starts at 1768, so the file must grow from 2304
         // to 2768 bytes to hold it whole. Only the first 768 bytes of each record are read.
         PutLE(b, 98, 1000, 2);
         b.resize(768 + 2000);
         PutText(b, 768 + 1000, "MILLE");
       },
       1, Expect::kReads, 0, "MILLE"},
      {"data offset at the 32-bit limit", set32(0x7FFFFFFF), 0, Expect::kReadError, kReadBeyondEnd},
      {"position past the 32-bit limit", set32(0x7FFFFFFF), 1, Expect::kReadError,
       kIntegerOverflow},
      {"negative data offset", set32(0xFFFFFF00), 0, Expect::kReadError, kIntegerOverflow},
      {"record 65534 of 65535-byte records", [](Bytes& b) { PutLE(b, 98, 65535, 2); }, 65534,
       Expect::kReadError, kIntegerOverflow},
  };

  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    TempDir dir;
    const fs::path path = dir / "Abime.DAN";
    Bytes file = MakePhonebook('5', 2);
    // Different texts in the two records let a successful read show which record it came from.
    PutText(file, 768, "ZERO");
    PutText(file, 768 * 2, "UN");
    row.damage(file);
    WriteBytes(path, file);

    Phonebook5File book(OemCodePage::kCp850, fileio::SystemFileSystem());
    ASSERT_TRUE(book.Init(path));
    Phonebook5Values values{};
    int code = 0;
    // Empty when Open threw, otherwise what it returned. This separates an error in Open from one
    // in ReadRecord, which the code alone would not.
    std::optional<bool> opened;
    try {
      opened = book.Open();
      if (*opened) book.ReadRecord(row.record, values);
    } catch (const RuntimeError& e) {
      code = e.code();
    }
    // Called however the attempt ended, so Close must also cope with a file that was never opened.
    book.Close();
    switch (row.expect) {
      case Expect::kOpenError:
        EXPECT_FALSE(opened.has_value());
        EXPECT_EQ(code, row.code);
        break;
      case Expect::kNotOwnVersion:
        // An empty optional does not equal false, so this also fails if Open threw.
        EXPECT_EQ(opened, false);
        EXPECT_EQ(code, 0);
        break;
      case Expect::kReadError:
        EXPECT_EQ(opened, true);
        EXPECT_EQ(code, row.code);
        break;
      case Expect::kReads:
        EXPECT_EQ(code, 0);
        EXPECT_EQ(values[kV5Societe1], row.company);
        break;
    }
    // Compared with the bytes as damaged, not with the sound file: an attempt to repair it would
    // fail here.
    EXPECT_EQ(ReadBytes(path), file);
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"Abime.DAN"});
  }
}

TEST(PhonebookReadTest, AMissingOrUnreadableFileIsAnOpenError) {
  TempDir dir;
  Phonebook3File book(OemCodePage::kCp850, fileio::SystemFileSystem());
  book.Init(dir / "Absent.DAN");
  EXPECT_EQ(ErrorCode([&] { (void)book.Open(); }), kFileNotFound);
  fs::create_directory(dir / "Dossier.DAN");
  // The same object is given another name after its failed Open, so an error must leave it ready
  // for a new Init.
  book.Init(dir / "Dossier.DAN");
  EXPECT_EQ(ErrorCode([&] { (void)book.Open(); }), kFileAccessDenied);
  // Unreadable as a user without the rights sees it, root included.
  WriteBytes(dir / "Ferme.DAN", MakePhonebook('3', 0));
  testing::FaultyFileSystem fileSystem({{testing::FileOp::kOpen, 0, EACCES, "/Ferme.DAN"}});
  Phonebook3File closed(OemCodePage::kCp850, fileSystem);
  closed.Init(dir / "Ferme.DAN");
  EXPECT_EQ(ErrorCode([&] { (void)closed.Open(); }), kFileAccessDenied);
}

// Every reader starts here: the file is opened and its header read once,
// whichever version it is.
TEST(OpenPhonebookTest, OpensTheVersionItsHeaderSaysInOneOpening) {
  struct Case {
    const char* name;
    Bytes bytes;
    int version;  // 0: no phonebook
  };
  Bytes zeroSize = MakePhonebook('5', 1);
  // Both bytes of the record size are cleared, which leaves the right version byte with a size no
  // record can have.
  zeroSize[kHeaderRecordSizeOffset] = 0;
  zeroSize[kHeaderRecordSizeOffset + 1] = 0;
  const Case cases[] = {
      {"version 3", MakePhonebook('3', 2), 3},
      {"version 5", MakePhonebook('5', 2), 5},
      {"version 4", MakePhonebook('4', 2), 0},
      {"records of no size", zeroSize, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    WriteBytes(dir / "a.DAN", c.bytes);
    // With no faults given, it serves only to count the calls.
    testing::FaultyFileSystem fileSystem(std::vector<testing::Fault>{});
    const OpenedPhonebook opened = OpenPhonebook(dir / "a.DAN", OemCodePage::kCp850, fileSystem);
    EXPECT_EQ(opened.Recognised(), c.version != 0);
    // At most one of the two pointers is set. Both are compared for each case, so a file
    // recognised as both versions would fail.
    EXPECT_EQ(opened.v3 != nullptr, c.version == 3);
    EXPECT_EQ(opened.v5 != nullptr, c.version == 5);
    if (opened.v3) {
      EXPECT_EQ(opened.v3->Count(), 2);
    }
    if (opened.v5) {
      EXPECT_EQ(opened.v5->Count(), 2);
    }
    // A second opening would mean that the file was tried as one version and then reopened as the
    // other.
    EXPECT_EQ(fileSystem.Calls(testing::FileOp::kOpen), 1);
  }
  TempDir dir;
  // Byte 26 says version 5, but 100 bytes cannot hold the 768 of the header. Too short a file is
  // an error, unlike a complete header of a foreign version, which is only not recognised.
  WriteBytes(dir / "short.DAN", Bytes(100, '5'));
  EXPECT_THROW(
      (void)OpenPhonebook(dir / "short.DAN", OemCodePage::kCp850, fileio::SystemFileSystem()),
      RuntimeError);
}

}  // namespace
}  // namespace morvil
