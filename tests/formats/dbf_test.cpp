// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#include "formats/dbase/dbf.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "formats/files/fileio.h"
#include "formats/files/runtime_error.h"
#include "tests/support/faulty_file_system.h"
#include "tests/support/scripted_user.h"
#include "tests/support/temp_dir.h"

namespace morvil {
namespace {

namespace fs = std::filesystem;
using testing::Bytes;
using testing::IncrementByte;
using testing::ReadBytes;
using testing::ScriptedUser;
using testing::ShrinkSize;
using testing::TempDir;
using testing::WriteBytes;

// Turns text into file bytes one for one, with no terminator added; a byte 0 inside the string
// goes through, which the records holding zeros rely on.
Bytes Text(const std::string& s) { return Bytes(s.begin(), s.end()); }

void Append(Bytes& out, const Bytes& more) { out.insert(out.end(), more.begin(), more.end()); }

// Builds one 32-byte field descriptor. The name starts at offset 0 and the zeros already there end
// it; the type is written afterwards at offset 11, so a name has to stay within the first 11 bytes
// to survive. The length keeps only its low byte: a field of 300 has to be given as 44, with the
// rest put into byte 17 by the caller.
Bytes Descriptor(const std::string& name, char type, int length, int ordinal) {
  Bytes d(32, 0);
  std::copy(name.begin(), name.end(), d.begin());
  d[11] = static_cast<unsigned char>(type);
  d[16] = static_cast<unsigned char>(length);
  d[20] = 1;
  d[23] = static_cast<unsigned char>(ordinal);
  return d;
}

// A dBase file put together byte by byte, for the files other programs write
// and the damaged ones.
struct RawDbf {
  // Name and length of each field; Build makes them all character fields and numbers them from 1.
  std::vector<std::pair<std::string, int>> fields;
  std::vector<std::string> records;  // deletion flag included
  int headerLength = -1;             // -1: 32n + 33 (plus the filler)
  int recordLength = -1;             // -1: 1 + the field lengths
  std::int32_t count = -1;           // -1: the records given
  std::size_t fillerAfterTerminator = 0;

