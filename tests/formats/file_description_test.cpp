// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#include "formats/file_description.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formats/files/runtime_error.h"
#include "tests/formats/dbf_bytes.h"
#include "tests/support/temp_dir.h"

namespace morvil {
namespace {

namespace fs = std::filesystem;
using testing::B;
using testing::FieldDesc;
using testing::Le;
using testing::RawBytes;
using testing::Record;
using testing::Table;
using testing::TempDir;

// A version 5 main file laid out by hand: the signature, data offset 768 at
// 92, the record count at 96, record size 768 at 98.
RawBytes Phonebook5(int records) {
  // The resize both pads the signature out to the 768-byte header and zeroes every byte not set
  // below, so the fields only need their non-zero bytes written.
  RawBytes b = B("ANNUAIRE BVRP SOFTW. VER 05.00");
  b.resize(768, 0);
  // Numbers are little-endian: 0x00 then 0x03 is 0x0300, or 768. Bytes 98 and 99 encode the record
  // size in the same way.
  b[92] = 0x00;
  b[93] = 0x03;
  // Only the low byte of the count is written, so the header agrees with the file's length for 0
  // to 255 records.
  b[96] = static_cast<unsigned char>(records);
  b[98] = 0x00;
  b[99] = 0x03;
  // Two records give 768 + 2 * 768 = 2304 bytes, exactly what the header announces; the cut-short
  // cases below rely on there being no slack.
  b.resize(768 + 768 * static_cast<std::size_t>(records), 0);
  return b;
}

TEST(FileDescriptionTest, TellsWhatAFileIs) {
  TempDir dir;
  // Each entry gives name, type and length, then optionally decimals and flags. The null flags
  // stand before SOLDE so that leaving them out of the description shifts SOLDE from index 3 to
  // index 2.
  const std::vector<FieldDesc> vfpFields = {{"NOM", 'C', 6},
                                            {"NOTES", 'M', 4},
                                            {"_NullFlags", '0', 1, 0, 0x05},
                                            {"SOLDE", 'Y', 8, 4, 0x02}};
  // The first byte of a record marks it live (' ') or deleted ('*'), so this table has three
  // records, two of them deleted.
  testing::WriteBytes(dir / "vfp.dbf", Table(0x30, vfpFields,
                                             {Record(' ', {B("Dupont"), Le(0, 4), {0}, Le(0, 8)}),
                                              Record('*', {B("Martin"), Le(0, 4), {0}, Le(0, 8)}),
                                              Record('*', {B("Durand"), Le(0, 4), {0}, Le(0, 8)})},
                                             263));
  // The case differs from vfp.dbf on purpose: on a case-sensitive file system the memo file is
  // found only if its name is matched in any case.
  testing::WriteBytes(dir / "VFP.FPT", testing::Fpt(64, {}));
  // A memo field with no memo file beside the table: the description must still succeed and report
  // the two facts separately.
  testing::WriteBytes(dir / "sans.dbf", Table(0x83, {{"NOTES", 'M', 10}}, {}));
  testing::WriteBytes(dir / "c.DAN", Phonebook5(2));
  testing::WriteText(dir / "lettre.txt", "Cher client,\nveuillez trouver ci-joint le catalogue.\n");
  RawBytes damaged7 = testing::Level7Table({{"NOM", 'C', 6}}, {});
  // 68 bytes of fixed header plus one 48-byte field descriptor make 116, one byte short of
  // including the terminator.
  damaged7[8] = 68 + 48;  // the header ends before the terminator
  testing::WriteBytes(dir / "niveau7.dbf", damaged7);

  const FileDescription vfp =
      DescribeFile(dir / "vfp.dbf", OemCodePage::kCp850, {}, fileio::SystemFileSystem());
  EXPECT_EQ(vfp.kind, FileDescription::Kind::kDbase);
  EXPECT_EQ(vfp.versionByte, 0x30);
  EXPECT_EQ(vfp.variant, "Visual FoxPro");
  EXPECT_EQ(vfp.dbfRecords, 3u);
  EXPECT_EQ(vfp.deletedRecords, 2u);
  EXPECT_EQ(vfp.headerLength, 32 + 4 * 32 + 1 + 263);
  // The deletion mark and all four fields, 20 bytes in total: the null flags are not listed as a
  // field but still take their byte in each record.
  EXPECT_EQ(vfp.recordLength, 1 + 6 + 4 + 1 + 8);
  ASSERT_EQ(vfp.fields.size(), 3u) << "the null flags are no field";
  EXPECT_EQ(vfp.fields[2].name, "SOLDE");
  EXPECT_EQ(vfp.fields[2].type, 'Y');
  EXPECT_EQ(vfp.fields[2].length, 8);
  EXPECT_EQ(vfp.fields[2].decimals, 4);
  EXPECT_TRUE(vfp.hasMemoFields);
  // This has to be fatal, because the next check dereferences the memo file.
  ASSERT_TRUE(vfp.memoFile);
  EXPECT_EQ(vfp.memoFile->filename(), "VFP.FPT");

  const FileDescription noMemo =
      DescribeFile(dir / "sans.dbf", OemCodePage::kCp850, {}, fileio::SystemFileSystem());
  EXPECT_EQ(noMemo.variant, "dBase III");
  EXPECT_TRUE(noMemo.hasMemoFields);
  EXPECT_FALSE(noMemo.memoFile);
  EXPECT_EQ(noMemo.deletedRecords, 0u);

  const FileDescription phonebook =
      DescribeFile(dir / "c.DAN", OemCodePage::kCp850, {}, fileio::SystemFileSystem());
  EXPECT_EQ(phonebook.kind, FileDescription::Kind::kPhonebook);
  EXPECT_EQ(phonebook.phonebookVersion, 5);
  EXPECT_EQ(phonebook.phonebookRecords, 2u);
  EXPECT_EQ(phonebook.dataOffset, 768);
  EXPECT_EQ(phonebook.recordSize, 768);

  // Plain text is not an error: it gets a description of its own kind, whereas the damaged and
  // missing files below throw.
  EXPECT_EQ(
      DescribeFile(dir / "lettre.txt", OemCodePage::kCp850, {}, fileio::SystemFileSystem()).kind,
      FileDescription::Kind::kUnrecognised);
  try {
    (void)DescribeFile(dir / "niveau7.dbf", OemCodePage::kCp850, {}, fileio::SystemFileSystem());
    ADD_FAILURE() << "a damaged level 7 file described";
  } catch (const RuntimeError& e) {
    EXPECT_EQ(e.text(), "Ce fichier dBase (version 4) n'est pas pris en charge.");
  }
  try {
    (void)DescribeFile(dir / "absent.dbf", OemCodePage::kCp850, {}, fileio::SystemFileSystem());
    ADD_FAILURE() << "a missing file described";
  } catch (const RuntimeError& e) {
    EXPECT_EQ(e.code(), kFileNotFound);
  }
}

// A header that counts more records than the file holds is refused, naming
// the file, as a transfer of it is; a file that holds them all, however
// tightly, is described.
TEST(FileDescriptionTest, AFileCutShortIsRefusedAndAWholeOneDescribed) {
  TempDir dir;
  const RawBytes twoRecords = Phonebook5(2);
  RawBytes shortRecords = Phonebook5(2);  // records of 512 bytes, the last one ends the file
  shortRecords[98] = 0x00;
  shortRecords[99] = 0x02;
  // Shrinks the file from 2304 to 768 + 2 * 512 = 1792 bytes, so a reader that assumed 768-byte
  // records would wrongly find it cut short.
  shortRecords.resize(768 + 512 * 2);
  const std::vector<FieldDesc> fields = {{"NOM", 'C', 6}};
  // The table ends with an end-of-file mark after the last record. Dropping one byte therefore
  // loses only the mark, while dropping two cuts into the second record.
  const RawBytes table =
      Table(0x03, fields, {Record(' ', {B("Dupont")}), Record('*', {B("Durand")})});
  RawBytes overCounted = table;
  // Byte 4 is the low byte of the dBase record count.
  overCounted[4] = 3;  // three records announced, two there
  struct Case {
    const char* name;
    RawBytes bytes;
    // Must not exceed the size of bytes, since the copy below takes that many from the start.
    std::size_t keep;  // bytes of the file kept
    bool whole;
  };
  const Case cases[] = {
      {"phonebook.whole", twoRecords, twoRecords.size(), true},
      {"phonebook.lastByteMissing", twoRecords, twoRecords.size() - 1, false},
      {"phonebook.secondRecordMissing", twoRecords, 768 + 768, false},
      {"phonebook.shortRecordsWhole", shortRecords, shortRecords.size(), true},
      {"phonebook.shortRecordsLastByteMissing", shortRecords, shortRecords.size() - 1, false},
      {"dbase.withoutEndOfFileMark", table, table.size() - 1, true},
      {"dbase.lastRecordCut", table, table.size() - 2, false},
      {"dbase.countAboveRecords", overCounted, overCounted.size(), false},
  };
  for (const Case& c : cases) {
    // The first letter of the case name picks the extension, so a new phonebook case must have a
    // name starting with 'p' and a dBase case must not.
    const fs::path file = dir / (std::string(c.name) + (c.name[0] == 'p' ? ".DAN" : ".dbf"));
    testing::WriteBytes(file, RawBytes(c.bytes.begin(), c.bytes.begin() + c.keep));
    try {
      const FileDescription d =
          DescribeFile(file, OemCodePage::kCp850, {}, fileio::SystemFileSystem());
      EXPECT_TRUE(c.whole) << c.name << ": described";
      // Only the count for the file's own format is filled, so the sum serves both. The deleted
      // dBase record counts too.
      EXPECT_EQ(d.phonebookRecords + d.dbfRecords, 2u) << c.name;
    } catch (const RuntimeError& e) {
      EXPECT_FALSE(c.whole) << c.name << ": " << e.text();
      EXPECT_EQ(e.code(), kReadBeyondEnd) << c.name;
      EXPECT_EQ(e.file(), file.string()) << c.name;
    }
  }
}

}  // namespace
}  // namespace morvil
