// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "formats/dbase/dbf.h"
#include "formats/files/runtime_error.h"
#include "tests/formats/dbf_bytes.h"
#include "tests/support/temp_dir.h"

namespace morvil {
namespace {

namespace fs = std::filesystem;
using testing::B;
using testing::Be;
using testing::FieldDesc;
using testing::Le;
using testing::Level7Table;
using testing::RawBytes;
using testing::Record;
using testing::Table;
using testing::TempDir;

// The value as shown to a person, through GetValue, which interprets the field's type; GetField
// gives the stored bytes instead.
std::string Value(DbfFile& dbf, std::int32_t rec, int k) {
  AnsiString out;
  dbf.GetValue(rec, k, out);
  return out;
}

// The double's bit pattern as an integer, so that Le and Be can lay it out in either byte order.
std::uint64_t Bits(double d) { return std::bit_cast<std::uint64_t>(d); }

// dBase level 7 turns the sign bit of positive numbers on and every bit of
// negative ones over.
std::uint64_t Level7Bits(double d) {
  // 2.5 is 4004000000000000 and becomes C004000000000000; -2.5 is C004000000000000 and becomes
  // 3FFBFFFFFFFFFFFF. Taken as unsigned big-endian numbers, the stored values then sort as the
  // doubles do.
  const std::uint64_t bits = Bits(d);
  return d >= 0 ? bits | 0x8000000000000000ull : ~bits;
}

// Shared by the rows below: records of 1 + 6 + 5 = 12 bytes, the first one live and the second
// marked deleted.
const std::vector<FieldDesc> kTwoFields = {{"NOM", 'C', 6}, {"VILLE", 'C', 5}};
const std::vector<RawBytes> kTwoRecords = {Record(' ', {B("Dupont"), B("Caen ")}),
                                           Record('*', {B("Martin"), B("Lyon ")})};

TEST(DbfVariantTest, EveryVersionByteUsersMeetReadsOrIsRefused) {
  struct Row {
    const char* name;
    RawBytes bytes;
    int error;              // 0: reads
    const char* message;    // a part of the refusal
    const char* firstName;  // the first field's name when it reads
  };
  // Begins with a letter and not with a known version byte, and is zeros after the title.
  RawBytes phonebook = B("ANNUAIRE BVRP SOFTW. VER 05.00");
  phonebook.resize(768 * 2, 0);
  RawBytes level7 =
      Level7Table({{"NOM_DE_FAMILLE_TRES_LONG", 'C', 6}, {"VILLE", 'C', 5}}, kTwoRecords);
  RawBytes level7NoTerminator = level7;  // header length ends on the last descriptor
  // 68 bytes of header and two descriptors of 48, with no room for the terminator. The length fits
  // in the low byte, so only byte 8 changes.
  level7NoTerminator[8] = static_cast<unsigned char>(68 + 96);
  RawBytes level7DescriptorCut = level7;  // header length ends inside a descriptor
  // Room for the first descriptor and 12 bytes of the second.
  level7DescriptorCut[8] = static_cast<unsigned char>(68 + 60);
  RawBytes level7ZeroLength = level7;
  // The length byte of the second field: 33 bytes into a level 7 descriptor, after a name of 32
  // bytes and the type.
  level7ZeroLength[68 + 48 + 33] = 0;
  RawBytes level7Overrun = level7;  // fields longer than the record
  // The record length, lowered from 12 to 5.
  level7Overrun[10] = 5;
  // The first descriptor runs from 68 to 116, so the file stops inside it.
  RawBytes level7Cut(level7.begin(), level7.begin() + 100);
  // Everything but the version byte is sound, so the refusal names the version instead of saying
  // that this is no dBase file.
  RawBytes unknownShaped = Table(0x05, kTwoFields, kTwoRecords);
  // The digit 0 is the byte 0x30, the version byte of Visual FoxPro: the first byte alone must not
  // make a text pass for a table. It is stretched to 200 bytes so that it is longer than a header
  // of 32 and does not fail just for being short.
  RawBytes textWithVersionByte = B("0123456789 commande du 12 mars, 3 cartons\n");
  textWithVersionByte.resize(200, 'x');

  // Three outcomes: the file reads, it is a dBase file of a kind not supported and the message
  // gives its version byte, or it is no dBase file at all.
  const Row rows[] = {
      {"FoxBASE 0x02", Table(0x02, kTwoFields, kTwoRecords), 0, "", "NOM"},
      {"dBase III 0x03", Table(0x03, kTwoFields, kTwoRecords), 0, "", "NOM"},
      {"dBase III with memo 0x83", Table(0x83, kTwoFields, kTwoRecords), 0, "", "NOM"},
      {"dBase IV with memo 0x8B", Table(0x8B, kTwoFields, kTwoRecords), 0, "", "NOM"},
      {"dBase IV SQL table 0x43", Table(0x43, kTwoFields, kTwoRecords), 0, "", "NOM"},
      {"dBase IV SQL system 0x63", Table(0x63, kTwoFields, kTwoRecords), 0, "", "NOM"},
      {"dBase IV SQL with memo 0xCB", Table(0xCB, kTwoFields, kTwoRecords), 0, "", "NOM"},
      {"FoxPro with memo 0xF5", Table(0xF5, kTwoFields, kTwoRecords), 0, "", "NOM"},
      {"FoxBASE with memo 0xFB", Table(0xFB, kTwoFields, kTwoRecords), 0, "", "NOM"},
      {"Visual FoxPro 0x30", Table(0x30, kTwoFields, kTwoRecords, 263), 0, "", "NOM"},
      {"Visual FoxPro autoincrement 0x31", Table(0x31, kTwoFields, kTwoRecords, 263), 0, "", "NOM"},
      {"Visual FoxPro varchar 0x32", Table(0x32, kTwoFields, kTwoRecords, 263), 0, "", "NOM"},
      {"dBase level 7 with a 24-character name", level7, 0, "", "NOM_DE_FAMILLE_TRES_LONG"},
      {"level 7 without its terminator", level7NoTerminator, kUnsupportedDbase,
       "Ce fichier dBase (version 4) n'est pas pris en charge.", ""},
      {"level 7 header ending inside a descriptor", level7DescriptorCut, kUnsupportedDbase,
       "Ce fichier dBase (version 4) n'est pas pris en charge.", ""},
      {"level 7 field of length 0", level7ZeroLength, kUnsupportedDbase, "(version 4)", ""},
      {"level 7 fields longer than the record", level7Overrun, kUnsupportedDbase, "(version 4)",
       ""},
      {"level 7 cut inside its descriptors", level7Cut, kUnsupportedDbase, "(version 4)", ""},
      {"unknown version byte in a dBase-shaped header", unknownShaped, kUnsupportedDbase,
       "Ce fichier dBase (version 5) n'est pas pris en charge.", ""},
      {"a letter", B("Cher client,\nVeuillez trouver ci-joint notre catalogue.\n"), kRefused,
       "n'est pas un fichier dBase.", ""},
      {"a text starting with a version byte", textWithVersionByte, kRefused,
       "n'est pas un fichier dBase.", ""},
      {"a phonebook", phonebook, kRefused, "n'est pas un fichier dBase.", ""},
  };
  for (const Row& row : rows) {
    TempDir dir;
    const fs::path path = dir / "t.dbf";
    testing::WriteBytes(path, row.bytes);
    DbfFile dbf(OemCodePage::kCp850, fileio::SystemFileSystem());
    dbf.Init(path);
    if (row.error != 0) {
      // Caught by hand, as the wording counts here besides the code.
      try {
        dbf.Open();
        ADD_FAILURE() << row.name << ": opens";
      } catch (const RuntimeError& e) {
        EXPECT_EQ(e.code(), row.error) << row.name << ": " << e.text();
        EXPECT_NE(e.text().find(row.message), std::string::npos) << row.name << ": " << e.text();
        if (row.error == kRefused) {
          // Only the refusal of a file that is no dBase file must name the path.
          EXPECT_NE(e.text().find(path.string()), std::string::npos) << row.name;
        }
      }
      continue;
    }
    ASSERT_NO_THROW(dbf.Open()) << row.name;
    ASSERT_EQ(dbf.FieldCount(), 2) << row.name;
    EXPECT_EQ(dbf.FieldName(1), row.firstName) << row.name;
    EXPECT_EQ(dbf.FieldName(2), "VILLE") << row.name;
    EXPECT_EQ(dbf.RecordCount(), 2) << row.name;
    EXPECT_EQ(Value(dbf, 0, 1), "Dupont") << row.name;
    // The last field of the deleted record: a wrong field offset or record length would show here,
    // and the deletion flag does not keep the values from being read.
    EXPECT_EQ(Value(dbf, 1, 2), "Lyon ") << row.name;
    EXPECT_FALSE(dbf.IsDeleted(0)) << row.name;
    EXPECT_TRUE(dbf.IsDeleted(1)) << row.name;
    dbf.Close();
  }
}

TEST(DbfValueTest, FieldTypesAsAPersonReadsThem) {
  struct Row {
    const char* name;
    unsigned char version;
    char type;
    RawBytes bytes;  // the field's bytes; their count is the field's length
    std::string expected;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // 1 January 2000 is Julian day 2451545; 12:34:56 is 45296000 ms.
  const std::uint64_t day2000 = 2451545;
  const std::uint64_t ms = 45296000;
  // Each row is one field of one record. Currency is a 64-bit count of ten-thousandths, so 123456
  // reads 12.3456. Level 7 integers are big-endian with the sign bit turned over, so -1 is stored
  // as 7FFFFFFF. Its timestamp is a double counting milliseconds from Julian day 0, small enough
  // to be held exactly. Values that make no sense, such as month 13, read as empty.
  const Row rows[] = {
      {"date", 0x03, 'D', B("19800229"), "29/02/1980"},
      {"blank date", 0x03, 'D', B("        "), ""},
      {"date of zeros", 0x03, 'D', B("00000000"), ""},
      {"date with letters", 0x03, 'D', B("1980AB01"), ""},
      {"date with month 13", 0x03, 'D', B("19801301"), ""},
      {"logical T", 0x03, 'L', B("T"), "Oui"},
      {"logical t", 0x03, 'L', B("t"), "Oui"},
      {"logical Y", 0x03, 'L', B("Y"), "Oui"},
      {"logical F", 0x03, 'L', B("F"), "Non"},
      {"logical N", 0x03, 'L', B("n"), "Non"},
      {"logical unknown", 0x03, 'L', B("?"), ""},
      {"logical blank", 0x03, 'L', B(" "), ""},
      {"numeric as the file spells it", 0x03, 'N', B("  -12.50"), "  -12.50"},
      {"float as the file spells it", 0x03, 'F', B(" 1.5E+03"), " 1.5E+03"},
      {"numeric of asterisks (GDAL's missing number)", 0x03, 'N', B("***"), ""},
      {"numeric too wide, asterisks after blanks", 0x03, 'N', B("  ****"), ""},
      {"float of asterisks", 0x03, 'F', B("********"), ""},
      {"numeric with an asterisk among digits", 0x03, 'N', B(" 1*2"), " 1*2"},
      {"character controls as one blank per run", 0x03, 'C', B("Jean\tPaul\r\nX\x7F"),
       "Jean Paul X "},
      {"character text after its first 0 as it is", 0x03, 'C', B(std::string("a\tb\0\tz", 6)),
       std::string("a b\0\tz", 6)},
      {"numeric with a tab", 0x03, 'N', B("\t12"), " 12"},
      {"integer", 0x30, 'I', Le(static_cast<std::uint32_t>(-3), 4), "-3"},
      {"smallest integer", 0x30, 'I', Le(0x80000000u, 4), "-2147483648"},
      {"currency", 0x30, 'Y', Le(123456, 8), "12.3456"},
      {"negative currency", 0x30, 'Y', Le(static_cast<std::uint64_t>(-55000), 8), "-5.5000"},
      {"zero currency", 0x30, 'Y', Le(0, 8), "0.0000"},
      {"largest currency", 0x30, 'Y', Le(0x7FFFFFFFFFFFFFFFull, 8), "922337203685477.5807"},
      {"smallest currency", 0x30, 'Y', Le(0x8000000000000000ull, 8), "-922337203685477.5808"},
      {"double", 0x30, 'B', Le(Bits(0.5), 8), "0.5"},
      {"large double in plain digits", 0x30, 'B', Le(Bits(-1.25e10), 8), "-12500000000"},
      {"small double as a power of ten", 0x30, 'B', Le(Bits(1e-7), 8), "1e-07"},
      {"double of many digits", 0x30, 'B', Le(Bits(3.141592653589793), 8), "3.141592653589793"},
      {"double beyond 10^16", 0x30, 'B', Le(Bits(2.5e20), 8), "2.5e+20"},
      {"negative zero double", 0x30, 'B', Le(Bits(-0.0), 8), "0"},
      {"not a number", 0x30, 'B', Le(Bits(nan), 8), ""},
      {"date-time", 0x30, 'T',
       [&] {
         // Julian day, then milliseconds since midnight, each a little-endian number of four
         // bytes.
         RawBytes b = Le(day2000, 4);
         testing::Put(b, Le(ms, 4));
         return b;
       }(),
       "01/01/2000 12:34:56"},
      {"date-time milliseconds cut", 0x30, 'T',
       [&] {
         // 2000 was a leap year, so 366 days later is again 1 January. The 999 ms must be dropped,
         // not rounded up to 12:34:57.
         RawBytes b = Le(day2000 + 366, 4);
         testing::Put(b, Le(ms + 999, 4));
         return b;
       }(),
       "01/01/2001 12:34:56"},
      {"date-time of day 0", 0x30, 'T', Le(0, 8), ""},
      {"date-time past midnight", 0x30, 'T',
       [&] {
         // 24 * 3600 * 1000, the first count that no longer lies within the day; the whole value
         // reads as empty instead of moving to the next day.
         RawBytes b = Le(day2000, 4);
         testing::Put(b, Le(86400000, 4));
         return b;
       }(),
       ""},
      {"binary memo of dBase IV", 0x8B, 'B', B("         1"), ""},
      {"general field of dBase III", 0x83, 'G', B("         1"), ""},
      {"picture", 0x30, 'P', Le(1, 4), ""},
      {"unknown type, controls blanked", 0x03, 'X', B("a\tb\x01\x02z"), "a b z"},
      {"level 7 integer", 0x04, 'I', Be(5 ^ 0x80000000u, 4), "5"},
      {"level 7 negative integer", 0x04, 'I', Be(0x7FFFFFFFu, 4), "-1"},
      {"level 7 autoincrement", 0x04, '+', Be(0x80000001u, 4), "1"},
      {"level 7 double", 0x04, 'O', Be(Level7Bits(2.5), 8), "2.5"},
      {"level 7 negative double", 0x04, 'O', Be(Level7Bits(-2.5), 8), "-2.5"},
      {"level 7 timestamp", 0x04, '@',
       Be(Level7Bits(static_cast<double>(day2000 * 86400000 + ms)), 8), "01/01/2000 12:34:56"},
      {"level 7 date", 0x04, 'D', B("20261222"), "22/12/2026"},
  };
  for (const Row& row : rows) {
    // The field is exactly as long as its bytes, and a text field follows it, so a width taken
    // wrongly for some type spoils "fin".
    const std::vector<FieldDesc> fields = {{"V", row.type, static_cast<int>(row.bytes.size())},
                                           {"APRES", 'C', 3}};
    const std::vector<RawBytes> records = {Record(' ', {row.bytes, B("fin")})};
    TempDir dir;
    const fs::path path = dir / "t.dbf";
    // Level 7 has another header and descriptor layout, hence its own builder.
    testing::WriteBytes(path, row.version == 0x04 ? Level7Table(fields, records)
                                                  : Table(row.version, fields, records));
    DbfFile dbf(OemCodePage::kCp850, fileio::SystemFileSystem());
    dbf.Init(path);
    ASSERT_NO_THROW(dbf.Open()) << row.name;
    EXPECT_EQ(Value(dbf, 0, 1), row.expected) << row.name;
    EXPECT_EQ(Value(dbf, 0, 2), "fin") << row.name;
    // Neither a value that reads as empty nor a memo type without its memo file may leave a note.
    EXPECT_FALSE(dbf.HasNotes()) << row.name;
    // The raw bytes stay readable as they are.
    EXPECT_EQ(dbf.GetField(0, 1).size(), row.bytes.size()) << row.name;
    dbf.Close();
  }
}

// Visual FoxPro's _NullFlags: one bit per nullable field, and for a varchar
// its length bit first, then its null bit; the column itself is never listed.
TEST(DbfValueTest, NullValuesShortVarcharsAndHiddenColumns) {
  // Bits are handed out in field order and only to fields that need them: NOM takes none, so AGE
  // has bit 0. The fifth number is the flag byte 18 of the descriptor, where 0x02 marks a field
  // that may be null.
  const std::vector<FieldDesc> fields = {
      {"NOM", 'C', 6},
      {"AGE", 'I', 4, 0, 0x02},   // null bit 0
      {"NOTE", 'V', 8, 0, 0x02},  // length bit 1, null bit 2
      {"_NullFlags", '0', 1, 0, 0x05},
      {"VU", 'T', 8, 0, 0x02},  // null bit 3
  };
  RawBytes when = Le(2451545, 4);
  testing::Put(when, Le(3600000, 4));
  // When the length bit is set, the last byte of the field holds the length: "abc", zeros up to 7
  // bytes, then 3.
  RawBytes shortNote = B("abc");
  shortNote.resize(7, 0);
  shortNote.push_back(3);
  // The flags byte of each record: 0x00 is a full varchar and no nulls, 0x02 sets only the length
  // bit of NOTE, and 0x0D sets bits 0, 2 and 3, the null bits of AGE, NOTE and VU. The null fields
  // still hold plausible bytes, which must not be shown.
  const std::vector<RawBytes> records = {
      Record(' ', {B("Dupont"), Le(7, 4), B("12345678"), {0x00}, when}),
      Record(' ', {B("Martin"), Le(8, 4), shortNote, {0x02}, when}),
      Record(' ', {B("Durand"), Le(9, 4), B("zzzzzzzz"), {0x0D}, when}),
  };
  TempDir dir;
  const fs::path path = dir / "t.dbf";
  testing::WriteBytes(path, Table(0x32, fields, records, 263));
  DbfFile dbf(OemCodePage::kCp850, fileio::SystemFileSystem());
  dbf.Init(path);
  dbf.Open();
  // Five columns are stored and four are listed. VU moves up to number 4, while its data is still
  // found behind the hidden column.
  ASSERT_EQ(dbf.FieldCount(), 4);
  EXPECT_EQ(dbf.FieldName(3), "NOTE");
  EXPECT_EQ(dbf.FieldName(4), "VU");
  EXPECT_EQ(dbf.FieldType(4), 'T');
  EXPECT_EQ(Value(dbf, 0, 5), "") << "past the fields the user sees";

  const std::vector<std::vector<std::string>> expected = {
      {"Dupont", "7", "12345678", "01/01/2000 01:00:00"},
      {"Martin", "8", "abc", "01/01/2000 01:00:00"},
      {"Durand", "", "", ""},
  };
  for (std::int32_t r = 0; r < 3; ++r) {
    for (int k = 1; k <= 4; ++k) {
      EXPECT_EQ(Value(dbf, r, k), expected[r][k - 1]) << "record " << r << " field " << k;
    }
  }
  dbf.Close();

  // Without Visual FoxPro a field named alike of type 0 is still no user field,
  // while byte 18 means nothing.
  const std::vector<FieldDesc> dbase = {
      {"NOM", 'C', 6, 0, 0x01}, {"_NullFlags", '0', 1}, {"VILLE", 'C', 4, 0, 0x02}};
  // All the bits of the column are set, and NOM and VILLE carry flags that would hide or null them
  // in Visual FoxPro; with version 0x03 both must read normally.
  testing::WriteBytes(path, Table(0x03, dbase, {Record(' ', {B("Dupont"), {0xFF}, B("Caen")})}));
  dbf.Init(path);
  dbf.Open();
  ASSERT_EQ(dbf.FieldCount(), 2);
  EXPECT_EQ(Value(dbf, 0, 1), "Dupont");
  EXPECT_EQ(Value(dbf, 0, 2), "Caen");
  dbf.Close();
}

}  // namespace
}  // namespace morvil