  // Puts the file together in disk order: 32 header bytes, the descriptors, the terminator 0x0D,
  // the filler, the records and the end byte 0x1A. The three lengths that can be overridden change
  // only what the header says, never the bytes that follow, and that is how a header comes to
  // contradict its file. With fields of 3 and 2 the header length is 32 * 2 + 33 = 97 and the
  // record length 1 + 3 + 2 = 6.
  Bytes Build() const {
    const int n = static_cast<int>(fields.size());
    int sum = 1;
    for (const auto& f : fields) sum += f.second;
    // A given header length is taken as it is, without the filler added, so a caller who sets both
    // must count the filler in.
    const int hl =
        headerLength >= 0 ? headerLength : 32 * n + 33 + static_cast<int>(fillerAfterTerminator);
    const int rl = recordLength >= 0 ? recordLength : sum;
    const std::int32_t c = count >= 0 ? count : static_cast<std::int32_t>(records.size());
    Bytes b(32, 0);
    b[0] = 3;
    b[1] = 126;
    b[2] = 1;
    b[3] = 2;
    // The record count is little-endian on four bytes: 300 becomes 2C 01 00 00.
    for (int i = 0; i < 4; ++i) b[4 + i] = static_cast<unsigned char>(c >> (8 * i));
    b[8] = static_cast<unsigned char>(hl);
    b[9] = static_cast<unsigned char>(hl >> 8);
    b[10] = static_cast<unsigned char>(rl);
    b[11] = static_cast<unsigned char>(rl >> 8);
    for (int k = 0; k < n; ++k)
      Append(b, Descriptor(fields[k].first, 'C', fields[k].second, k + 1));
    b.push_back(0x0D);
    b.insert(b.end(), fillerAfterTerminator, 0);
    // Records go in unpadded and unchecked; each string must already have the record length, or
    // the ones after it shift.
    for (const auto& r : records) Append(b, Text(r));
    b.push_back(0x1A);
    return b;
  }
};

// Passes only if the action throws a RuntimeError with this very code. An action that returns is a
// failure too, and an exception of another type leaves the function and fails the whole test.
void ExpectError(int code, const std::function<void()>& action, const char* what) {
  try {
    action();
    ADD_FAILURE() << what << ": no error";
  } catch (const RuntimeError& e) {
    EXPECT_EQ(e.code(), code) << what << ": " << e.text();
  }
}

TEST(DbfWriteTest, WritesTheLayoutByteForByte) {
  TempDir dir;
  DbfFile dbf(OemCodePage::kCp850, fileio::SystemFileSystem());
  dbf.Init(dir / "clients");
  dbf.AddField(" adresse1 ", 'c', 4);
  dbf.AddField("soci\xE9t\xE9_ABCD", 'n', 2);  // 12 characters, accented
  dbf.AddField("x", 'C', 3);
  ScriptedUser user;
  // The header carries the day of writing. It is taken here and again after the file is read back,
  // so a run across midnight is skipped instead of failing on the date bytes.
  std::time_t now = std::time(nullptr);
  std::tm before{};
  localtime_r(&now, &before);
  dbf.Create();
  // No clients.DBF exists yet, so Create has nothing to ask the user.
  EXPECT_TRUE(user.questions.empty());

  dbf.PutField(1, "first value is long");
  dbf.PutField(2, "3");
  dbf.PutField(3, "zz");
  dbf.PutField(3, "\xE9");  // the second value wins, in OEM
  dbf.WriteRecord();
  dbf.PutField(2, "45");  // fields 1 and 3 get no value in this record
  dbf.WriteRecord();
  EXPECT_FALSE(fs::exists(dir / "clients.DBF")) << "visible before Close";
  dbf.Close();

  Bytes expected(32, 0);
  expected[0] = 3;
  expected[1] = static_cast<unsigned char>(before.tm_year);  // 126 in 2026
  expected[2] = static_cast<unsigned char>(before.tm_mon + 1);
  expected[3] = static_cast<unsigned char>(before.tm_mday);
  // The two records written, known only once they are all in; the upper three count bytes stay 0.
  expected[4] = 2;
  // 32 * 3 + 33 = 129 still fits in one byte, so byte 9 stays 0.
  expected[8] = 32 * 3 + 33;
  expected[10] = 1 + 4 + 2 + 3;
  expected[29] = 0x02;  // language driver: CP850
  // The names come out trimmed and in capitals, and the type letter too.
  Append(expected, Descriptor("ADRESSE1", 'C', 4, 1));
  // Cut from 12 characters to 10. The accents are capitalised in ANSI, E9 to C9, and the name is
  // not turned into OEM, unlike the values below.
  Append(expected, Descriptor("SOCI\xC9T\xC9_AB", 'N', 2, 2));
  Append(expected, Descriptor("X", 'C', 3, 3));
  expected.push_back(0x0D);
  // Deletion flag, then "firs" cut to 4, "3" padded to 2, and the accented letter as CP850 0x82
  // padded to 3: 10 bytes, as the header says.
  Append(expected, Text(" firs3 \x82  "));
  // A field that got no value is written as bytes 0, not blanks. Field 3 held a letter in the
  // record before, so this also shows that nothing carries over from one record to the next.
  Append(expected, Bytes{' ', 0, 0, 0, 0, '4', '5', 0, 0, 0});
  expected.push_back(0x1A);
  Bytes actual = ReadBytes(dir / "clients.DBF");
  now = std::time(nullptr);
  std::tm after{};
  localtime_r(&now, &after);
  if (after.tm_mday != before.tm_mday) GTEST_SKIP() << "the date changed during the test";
  EXPECT_EQ(actual, expected);
  // The new file is alone in the directory: whatever was written before Close has been renamed or
  // removed.
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{"clients.DBF"});
}

TEST(DbfWriteTest, HeaderAndRecordLengthsFollowTheFields) {
  struct Row {
    const char* name;
    std::vector<int> lengths;
    int headerLength;
    int recordLength;
  };
  // Header length is 32 per field plus 33, record length the sum of the fields plus the deletion
  // flag: 13 fields give 32 * 13 + 33 = 449. The last row is the largest layout, 128 * 255 + 1 =
  // 32641, which needs both bytes of the record length.
  const Row rows[] = {
      {"no field", {}, 33, 1},
      {"one field", {10}, 65, 11},
      {"version 3 phonebook set", {32, 32, 32, 32, 5, 32, 32, 14, 14, 21, 21, 24, 24}, 449, 316},
      {"version 5 phonebook set",
       {24, 24, 32, 32, 32, 32, 32, 5, 32, 32, 24, 24, 21, 21, 21, 24, 24, 24, 24, 24, 24, 64},
       737,
       597},
      {"128 fields of 255", std::vector<int>(128, 255), 4129, 32641},
  };
  TempDir dir;
  for (const Row& row : rows) {
    DbfFile dbf(OemCodePage::kCp850, fileio::SystemFileSystem());
    dbf.Init(dir / "t");
    for (std::size_t k = 0; k < row.lengths.size(); ++k) {
      dbf.AddField("F" + std::to_string(k + 1), 'C', static_cast<std::uint8_t>(row.lengths[k]));
    }
    // No record is written, so the file is the header and its end byte. From the second row on,
    // Create meets the t.DBF of the row before and replaces it.
    dbf.Create();
    dbf.Close();
    const Bytes b = ReadBytes(dir / "t.DBF");
    ASSERT_EQ(b.size(), static_cast<std::size_t>(row.headerLength) + 1) << row.name;
    // Low byte first: 4129 is stored as 21 10, that is 33 + 16 * 256.
    EXPECT_EQ(b[8] | (b[9] << 8), row.headerLength) << row.name;
    EXPECT_EQ(b[10] | (b[11] << 8), row.recordLength) << row.name;
    // With no record the header's last byte, the terminator, stands right before the end byte.
    EXPECT_EQ(b[b.size() - 2], 0x0D) << row.name;
    EXPECT_EQ(b.back(), 0x1A) << row.name;
    // The bytes are or-ed together, so the result is 0 only if all four count bytes are.
    EXPECT_EQ(b[4] | b[5] | b[6] | b[7], 0) << row.name;
  }
}

TEST(DbfWriteTest, FieldNumbersOutsideTheRangeAreErrors) {
  DbfFile dbf(OemCodePage::kCp850, fileio::SystemFileSystem());
  dbf.Init("unused");
  // The same name 128 times: duplicates are accepted, and the limit is on the number of fields
  // alone. Nothing reaches the disk, since Create is never called.
  for (int k = 1; k <= 128; ++k) dbf.AddField("F", 'C', 1);
  ExpectError(
      kRangeCheck, [&] { dbf.AddField("F129", 'C', 1); }, "field 129");
  // The refused field has not been counted.
  EXPECT_EQ(dbf.FieldCount(), 128);
  // Numbers the assignment can name (up to 255) are fields this file lacks.
  dbf.PutField(129, "x");
  ExpectError(
      kRangeCheck, [&] { dbf.PutField(256, "x"); }, "PutField 256");
  ExpectError(
      kRangeCheck, [&] { dbf.PutField(-1, "x"); }, "PutField -1");
  dbf.PutField(0, "no field at all");  // nothing to do, no error
  // 255 is the highest number that can be asked for; a field the file lacks has an empty name,
  // while 256 is an error.
  EXPECT_EQ(dbf.FieldName(255), "");
  ExpectError(
      kRangeCheck, [&] { (void)dbf.FieldName(256); }, "FieldName 256");
}

// The previous file, kept whole until the new one is committed; the file
// that cannot be replaced; a path much longer than the 79 characters of old.
TEST(DbfWriteTest, ReplacesAtTheCommitAndNeverCutsThePath) {
  TempDir dir;
  const fs::path deep = dir / std::string(90, 'd');
  fs::create_directory(deep);
  const fs::path base = deep / "Carnet";
  const fs::path target = deep / "Carnet.DBF";
  const Bytes old = Text("old contents");
  WriteBytes(target, old);
  // Inode and modification time are kept as well as the contents: a file replaced or rewritten
  // with the same bytes would pass a comparison of contents alone.
  struct stat st {};
  ASSERT_EQ(::stat(target.c_str(), &st), 0);

  DbfFile dbf(OemCodePage::kCp850, fileio::SystemFileSystem());
  dbf.Init(base);
  dbf.AddField("A", 'C', 1);
  dbf.Create();
  dbf.PutField(1, "a");
  dbf.WriteRecord();
  // Looked at after a record has been written but before Close, when the target must still be the
  // same untouched file.
  struct stat st2 {};
  ASSERT_EQ(::stat(target.c_str(), &st2), 0);
  EXPECT_EQ(ReadBytes(target), old);
  EXPECT_EQ(st2.st_ino, st.st_ino);
  EXPECT_EQ(st2.st_mtim.tv_nsec, st.st_mtim.tv_nsec);
  dbf.Close();
  // Header of one field, 32 + 33 = 65, then a record of flag and one character, then the end byte.
  EXPECT_EQ(ReadBytes(target).size(), 65u + 2 + 1);

  // A target that cannot be written: no question, "Accès au fichier refusé".
  fs::create_directory(dir / "dir.DBF");
  dbf.Init(dir / "dir");
  ExpectError(
      kFileAccessDenied, [&] { dbf.Create(); }, "directory as target");
  // Read-only as a user without the rights sees it, root included.
  testing::FaultyFileSystem readOnly({{testing::FileOp::kAccess, 0, EACCES, "/Carnet.DBF"}});
  DbfFile guarded(OemCodePage::kCp850, readOnly);
  guarded.Init(base);
  ExpectError(
      kFileAccessDenied, [&] { guarded.Create(); }, "read-only target");
}

// Whatever write fails, the previous file stays as it was and no temporary
// file is left; so it does when the object goes without Close.
TEST(DbfWriteTest, AFailedWriteKeepsThePreviousFile) {
  TempDir dir;
  const fs::path target = dir / "out.DBF";
  const Bytes old = Text("previous file");
  testing::FaultyFileSystem* fileSystem = nullptr;
  // One complete writing session. It reaches the file system through the pointer, so the same
  // steps run first without faults and then with one fault at a time. The DbfFile is local: when
  // an error escapes, its destructor has run before the caller looks at the directory.
  const auto writeAll = [&] {
    fileSystem->SetWriteBufferSize(1);  // every Append is a write
    DbfFile dbf(OemCodePage::kCp850, *fileSystem);
    dbf.Init(dir / "out");
    dbf.AddField("NOM", 'C', 8);
    ScriptedUser user;
    user.answers = {true};
    dbf.Create();
    for (int r = 0; r < 5; ++r) {
      dbf.PutField(1, "n" + std::to_string(r));
      dbf.WriteRecord();
    }
    dbf.Close();
  };
  WriteBytes(target, old);
  // The first run has no faults; it only counts the writes, which gives the loop below its upper
  // bound.
  testing::FaultyFileSystem counting;
  fileSystem = &counting;
  writeAll();
  const int writes = counting.Calls(testing::FileOp::kWrite);
  // Five records alone make five writes; more than that means that header or end byte writes are
  // among those made to fail.
  ASSERT_GT(writes, 5);
  for (int failAt = 1; failAt <= writes; ++failAt) {
    // Puts the old file back: the counting run ended well and replaced it.
    WriteBytes(target, old);
    // Only write number failAt fails, with a full disk, so each pass stops the session at a later
    // point, from the first write to the last one made during Close.
    testing::FaultyFileSystem failing({{testing::FileOp::kWrite, failAt, ENOSPC, {}}});
    fileSystem = &failing;
    ExpectError(kDiskFull, writeAll, ("write " + std::to_string(failAt)).c_str());
    EXPECT_EQ(ReadBytes(target), old) << failAt;
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"out.DBF"}) << failAt;
  }
  // Here all the data gets written and only the last step, putting the new file in place, fails.
  // An errno other than a full disk comes out as the general system error.
  testing::FaultyFileSystem renameFails({{testing::FileOp::kRename, 0, ENXIO, {}}});
  fileSystem = &renameFails;
  ExpectError(kSystemError, writeAll, "rename");
  EXPECT_EQ(ReadBytes(target), old);

  {
    DbfFile dbf(OemCodePage::kCp850, fileio::SystemFileSystem());
    dbf.Init(dir / "out");
    dbf.AddField("NOM", 'C', 8);
    ScriptedUser user;
    user.answers = {true};
    dbf.Create();
    // A record is pending when the object goes out of scope, so the destructor has something to
    // discard.
    dbf.WriteRecord();
  }
  EXPECT_EQ(ReadBytes(target), old);
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{"out.DBF"});
}

// PutField and GetField are one codec: every byte value but 0 goes through
// and back, with either OEM code page, in any reading order.
TEST(DbfRoundTripTest, EveryByteComesBackInAnyOrder) {
  for (OemCodePage page : {OemCodePage::kCp850, OemCodePage::kCp437}) {
    TempDir dir;
    // The shortest field, an ordinary one, and the two around the limit of 254 characters that a
    // value can fill.
    const int lengths[] = {1, 10, 254, 255};
    std::vector<std::vector<AnsiString>> values;
    DbfFile out(page, fileio::SystemFileSystem());
    out.Init(dir / "rt");
    for (int k = 0; k < 4; ++k) out.AddField("F" + std::to_string(k), 'C', lengths[k]);
    out.Create();
    for (int r = 0; r < 300; ++r) {
      std::vector<AnsiString> row;
      for (int k = 0; k < 4; ++k) {
        AnsiString v;
        // Lengths run from 0 to 259, so some values are longer than every field. The remainder
        // plus 1 stays within 1 to 255 and never gives the byte 0, at which conversion stops;
        // since 7 and 255 share no factor, 255 characters in a row are all different.
        for (int i = 0; i < r % 260; ++i) v.push_back(static_cast<char>(1 + (r + i * 7 + k) % 255));
        out.PutField(k + 1, v);
        // What should come back: at most 254 characters of the value, then blanks up to the field
        // length. A value of 259 characters in the field of 255 gives 254 of its own and one
        // blank. An empty value gives all blanks, whereas a field never put gives bytes 0.
        AnsiString stored = v.substr(0, std::min<std::size_t>(254, lengths[k]));
        stored.resize(lengths[k], ' ');
        row.push_back(stored);
      }
      values.push_back(row);
      out.WriteRecord();
    }
    out.Close();

    DbfFile in(page, fileio::SystemFileSystem());
    // The writer was given the name without extension, the reader gets it in full; both lead to
    // the same file.
    in.Init(dir / "rt.DBF");
    in.Open();
    ASSERT_EQ(in.RecordCount(), 300);
    ASSERT_EQ(in.FieldCount(), 4);
    EXPECT_EQ(in.FieldName(4), "F3");
    EXPECT_EQ(in.FieldLength(4), 255);
    EXPECT_EQ(in.FieldType(1), 'C');
    // One string serves for all the reads, so a longer value from the field before must not show
    // through in a shorter one.
    AnsiString got;
    for (int r = 299; r >= 0; r -= 7) {  // backwards, skipping
      for (int k = 4; k >= 1; --k) {
        in.GetField(r, k, got);
        ASSERT_EQ(got, values[r][k - 1]) << "record " << r << " field " << k;
      }
    }
    for (int r = 0; r < 300; ++r) {
      for (int k = 1; k <= 4; ++k) ASSERT_EQ(in.GetField(r, k), values[r][k - 1]);
    }
    in.Close();
  }
}

TEST(DbfReadTest, FieldsAsTheTransferSeesThem) {
  TempDir dir;
  RawDbf raw;
  raw.fields = {{"NOM", 6}, {"VILLE", 4}, {"NOTES", 20}};
  // Long enough values for the stretches of eight plain bytes too.
  const std::string notes0 = "Maison Lef\x8Avre ok   ";
  // The length is given because the text holds a byte 0, where a plain literal would end. The 0x82
  // behind it is there to show that it stays unconverted.
  const std::string notes2("12345678ab\0cdefg\x82zzz", 20);
  raw.records = {" Andr\x82 Metz" + notes0, std::string("*gone  ") + std::string(24, '\0'),
                 std::string(" a\0b\x82  wxyz", 11) + notes2};
  WriteBytes(dir / "r.dbf", raw.Build());

  DbfFile dbf(OemCodePage::kCp850, fileio::SystemFileSystem());
  dbf.Init(dir / "r.dbf");
  dbf.Open();
  EXPECT_EQ(dbf.FieldName(1), "NOM");
  EXPECT_EQ(dbf.GetField(0, 1), "Andr\xE9 ");  // OEM é is ANSI é, blanks kept
  EXPECT_EQ(dbf.GetField(0, 3), "Maison Lef\xE8vre ok   ");
  EXPECT_EQ(dbf.GetField(1, 1), "gone  ");  // deleted records read as any other
  EXPECT_EQ(dbf.GetField(1, 3), std::string(20, '\0'));
  // Conversion stops at the first byte 0; what follows stays as stored.
  EXPECT_EQ(dbf.GetField(2, 1), std::string("a\0b\x82  ", 6));
  // Here the byte 0 comes after more than eight plain bytes, so the stop must also work past the
  // first stretch of eight.
  EXPECT_EQ(dbf.GetField(2, 3), notes2);
  // Field 0 and fields the file lacks read as empty before the record number is looked at, which
  // is why even record 1000000 raises nothing.
  for (std::int32_t rec : {0, 2, 1000000}) {
    EXPECT_EQ(dbf.GetField(rec, 0), "");
    EXPECT_EQ(dbf.GetField(rec, 4), "");
    EXPECT_EQ(dbf.GetField(rec, 128), "");
    EXPECT_EQ(dbf.GetField(rec, 255), "");
  }
  ExpectError(
      kRangeCheck, [&] { (void)dbf.GetField(0, 256); }, "field 256");
  // Header 32 * 3 + 33 = 129 plus 3 * 31 puts record 3 at 222, on the end byte; its first field
  // would start at 223, the size of the file.
  ExpectError(
      kReadBeyondEnd, [&] { (void)dbf.GetField(3, 1); }, "past the last record");
  // The record number times the record length of 31 does not fit in 32 bits; this must be noticed
  // before a wrapped position is used.
  ExpectError(
      kIntegerOverflow, [&] { (void)dbf.GetField(INT32_MAX, 1); }, "position overflow");
  ExpectError(
      kRangeCheck, [&] { (void)dbf.GetField(-1, 1); }, "negative record number");
  EXPECT_EQ(dbf.GetField(0, 2), "Metz");  // still fine after the errors
  dbf.Close();
}

// A source is never written: not by reading it, not by closing it, and a
// read-only one reads normally.
TEST(DbfReadTest, OpenAndCloseLeaveTheSourceAlone) {
  TempDir dir;
  RawDbf raw;
  raw.fields = {{"NOM", 3}};
  raw.records = {" abc"};
  Bytes bytes = raw.Build();
  bytes.pop_back();  // a source without its end byte keeps lacking it
  const fs::path path = dir / "src.dbf";
  WriteBytes(path, bytes);
  fs::permissions(path, fs::perms::owner_read | fs::perms::group_read);
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);

  DbfFile dbf(OemCodePage::kCp850, fileio::SystemFileSystem());
  dbf.Init(path);
  dbf.Open();
  EXPECT_EQ(dbf.GetField(0, 1), "abc");
  dbf.Close();
  dbf.Close();  // a second Close does nothing

  struct stat st2 {};
  ASSERT_EQ(::stat(path.c_str(), &st2), 0);
  EXPECT_EQ(ReadBytes(path), bytes);
  // A source written back with the same bytes would pass the comparison above but not this one.
  EXPECT_EQ(st2.st_mtim.tv_sec, st.st_mtim.tv_sec);
  EXPECT_EQ(st2.st_mtim.tv_nsec, st.st_mtim.tv_nsec);
}

TEST(DbfReadTest, BadAndForeignHeaders) {
  struct Row {
    const char* name;
    std::function<void(const fs::path&)> make;
    int error;  // 0: opens
    int fieldCount;
    int recordCount;
  };
  // Turns a RawDbf into a function that writes it, so that each row carries its own way to make
  // the file.
  const auto raw = [](RawDbf r) { return [r](const fs::path& p) { WriteBytes(p, r.Build()); }; };
  const RawDbf good{{{"NOM", 3}, {"VILLE", 2}}, {" abcde", " fghij"}};
  // Writes the good file, 110 bytes long, then damages it in place. ShrinkSize takes the size to
  // keep: 96 leaves out exactly the terminator at offset 96.
  const auto damaged = [good](std::function<void(const fs::path&)> damage) {
    return [good, damage](const fs::path& p) {
      WriteBytes(p, good.Build());
      damage(p);
    };
  };
  // The header length becomes 97 + 263 = 360, room for (360 - 33) / 32 = 10 descriptors; the
  // terminator after the second has to end the list.
  RawDbf foxPro = good;  // 263 bytes of backlink after the terminator
  foxPro.fillerAfterTerminator = 263;
  RawDbf oddHeader = good;  // not of the form 32n + 33: n is the integer part
  // 128 bytes: (128 - 33) / 32 is 2 with 31 left over, and the records still start at 128.
  oddHeader.headerLength = 32 * 2 + 33 + 31;
  oddHeader.fillerAfterTerminator = 31;
  RawDbf justEnough;
  // Claims a header of 4129 bytes in a file of 34. The terminator comes at once, so the file opens
  // with no field and no record.
  justEnough.headerLength = 32 * 128 + 33;
  RawDbf shortHeader = good;
  shortHeader.headerLength = 32;
  RawDbf overrun = good;  // fields longer than the record
  // The flag and the fields need 6 bytes.
  overrun.recordLength = 5;
  RawDbf slack = good;  // records longer than their fields
  // The reader must step by the 8 bytes of the header, not by the 6 the fields add up to, or the
  // second record would start on the X of the first.
  slack.recordLength = 8;
  slack.records = {" abcdeXY", " fghijXY"};
  RawDbf countTooLarge = good;
  countTooLarge.count = 3;
  RawDbf noFields;
  noFields.records = {" ", "*"};

  const Row rows[] = {
      {"well formed", raw(good), 0, 2, 2},
      {"empty file", [](const fs::path& p) { WriteBytes(p, {}); }, kReadBeyondEnd, 0, 0},
      {"truncated header", damaged([](const fs::path& p) { ShrinkSize(p, 20); }), kReadBeyondEnd, 0,
       0},
      {"truncated descriptors", damaged([](const fs::path& p) { ShrinkSize(p, 50); }),
       kReadBeyondEnd, 0, 0},
      {"terminator missing", damaged([](const fs::path& p) { ShrinkSize(p, 96); }), kReadBeyondEnd,
       0, 0},
      {"header length below 33", raw(shortHeader), kIntegerOverflow, 0, 0},
      {"header length 0", damaged([](const fs::path& p) { IncrementByte(p, 8, -97); }),
       kIntegerOverflow, 0, 0},
      {"room for 128 fields, none there", raw(justEnough), 0, 0, 0},
      {"fields longer than the record", raw(overrun), kRangeCheck, 0, 0},
      {"records longer than their fields", raw(slack), 0, 2, 2},
      {"Visual FoxPro backlink", raw(foxPro), 0, 2, 2},
      {"header length not 32n + 33", raw(oddHeader), 0, 2, 2},
      {"record count larger than the file", raw(countTooLarge), 0, 2, 3},
      {"no field", raw(noFields), 0, 0, 2},
      {"missing file", [](const fs::path&) {}, kFileNotFound, 0, 0},
  };
  for (const Row& row : rows) {
    TempDir dir;
    const fs::path path = dir / "t.dbf";
    row.make(path);
    // A missing file counts as empty here; the comparison at the end is made only if a file
    // exists.
    const Bytes before = fs::exists(path) ? ReadBytes(path) : Bytes{};
    DbfFile dbf(OemCodePage::kCp850, fileio::SystemFileSystem());
    dbf.Init(path);
    if (row.error != 0) {
      ExpectError(
          row.error, [&] { dbf.Open(); }, row.name);
    } else {
      ASSERT_NO_THROW(dbf.Open()) << row.name;
      EXPECT_EQ(dbf.FieldCount(), row.fieldCount) << row.name;
      EXPECT_EQ(dbf.RecordCount(), row.recordCount) << row.name;
      // The second record is read on purpose: its place depends on both the header length and the
      // record length, so a mistake in either shows.
      if (row.fieldCount == 2) {
        EXPECT_EQ(dbf.FieldName(2), "VILLE") << row.name;
        EXPECT_EQ(dbf.GetField(1, 1), "fgh") << row.name;
        EXPECT_EQ(dbf.GetField(1, 2), "ij") << row.name;
      }
      // The third record is announced but absent. Opening accepts the count, and the error comes
      // only when the record is read.
      if (row.recordCount == 3) {
        ExpectError(
            kReadBeyondEnd, [&] { (void)dbf.GetField(2, 1); }, row.name);
      }
      dbf.Close();
    }
    if (fs::exists(path)) {
      EXPECT_EQ(ReadBytes(path), before) << row.name;
    }
  }
}

// Clipper's character fields above 255 keep the high byte of their length
// where the decimal places go; that byte counts only where the plain lengths
// do not fill the record and the long ones do.
TEST(DbfReadTest, LongCharacterFieldsOfClipper) {
  TempDir dir;
  const fs::path path = dir / "clipper.dbf";
  RawDbf raw{{{"NOTES", 300 - 256}, {"VILLE", 2}}, {" " + std::string(300, 'n') + "ij"}};
  // 1 + 300 + 2. The plain lengths make 1 + 44 + 2 = 47, so only the long reading fills the
  // record.
  raw.recordLength = 303;
  WriteBytes(path, raw.Build());
  // Byte 17 of the first descriptor, the high byte of the length: 44 + 1 * 256 = 300.
  IncrementByte(path, 32 + 17, 1);
  DbfFile dbf(OemCodePage::kCp850, fileio::SystemFileSystem());
  dbf.Init(path);
  dbf.Open();
  EXPECT_EQ(dbf.FieldLength(1), 300);
  EXPECT_EQ(dbf.GetField(0, 1), std::string(300, 'n'));
  EXPECT_EQ(dbf.GetField(0, 2), "ij");
  dbf.Close();

  // A stray byte there, in a file whose plain lengths add up: ignored.
  const RawDbf plain{{{"NOM", 3}, {"VILLE", 2}}, {" abcde"}};
  WriteBytes(path, plain.Build());
  // As a high byte this would make the field 3 + 512 = 515 long, but 1 + 3 + 2 already gives the
  // record length of 6.
  IncrementByte(path, 32 + 17, 2);
  // The same object opens a second file, so the long lengths of the first must not remain.
  dbf.Init(path);
  dbf.Open();
  EXPECT_EQ(dbf.FieldLength(1), 3);
  EXPECT_EQ(dbf.GetField(0, 2), "de");
}

// The last record cut short: the fields that are there read, the first one
// that is not stops with error 100 at that record.
TEST(DbfReadTest, TruncatedLastRecordReadsUpToTheCut) {
  TempDir dir;
  const fs::path path = dir / "cut.dbf";
  const RawDbf raw{{{"NOM", 3}, {"VILLE", 2}}, {" abcde", " fghij"}};
  WriteBytes(path, raw.Build());
  // Keeps the header of 97, the first record of 6, and the flag and name of the second: 107 bytes,
  // ending exactly where its VILLE would start.
  ShrinkSize(path, 32 * 2 + 33 + 6 + 4);
  DbfFile dbf(OemCodePage::kCp850, fileio::SystemFileSystem());
  dbf.Init(path);
  dbf.Open();
  EXPECT_EQ(dbf.GetField(1, 1), "fgh");
  ExpectError(
      kReadBeyondEnd, [&] { (void)dbf.GetField(1, 2); }, "cut field");
  // The failed read does not spoil the open file: whole records still read.
  EXPECT_EQ(dbf.GetField(0, 2), "de");
}

}  // namespace
}  // namespace morvil
