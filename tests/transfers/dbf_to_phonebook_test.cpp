// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string_view>
#include <utility>
#include <vector>

#include "components/profile/profile.h"
#include "formats/files/fileio.h"
#include "formats/files/runtime_error.h"
#include "tests/formats/dbf_bytes.h"
#include "tests/support/faulty_file_system.h"
#include "tests/support/scripted_user.h"
#include "tests/support/temp_dir.h"
#include "tests/transfers/fixtures.h"
#include "transfers/drivers/messages.h"
#include "transfers/drivers/transfers.h"

namespace morvil {
namespace {

using testing::A;
using testing::Bytes;
using testing::Oem;
using testing::PhonebookText;
using testing::ReadBytes;
using testing::ScriptedUser;
using testing::TempDir;
using testing::WriteBytes;

// The files that stand beside a phonebook under its base name and go when it is replaced. A file
// with another extension, such as .TXT, is not one of them.
constexpr const char* kSideExtensions[] = {".CRT", ".ADR", ".I01", ".I02", ".GRP"};

// Where each item's value lands in a version 5 record, and how it is written.
struct Landing {
  // Counted from the start of the record, not of the file.
  std::size_t offset;
  std::size_t width;
  int item;
  bool upper;
  std::size_t cut;  // characters kept before trimming; the field's width after
};
// The 22 items fill 23 places because item 7, the postcode, lands twice: cut to 5 characters at
// offset 160, and up to 14 characters at offset 596. Items 3 and 8 are the ones written in
// capitals.
const Landing kLandings[] = {
    {0, 32, 3, true, 31},     {32, 32, 4, false, 31},   {64, 32, 5, false, 31},
    {96, 32, 6, false, 31},   {160, 5, 7, false, 5},    {165, 32, 8, true, 31},
    {197, 32, 9, false, 31},  {229, 24, 0, false, 31},  {253, 24, 1, false, 31},
    {277, 32, 2, false, 31},  {325, 24, 15, false, 31}, {349, 24, 16, false, 31},
    {373, 24, 17, false, 31}, {397, 24, 18, false, 31}, {421, 24, 19, false, 31},
    {445, 24, 20, false, 31}, {469, 24, 10, false, 31}, {493, 24, 11, false, 31},
    {517, 21, 14, false, 31}, {542, 21, 12, false, 31}, {575, 21, 13, false, 31},
    {596, 14, 7, false, 31},  {610, 64, 21, false, 63},
};

// Takes blanks off both ends and keeps those inside. A text that is empty or all blanks has to
// return early, since substr would throw when given npos as its start.
std::string Trimmed(std::string text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// Content and modification time together: a file written again with the same bytes would pass a
// comparison of content but not one of times, which are compared down to the nanosecond.
struct Stamp {
  Bytes bytes;
  timespec mtime;
};
Stamp StampOf(const std::filesystem::path& path) {
  struct stat st {};
  // EXPECT rather than ASSERT, because ASSERT returns without a value and so can't be used in a
  // function that returns one.
  EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
  return {ReadBytes(path), st.st_mtim};
}
void ExpectUnchanged(const std::filesystem::path& path, const Stamp& before) {
  const Stamp now = StampOf(path);
  EXPECT_EQ(now.bytes, before.bytes) << path;
  EXPECT_EQ(now.mtime.tv_sec, before.mtime.tv_sec) << path;
  EXPECT_EQ(now.mtime.tv_nsec, before.mtime.tv_nsec) << path;
}

class DbfToPhonebook : public ::testing::Test {
 protected:
  // Three short fields: enough to show which value went where.
  void WriteSmallSource(const std::filesystem::path& path, int records = 2,
                        testing::DbfLayout layout = {}) {
    // Record r holds its number in each field: record 0 is "Dupont 0", "Société 0" and "75000". A
    // value from the wrong record is thus recognised.
    std::vector<std::vector<AnsiString>> values;
    for (int r = 0; r < records; ++r) {
      values.push_back({A("Dupont " + std::to_string(r)), A("Société ") + std::to_string(r),
                        "7500" + std::to_string(r)});
    }
    testing::WriteDbf(path, {{"NOM", 'C', 20}, {"SOCIETE", 'C', 30}, {"CP", 'C', 8}}, values,
                      layout);
  }
  FieldMap SmallMap() {
    FieldMap map;
    // Items are numbered from 0 and fields of the source from 1, so this gives item 2 the first
    // field, NOM.
    map.SetEntry(2, 1);  // Nom
    map.SetEntry(3, 2);  // Société 1
    map.SetEntry(7, 3);  // Code postal
    return map;
  }
  void WriteExistingSet() {
    // The size of a header and one record, 2 * 768 bytes, filled with a single value. No transfer
    // here writes such content, so the tests can tell whether the old phonebook is still in place.
    WriteBytes(dir_ / "clients.DAN", Bytes(1536, 0x41));
    for (const char* extension : kSideExtensions) {
      WriteBytes(dir_ / (std::string("clients") + extension), Bytes{1, 2, 3});
    }
  }

  // dir_ must stay the first of these members, since the two paths below are built from it. They
  // share the base name "clients" because a transfer derives its output from the name of the
  // source.
  TempDir dir_;
  std::filesystem::path source_ = dir_ / "clients.dbf";
  std::filesystem::path phonebook_ = dir_ / "clients.DAN";
  ScriptedUser user_;
};

TEST_F(DbfToPhonebook, EveryValueFromItsAssignedFieldAllRecordsDeletedIncluded) {
  // 22 fields, each assigned to the item of the reverse number, so that no
  // value can land in the right place by accident.
  std::vector<testing::DbfFieldDef> fields;
  std::vector<std::vector<AnsiString>> records(2);
  for (int k = 1; k <= 22; ++k) {
    char name[8];
    std::snprintf(name, sizeof name, "F%02d", k);
    fields.push_back({name, 'C', 80});
    for (int r = 0; r < 2; ++r) {
      char value[80];
      // Blanks around, an accent to upper-case, more than 31 characters for
      // the cuts.
      std::snprintf(value, sizeof value, "  \xE9lan r%d f%02d %s", r, k,
                    "et encore du texte pour d\xE9passer les largeurs");
      // The record and field numbers stand within the first 14 characters, blanks included, so
      // they survive the cut to 24 or even 14 characters and show where a value came from. The
      // whole value is 59 characters long, well within the 80 of its field.
      records[r].push_back(value);
    }
  }
  // The records to delete are numbered from 0, so the second one is marked. It must still arrive,
  // as nothing in the options asks to leave it out.
  testing::WriteDbf(source_, fields, records, {.deleted = {1}, .countField = {}});
  FieldMap map;
  // Item 0 takes field 22, item 1 field 21, and so on to item 21, which takes field 1.
  for (int item = 0; item < 22; ++item) map.SetEntry(item, static_cast<std::uint8_t>(22 - item));
  const Stamp sourceBefore = StampOf(source_);

  const TransferResult result = RunDbfToPhonebook(source_, map, user_, testing::SystemOptions());

  EXPECT_EQ(result.outcome, TransferOutcome::kTransferred);
  EXPECT_EQ(result.records, 2);
  EXPECT_EQ(result.output, phonebook_);
  const Bytes set = ReadBytes(phonebook_);
  // One block of 768 bytes for the header and one for each of the two records, 2304 bytes in all.
  ASSERT_EQ(set.size(), 768u * 3);
  // The header keeps the record count in two bytes at offset 96, the low one first.
  EXPECT_EQ(set[96] | (set[97] << 8), 2);
  for (int r = 0; r < 2; ++r) {
    for (const Landing& landing : kLandings) {
      // Item i was assigned field 22 - i, which stands at index 21 - i of the record. Item 3 takes
      // field 19, so its value is at index 18.
      AnsiString value = records[r][static_cast<std::size_t>(21 - landing.item)];
      // The cut comes before the trim, so leading blanks use up part of it. With a cut of 31 the
      // two blanks leave 29 characters, and with a cut of 5, "  élan" becomes "éla". Trimming
      // first would expect longer texts than the transfer writes.
      value = value.substr(0, landing.cut);
      // Capitals are made while the text is still Windows-1252, so that é becomes É. The
      // conversion to the phonebook's page comes last, in the comparison.
      if (landing.upper) value = AnsiUpper(value);
      value = Trimmed(value).substr(0, landing.width);
      EXPECT_EQ(PhonebookText(phonebook_, r, landing.offset, landing.width), Oem(value))
          << "record " << r << " offset " << landing.offset;
    }
  }
  ExpectUnchanged(source_, sourceBefore);
  ASSERT_EQ(user_.messages.size(), 1u);
  EXPECT_EQ(user_.messages[0].type, MessageType::kInformation);
  EXPECT_EQ(user_.messages[0].text,
            "2 fiches tranférées dans l'annuaire " + source_.string() + ".");
  EXPECT_TRUE(user_.questions.empty());
  EXPECT_EQ(user_.progressTotal, 2);
  EXPECT_EQ(user_.progress, (std::vector<std::int32_t>{1, 2}));
  EXPECT_EQ(user_.busyDepth, 0);
  // One change into the busy state and one out of it, which also brings the depth back to 0.
  EXPECT_EQ(user_.busyChanges, 2);
}

// A number past the source's last field gives an empty value; the user is
// told which entry and how many fields the source has, and the transfer goes
// on: the other fields may be right.
TEST_F(DbfToPhonebook, FieldsBeyondTheSourceAreNotedAndGiveEmptyValues) {
  WriteSmallSource(source_, 1);
  FieldMap map;
  map.SetEntry(2, 1);    // Nom <- NOM
  map.SetEntry(3, 4);    // Société 1: one past the file's 3 fields
  map.SetEntry(21, 50);  // Notes
  ASSERT_EQ(RunDbfToPhonebook(source_, map, user_, testing::SystemOptions()).outcome,
            TransferOutcome::kTransferred);
  const Bytes set = ReadBytes(phonebook_);
  ASSERT_EQ(set.size(), 768u * 2);
  // Offset 277 is the place of item 2, offset 0 that of item 3 and offset 610 that of item 21, as
  // in kLandings.
  EXPECT_EQ(PhonebookText(phonebook_, 0, 277, 32), "Dupont 0");
  EXPECT_EQ(PhonebookText(phonebook_, 0, 0, 32), "");
  EXPECT_EQ(PhonebookText(phonebook_, 0, 610, 64), "");
  // The notes follow the order of the items, 3 before 21, and name the entry by its label and the
  // field by its number.
  EXPECT_EQ(user_.transferNotes,
            (std::vector<std::string>{
                "entrée « Société 1 » : le fichier dBase n'a pas de champ 4, il en a 3 ; ce champ "
                "de l'annuaire restera vide",
                "entrée « Notes » : le fichier dBase n'a pas de champ 50, il en a 3 ; ce champ de "
                "l'annuaire restera vide"}));
  EXPECT_TRUE(user_.questions.empty());
}

// Nothing to take from the source: refused before the question, the
// previous phonebook and the settings file untouched.
TEST_F(DbfToPhonebook, AssignmentThatTakesNothingIsRefusedBeforeTheQuestion) {
  struct Case {
    const char* name;
    std::vector<testing::DbfFieldDef> fields;
    // Each pair is an item, from 0, and the number of the field it takes, from 1.
    std::vector<std::pair<int, int>> entries;
  };
  // A single usable entry would let the transfer start. In the second case the source has 2
  // fields, so both 3 and 128 lie past the end; in the third even field 1 does not exist.
  const Case cases[] = {
      {"no entry set", {{"NOM", 'C', 20}, {"VILLE", 'C', 20}}, {}},
      {"every number beyond the fields",
       {{"NOM", 'C', 20}, {"VILLE", 'C', 20}},
       {{2, 3}, {8, 128}}},
      {"a source without fields", {}, {{2, 1}}},
  };
  for (const Case& c : cases) {
    TempDir dir;
    const std::filesystem::path source = dir / "clients.dbf";
    testing::WriteDbf(source, c.fields,
                      {std::vector<AnsiString>(c.fields.size(), "x"),
                       std::vector<AnsiString>(c.fields.size(), "y")});
    WriteBytes(dir / "clients.DAN", Bytes(768, 0x41));
    WriteBytes(dir / "clients.GRP", Bytes{1});
    const std::vector<std::string> entries = dir.Entries();
    std::vector<Stamp> before;
    // Taken after all files are written and before the profile is set up, so that a settings file
    // created during the run would show as an extra entry.
    for (const auto& name : entries) before.push_back(StampOf(dir / name));
    FieldMap map;
    for (const auto& [item, field] : c.entries)
      map.SetEntry(item, static_cast<std::uint8_t>(field));
    TProfile profile(fileio::SystemFileSystem());
    SetUpProfile(profile, dir / "morvil.ini");
    ScriptedUser user;  // any question would fail the test

    try {
      (void)RunDbfToPhonebook(source, map, user, testing::SystemOptions(OemCodePage::kCp850),
                              &profile);
      ADD_FAILURE() << c.name << ": not refused";
    } catch (const RuntimeError& error) {
      EXPECT_EQ(error.code(), kRefused) << c.name;
      EXPECT_EQ(error.text(), kNoAssignmentMessage) << c.name;
    }
    EXPECT_EQ(dir.Entries(), entries) << c.name;  // no settings file either
    for (std::size_t i = 0; i < entries.size(); ++i) ExpectUnchanged(dir / entries[i], before[i]);
    EXPECT_TRUE(user.messages.empty()) << c.name;
    EXPECT_EQ(user.busyDepth, 0) << c.name;
  }
}

// The settings file cannot keep the assignment (read-only, refused from its
// permission bits so that the case holds under root too): the user is
// warned, the file stays, and the transfer goes on.
TEST_F(DbfToPhonebook, AssignmentThatCannotBeKeptIsToldAndTheTransferGoesOn) {
  WriteSmallSource(source_, 1);
  const std::filesystem::path ini = dir_ / "morvil.ini";
  // The file holds another assignment than the one passed in: field 3 for the name, where SmallMap
  // has field 1. If the transfer took its assignment from the file, the name would come out as the
  // postcode, "75000", and not as "Dupont 0".
  testing::WriteText(ini, "[champs annuaire]\nNom=3\n");
  std::filesystem::permissions(ini, std::filesystem::perms::owner_read);
  TProfile profile(fileio::SystemFileSystem());
  SetUpProfile(profile, ini);

  const TransferResult result = RunDbfToPhonebook(
      source_, SmallMap(), user_, testing::SystemOptions(OemCodePage::kCp850), &profile);

  EXPECT_EQ(result.outcome, TransferOutcome::kTransferred);
  // The warning comes first and the closing message second, which shows that the failure to save
  // did not end the transfer.
  ASSERT_EQ(user_.messages.size(), 2u);
  EXPECT_EQ(user_.messages[0].type, MessageType::kWarning);
  EXPECT_EQ(
      user_.messages[0].text,
      "L'affectation des champs n'a pas pu être conservée (" + ini.string() +
          " : Accès au fichier refusé). Le transfert se poursuit avec l'affectation affichée.");
  EXPECT_EQ(user_.messages[1].type, MessageType::kInformation);
  // The unsaved assignment must not leave a partly written settings file behind.
  EXPECT_EQ(testing::ReadBytes(ini), Bytes(std::string_view("[champs annuaire]\nNom=3\n").begin(),
                                           std::string_view("[champs annuaire]\nNom=3\n").end()));
  EXPECT_EQ(PhonebookText(phonebook_, 0, 277, 32), "Dupont 0");
}

// A source without records is no error: the phonebook is made with its 768-byte header alone, and
// the message counts 0 records.
TEST_F(DbfToPhonebook, EmptyDbaseGivesTheHeaderAlone) {
  WriteSmallSource(source_, 0);
  const TransferResult result =
      RunDbfToPhonebook(source_, SmallMap(), user_, testing::SystemOptions());
  EXPECT_EQ(result.records, 0);
  EXPECT_EQ(ReadBytes(phonebook_).size(), 768u);
  ASSERT_EQ(user_.messages.size(), 1u);
  EXPECT_EQ(user_.messages[0].text,
            "0 fiches tranférées dans l'annuaire " + source_.string() + ".");
}

TEST_F(DbfToPhonebook, ReplacesTheSetAfterYesAndDeletesItsSideFiles) {
  WriteSmallSource(source_);
  WriteExistingSet();
  // It shares the base name but is no side file of the phonebook, so the replacement must leave it
  // alone.
  WriteBytes(dir_ / "clients.TXT", Bytes{9});
  user_.answers = {true};
  ASSERT_EQ(RunDbfToPhonebook(source_, SmallMap(), user_, testing::SystemOptions()).outcome,
            TransferOutcome::kTransferred);
  ASSERT_EQ(user_.questions.size(), 1u);
  EXPECT_EQ(user_.questions[0].caption, "ATTENTION");
  EXPECT_EQ(user_.questions[0].text, "Le fichier " + (dir_ / "clients").string() +
                                         ".DAN existe déjà.\r\nVoulez-vous l'écraser ?");
  // The old phonebook had 1536 bytes. The new one has a header and two records, 2304 bytes, so the
  // size alone tells them apart.
  EXPECT_EQ(ReadBytes(phonebook_).size(), 768u * 3);
  EXPECT_EQ(PhonebookText(phonebook_, 1, 277, 32), "Dupont 1");
  // Item 3 is written in capitals, accents included, and then converted to the phonebook's page.
  EXPECT_EQ(PhonebookText(phonebook_, 1, 0, 32), Oem(A("SOCIÉTÉ 1")));
  for (const char* extension : kSideExtensions) {
    EXPECT_FALSE(std::filesystem::exists(dir_ / (std::string("clients") + extension))) << extension;
  }
  EXPECT_TRUE(std::filesystem::exists(dir_ / "clients.TXT"));
}

// The assignment is saved before the question is asked, so a "no" keeps the phonebook and its side
// files as they were but not the settings file.
TEST_F(DbfToPhonebook, DeclinedReplacementChangesNothingButKeepsTheSavedAssignment) {
  WriteSmallSource(source_);
  WriteExistingSet();
  std::vector<Stamp> before;
  for (const auto& name : dir_.Entries()) before.push_back(StampOf(dir_ / name));
  // Listed before the settings file exists. The check below therefore covers the source and the
  // phonebook's set, and leaves out the one file that is expected to appear.
  const std::vector<std::string> entries = dir_.Entries();
  const std::filesystem::path ini = dir_ / "morvil.ini";
  TProfile profile(fileio::SystemFileSystem());
  SetUpProfile(profile, ini);
  user_.answers = {false};

  const TransferResult result = RunDbfToPhonebook(
      source_, SmallMap(), user_, testing::SystemOptions(OemCodePage::kCp850), &profile);

  EXPECT_EQ(result.outcome, TransferOutcome::kDeclined);
  EXPECT_TRUE(user_.messages.empty());  // a declined replacement closes silently
  for (std::size_t i = 0; i < entries.size(); ++i) ExpectUnchanged(dir_ / entries[i], before[i]);
  FieldMap saved;
  // A second profile and an empty map read the values back, so they can only come from the file
  // and not from what the first profile holds in memory.
  TProfile reader(fileio::SystemFileSystem());
  SetUpProfile(reader, ini);
  saved.Load(reader);
  EXPECT_EQ(saved.Entry(2), 1);
  EXPECT_EQ(saved.Entry(7), 3);
  EXPECT_EQ(user_.busyDepth, 0);
}

TEST_F(DbfToPhonebook, RefusalsComeBeforeTheQuestionAndWriteNothing) {
  struct Case {
    const char* name;
    const char* sourceName;
    // Written as the record count of the source's header in place of the true one. The limit can
    // thus be tested without a file of 65536 records.
    std::optional<std::uint32_t> countField;
    int item;
    int fieldNumber;
    std::vector<std::string> expectedInMessage;
  };
  // 65536 is one more than the 65535 that a two-byte count can hold. 0xFFFFFFFF must be told as
  // 4294967295, not as -1. In the last two cases the transfer would overwrite its own source or
  // delete it: "clients.DAN" is the output itself, and "clients.I01" belongs to the set of
  // "clients.DAN".
  const Case cases[] = {
      {"too many records", "clients.dbf", 65536u, 2, 1, {"65536", "65535"}},
      {"negative record count", "clients.dbf", 0xFFFFFFFFu, 2, 1, {"4294967295", "65535"}},
      {"source is the phonebook", "clients.DAN", {}, 2, 1, {"clients.DAN", "source"}},
      {"source is a side file", "clients.I01", {}, 2, 1, {"clients.I01", "clients.DAN"}},
  };
  for (const Case& c : cases) {
    TempDir dir;
    WriteBytes(dir / "clients.DAN", Bytes(768, 0x41));
    const std::filesystem::path source = dir / c.sourceName;
    // In the case where the source is "clients.DAN" this replaces the phonebook written just
    // above, so the stamps have to be taken after it.
    WriteSmallSource(source, 1, {.deleted = {}, .countField = c.countField});
    std::vector<Stamp> before;
    const std::vector<std::string> entries = dir.Entries();
    for (const auto& name : entries) before.push_back(StampOf(dir / name));
    FieldMap map = SmallMap();
    map.SetEntry(c.item, static_cast<std::uint8_t>(c.fieldNumber));
    ScriptedUser user;  // any question would fail the test

    try {
      (void)RunDbfToPhonebook(source, map, user, testing::SystemOptions());
      ADD_FAILURE() << c.name << ": not refused";
    } catch (const RuntimeError& error) {
      // Only the telling parts of the message are looked for, the numbers or the file names, so
      // its wording may change.
      for (const std::string& part : c.expectedInMessage) {
        EXPECT_NE(error.text().find(part), std::string::npos) << c.name << ": " << error.text();
      }
    }
    EXPECT_EQ(dir.Entries(), entries) << c.name;
    for (std::size_t i = 0; i < entries.size(); ++i) ExpectUnchanged(dir / entries[i], before[i]);
    EXPECT_EQ(user.busyDepth, 0) << c.name;
  }
}

// An empty path ends the transfer with an outcome and an error message instead of an exception. It
// ends before the busy state is ever entered, hence no change to it at all.
TEST_F(DbfToPhonebook, NoSourceShowsTheMessageAndNothingElse) {
  const TransferResult result = RunDbfToPhonebook({}, SmallMap(), user_, testing::SystemOptions());
  EXPECT_EQ(result.outcome, TransferOutcome::kNoSource);
  ASSERT_EQ(user_.messages.size(), 1u);
  EXPECT_EQ(user_.messages[0].type, MessageType::kError);
  EXPECT_EQ(user_.messages[0].text,
            "Saisissez un nom de fichier en appuyant sur le bouton Source.");
  EXPECT_EQ(user_.busyChanges, 0);
}

// The only dot in the last two parts of the path belongs to the directory. The extension must be
// added after "clients", and not put in place of everything behind that dot.
TEST_F(DbfToPhonebook, DotInADirectoryNameIsNoExtension) {
  std::filesystem::create_directory(dir_ / "my.dir");
  const std::filesystem::path source = dir_ / "my.dir" / "clients";
  WriteSmallSource(source, 1);
  const TransferResult result =
      RunDbfToPhonebook(source, SmallMap(), user_, testing::SystemOptions());
  EXPECT_EQ(result.output, dir_ / "my.dir" / "clients.DAN");
  EXPECT_TRUE(std::filesystem::exists(dir_ / "my.dir" / "clients.DAN"));
  // A path cut at the directory's dot would have left a "my.DAN" beside the directory.
  EXPECT_EQ(dir_.Entries(), std::vector<std::string>{"my.dir"});
}

// A failed write at any point, the sync or the rename, the previous set and
// its side files kept, is
// WriteFailure.AtEveryWriteTheSyncAndTheRenameEveryTransferLosesNothing
// (tests/hardening/write_failure_test.cpp) for every transfer.

// The checks a user without the rights meets, made through the file system
// seam so that they hold when the suite runs as root (as CI does).
TEST_F(DbfToPhonebook, FilesThatCannotBeWrittenAreRefusedBeforeTheQuestion) {
  using testing::FileOp;
  struct Case {
    const char* name;
    testing::Fault fault;
  };
  // The three causes end in one error code, EROFS as well as EACCES. Even when it is the directory
  // that can't be written, the error names the phonebook, the file the user asked for.
  const Case cases[] = {
      {"read-only phonebook", {FileOp::kAccess, 0, EACCES, "/clients.DAN"}},
      {"directory that cannot be written", {FileOp::kAccess, 0, EACCES, dir_.path().string()}},
      {"read-only file system", {FileOp::kAccess, 0, EROFS, "/clients.DAN"}},
  };
  WriteSmallSource(source_);
  for (const Case& c : cases) {
    // Written again for each case, so that no case depends on what the one before it left.
    WriteExistingSet();
    const std::vector<std::string> entries = dir_.Entries();
    testing::FaultyFileSystem fileSystem({c.fault});
    ScriptedUser user;
    try {
      (void)RunDbfToPhonebook(source_, SmallMap(), user, TransferOptions(fileSystem));
      ADD_FAILURE() << c.name << ": transferred";
    } catch (const RuntimeError& error) {
      EXPECT_EQ(error.code(), kFileAccessDenied) << c.name;
      EXPECT_EQ(error.file(), phonebook_.string()) << c.name;
    }
    // Asking whether to overwrite would be pointless when the answer can't be carried out, so the
    // check has to come first.
    EXPECT_TRUE(user.questions.empty()) << c.name;
    EXPECT_EQ(dir_.Entries(), entries) << c.name;
    EXPECT_EQ(ReadBytes(phonebook_), Bytes(1536, 0x41)) << c.name;
  }
}

TEST_F(DbfToPhonebook, AReplacedPhonebookKeepsItsPermissions) {
  WriteSmallSource(source_);
  WriteExistingSet();
  // A mode that the usual umasks don't give to a new file: 022 would make it 0644 and 077 would
  // make it 0600. Finding 0604 afterwards means it was taken over from the replaced file.
  ASSERT_EQ(::chmod(phonebook_.c_str(), 0604), 0);
  user_.answers = {true};
  (void)RunDbfToPhonebook(source_, SmallMap(), user_, testing::SystemOptions());
  struct stat st {};
  ASSERT_EQ(::stat(phonebook_.c_str(), &st), 0);
  // The mask drops the bits for the file type and keeps the permissions with the setuid, setgid
  // and sticky bits.
  EXPECT_EQ(st.st_mode & 07777, 0604u);
  EXPECT_EQ(ReadBytes(phonebook_).size(), 768u * 3);
}

// 65535 is the largest count that fits the two bytes of the header, and one record more is
// refused, as the refusal cases above show.
TEST_F(DbfToPhonebook, ASourceOfTheMostRecordsAPhonebookHoldsIsTransferred) {
  // One short field keeps the source small; the phonebook is 65536 x 768 bytes.
  std::vector<std::vector<AnsiString>> values(65535, std::vector<AnsiString>{"n"});
  testing::WriteDbf(source_, {{"NOM", 'C', 1}}, values);
  FieldMap map;
  map.SetEntry(2, 1);
  const TransferResult result = RunDbfToPhonebook(source_, map, user_, testing::SystemOptions());
  EXPECT_EQ(result.records, 65535);
  // The header takes a block of its own, so 65535 records need 65536 blocks of 768 bytes, 50331648
  // in all.
  EXPECT_EQ(std::filesystem::file_size(phonebook_), 768u * 65536);
  // Records are numbered from 0 here, so 65534 is the last. Its value shows that the end of the
  // source was reached and not just the size.
  EXPECT_EQ(testing::PhonebookText(phonebook_, 65534, 277, 32), "n");
}

TEST_F(DbfToPhonebook, DeletedRecordsGoAcrossUnlessLeftOut) {
  // Numbered from 0: "Dupont 1" and "Dupont 3" are the deleted ones.
  WriteSmallSource(source_, 4, {.deleted = {1, 3}, .countField = {}});
  struct Row {
    const char* name;
    bool skipDeleted;
    std::vector<std::string> names;  // Nom of each phonebook record
    // Deleted records are counted in one of two ways: as transferred when they go across, or as
    // left out when they are skipped. Here the two counters always add up to 2.
    std::int32_t transferred;
    std::int32_t leftOut;
  };
  const Row rows[] = {
      {"by default", false, {"Dupont 0", "Dupont 1", "Dupont 2", "Dupont 3"}, 2, 0},
      {"left out", true, {"Dupont 0", "Dupont 2"}, 0, 2},
  };
  for (const Row& row : rows) {
    ScriptedUser user;
    // The second row finds the phonebook that the first one wrote, so it is asked whether to
    // replace it.
    user.answers = {true};
    TransferOptions options = testing::SystemOptions();
    options.skipDeleted = row.skipDeleted;
    const TransferResult result = RunDbfToPhonebook(source_, SmallMap(), user, options);
    ASSERT_EQ(result.outcome, TransferOutcome::kTransferred) << row.name;
    EXPECT_EQ(result.records, static_cast<std::int32_t>(row.names.size())) << row.name;
    EXPECT_EQ(result.report.deletedTransferred, row.transferred) << row.name;
    EXPECT_EQ(result.report.deletedLeftOut, row.leftOut) << row.name;
    const Bytes set = ReadBytes(phonebook_);
    // Records left out leave no gap: two names give a header and two records, 2304 bytes, and
    // "Dupont 2" becomes the second record.
    ASSERT_EQ(set.size(), 768u * (row.names.size() + 1)) << row.name;
    EXPECT_EQ(set[96] | (set[97] << 8), static_cast<int>(row.names.size())) << row.name;
    for (std::size_t r = 0; r < row.names.size(); ++r) {
      EXPECT_EQ(PhonebookText(phonebook_, static_cast<int>(r), 277, 32), row.names[r]) << row.name;
    }
    ASSERT_FALSE(user.messages.empty()) << row.name;
    // The message counts the records written, 2 in the second row, and not the 4 that were read.
    EXPECT_EQ(user.messages.back().text, std::to_string(row.names.size()) +
                                             " fiches tranférées dans l'annuaire " +
                                             source_.string() + ".")
        << row.name;
    // The progress still counts every record of the source.
    EXPECT_EQ(user.progressTotal, 4) << row.name;
  }
}

// A FoxPro source with a memo, a date, a logical and a currency, each
// assigned to a phonebook field: the phonebook holds what a person reads,
// and a memo that cannot be read is one warning naming its record.
TEST_F(DbfToPhonebook, MemosDatesAndLogicalsArriveAsText) {
  using testing::B;
  using testing::Le;
  using testing::Record;
  // The first memo takes blocks 8 and 9 of 64 bytes, the second starts at 10.
  const std::string longMemo = "Rappeler le matin.\r\n" + std::string(80, 'z');
  testing::WriteBytes(dir_ / "clients.FPT",
                      testing::Fpt(64, {{1, longMemo}, {1, "Client fid\x8Ale"}}));
  const std::vector<testing::FieldDesc> fields = {{"NOM", 'C', 10},
                                                  {"NOTES", 'M', 4},
                                                  {"NE_LE", 'D', 8},
                                                  {"ACTIF", 'L', 1},
                                                  {"_NullFlags", '0', 1, 0, 0x05},
                                                  {"SOLDE", 'Y', 8, 0, 0x02}};
  // The currency is a whole number of ten-thousandths, so 125000 reads as 12.5000. In the second
  // record the null flag is set, so the stored 1 must not appear. The third record points to block
  // 500, which the memo file doesn't have, and its logical is blank, neither true nor false.
  testing::WriteBytes(
      source_,
      testing::Table(
          0x30, fields,
          {Record(' ', {B("Dupont    "), Le(8, 4), B("19800229"), B("T"), {0}, Le(125000, 8)}),
           Record(' ', {B("Martin    "), Le(10, 4), B("        "), B("F"), {1}, Le(1, 8)}),
           Record(' ', {B("Durand    "), Le(500, 4), B("20261222"), B(" "), {0}, Le(0, 8)})},
          263));
  FieldMap map;
  map.SetEntry(2, 1);   // Nom
  map.SetEntry(21, 2);  // Notes
  map.SetEntry(8, 3);   // Ville
  map.SetEntry(9, 4);   // Pays
  // _NullFlags is hidden and takes no number, so SOLDE is field 5 although it stands sixth in the
  // table.
  map.SetEntry(15, 5);  // Référence 1: the currency, the field after the hidden one
  const TransferResult result = RunDbfToPhonebook(source_, map, user_, testing::SystemOptions());
  ASSERT_EQ(result.outcome, TransferOutcome::kTransferred);
  // The line break of the memo becomes one blank and the text is cut to 63 characters, 19 for
  // "Rappeler le matin. " and 44 times z. A blank date, a blank logical and a null currency give
  // empty texts, while a currency of zero gives "0.0000".
  const std::vector<std::vector<std::string>> expected = {
      {"Dupont", ("Rappeler le matin. " + std::string(80, 'z')).substr(0, 63), "29/02/1980", "Oui",
       "12.5000"},
      {"Martin", "Client fid\x8Ale", "", "Non", ""},
      {"Durand", "", "22/12/2026", "", "0.0000"},
  };
  for (int r = 0; r < 3; ++r) {
    EXPECT_EQ(PhonebookText(phonebook_, r, 277, 32), expected[r][0]) << r;
    EXPECT_EQ(PhonebookText(phonebook_, r, 610, 64), expected[r][1]) << r;
    EXPECT_EQ(PhonebookText(phonebook_, r, 165, 32), expected[r][2]) << r;
    EXPECT_EQ(PhonebookText(phonebook_, r, 197, 32), expected[r][3]) << r;
    EXPECT_EQ(PhonebookText(phonebook_, r, 325, 24), expected[r][4]) << r;
  }
  // Only the unreadable memo is noted. The blank date, the blank logical and the null value of the
  // other records are ordinary content.
  ASSERT_EQ(user_.notes.size(), 1u);
  EXPECT_EQ(user_.notes[0].recordNumber, 3);
  EXPECT_NE(user_.notes[0].text.find("bloc 500"), std::string::npos) << user_.notes[0].text;
  // The entry for "no field" stands first, so a name's index in the list is its field number:
  // SOLDE is at index 5, the number used in the map above. The hidden field is missing from the
  // list, which keeps the two in step.
  EXPECT_EQ(ListDbfFields(source_, testing::SystemOptions()),
            (std::vector<AnsiString>{"< Aucun >", "NOM", "NOTES", "NE_LE", "ACTIF", "SOLDE"}));
}

TEST_F(DbfToPhonebook, NoDbaseFileIsRefusedByName) {
  // Plain text under a .dbf name: the refusal has to come from the content, as the extension is
  // right.
  testing::WriteText(source_, "Cher client,\nveuillez trouver ci-joint notre catalogue.\n");
  WriteExistingSet();
  const Bytes before = ReadBytes(phonebook_);
  try {
    (void)RunDbfToPhonebook(source_, SmallMap(), user_, testing::SystemOptions());
    ADD_FAILURE() << "transferred";
  } catch (const RuntimeError& e) {
    EXPECT_EQ(e.text(), "Le fichier " + source_.string() + " n'est pas un fichier dBase.");
  }
  // The source is refused before the user is asked about the phonebook that already exists.
  EXPECT_TRUE(user_.questions.empty());
  EXPECT_EQ(ReadBytes(phonebook_), before);
}

// A dBase file of character fields as another program wrote it: the values'
// bytes as given, `driver` at offset 29.
Bytes ForeignDbf(unsigned char driver, const std::vector<std::pair<std::string, int>>& fields,
                 const std::vector<std::vector<std::string>>& records) {
  const int n = static_cast<int>(fields.size());
  // Starts at 1 for the deletion mark that stands before the fields of each record. Fields of 24
  // and 16 bytes make records of 41.
  int recordLength = 1;
  for (const auto& f : fields) recordLength += f.second;
  // 32 bytes for the file header, 32 for each field and 1 for the 0x0D that closes the list: 65
  // for one field, 97 for two.
  const int headerLength = 32 * n + 33;
  Bytes b(32, 0);
  b[0] = 0x03;
  // Only the lowest byte of the count is set, which is enough for up to 255 records.
  b[4] = static_cast<unsigned char>(records.size());
  b[8] = static_cast<unsigned char>(headerLength);
  b[9] = static_cast<unsigned char>(headerLength >> 8);
  // Only the low byte of the length is written, so the fields together may take at most 254 bytes.
  b[10] = static_cast<unsigned char>(recordLength);
  b[29] = driver;
  for (const auto& [name, length] : fields) {
    // The zeroes end the field's name, so a name may have 10 bytes at most before the type at
    // offset 11.
    Bytes d(32, 0);
    std::copy(name.begin(), name.end(), d.begin());
    d[11] = 'C';
    d[16] = static_cast<unsigned char>(length);
    b.insert(b.end(), d.begin(), d.end());
  }
  b.push_back(0x0D);
  for (const auto& record : records) {
    // A blank marks the record as not deleted.
    b.push_back(' ');
    for (int k = 0; k < n; ++k) {
      std::string v = record[static_cast<std::size_t>(k)];
      // Pads the value with blanks to the width of its field, or cuts a longer one. The width
      // counts bytes, so an accented letter in UTF-8 takes two of them.
      v.resize(static_cast<std::size_t>(fields[static_cast<std::size_t>(k)].second), ' ');
      b.insert(b.end(), v.begin(), v.end());
    }
  }
  b.push_back(0x1A);
  return b;
}

// Three records, of which the second has only letters that CP850 holds. The first needs "L" for
// its first letter, and the third needs "Oe", "EUR" and Latin letters for a Cyrillic name, so
// records 1 and 3 are counted as spelt and the second is not.
TEST_F(DbfToPhonebook, OtherPagesArriveInThePhonebooksPageAndSpeltRecordsAreNoted) {
  // UTF-8 with no mark: found by its content.
  WriteBytes(source_, ForeignDbf(0x00, {{"NOM", 24}, {"PRENOM", 16}},
                                 {{"\xC5\x81ukasiewicz", "Wojciech"},
                                  {"Dupr\xC3\xA9", "H\xC3\xA9l\xC3\xA8ne"},
                                  {"\xC5\x92uvre 12 \xE2\x82\xAC", "\xD0\x96\xD0\xB0\xD0\xBD"}}));
  FieldMap map;
  map.SetEntry(2, 1);  // Nom
  map.SetEntry(1, 2);  // Prénom
  const TransferResult result = RunDbfToPhonebook(source_, map, user_, testing::SystemOptions());
  ASSERT_EQ(result.outcome, TransferOutcome::kTransferred);
  // The phonebook holds CP850 bytes: é is 0x82, è 0x8A; what CP850 lacks is spelt.
  EXPECT_EQ(PhonebookText(phonebook_, 0, 277, 32), "Lukasiewicz");
  EXPECT_EQ(PhonebookText(phonebook_, 1, 277, 32), "Dupr\x82");
  EXPECT_EQ(PhonebookText(phonebook_, 1, 253, 24), "H\x82l\x8Ane");
  EXPECT_EQ(PhonebookText(phonebook_, 2, 277, 32), "Oeuvre 12 EUR");
  EXPECT_EQ(PhonebookText(phonebook_, 2, 253, 24), "Zhan");
  EXPECT_EQ(result.report.recordsSpelledOut, 2);
  // One note for each spelt record, not for each character: the third record has several
  // characters replaced and is still noted once.
  ASSERT_EQ(user_.notes.size(), 2u);
  EXPECT_EQ(user_.notes[0].recordNumber, 1);
  EXPECT_NE(user_.notes[0].text.find("\xC5\x81 \xE2\x86\x92 L"), std::string::npos)
      << user_.notes[0].text;
  EXPECT_EQ(user_.notes[1].recordNumber, 3);
  EXPECT_NE(user_.notes[1].text.find("\xE2\x82\xAC \xE2\x86\x92 EUR"), std::string::npos)
      << user_.notes[1].text;
  // Finding the page by the content is no cause for a note about the whole transfer.
  EXPECT_TRUE(user_.transferNotes.empty());
}

TEST_F(DbfToPhonebook, ChosenPageAndAnUnknownCpg) {
  // Windows-1250 text under a .cpg that names no page: a note, then the
  // language driver byte (0xC8) decides.
  WriteBytes(source_, ForeignDbf(0xC8, {{"NOM", 16}},
                                 {{"\xA3\xF3"
                                   "d\x9F"}}));
  testing::WriteText(dir_ / "clients.cpg", "EBCDIC-FR");
  FieldMap map;
  map.SetEntry(2, 1);
  TransferResult result = RunDbfToPhonebook(source_, map, user_, testing::SystemOptions());
  ASSERT_EQ(result.outcome, TransferOutcome::kTransferred);
  // In Windows-1250 the four bytes read Łódź. CP850 has ó, which keeps its accent, but neither Ł
  // nor ź, which become plain L and z.
  EXPECT_EQ(PhonebookText(phonebook_, 0, 277, 32),
            "L\xA2"
            "dz");  // ó is 0xA2 in CP850
  ASSERT_EQ(user_.transferNotes.size(), 1u);
  EXPECT_NE(user_.transferNotes[0].find("EBCDIC-FR"), std::string::npos) << user_.transferNotes[0];

  // The page the user names beats the file: the same bytes read as CP850.
  user_.answers = {true};
  TransferOptions options = testing::SystemOptions();
  options.sourcePage = ParsePageName("850");
  result = RunDbfToPhonebook(source_, map, user_, options);
  ASSERT_EQ(result.outcome, TransferOutcome::kTransferred);
  // Source and phonebook now share one page, so the bytes arrive as they were. Read as CP850 they
  // are other characters than before, but that page has them all, hence no record is spelt out.
  EXPECT_EQ(PhonebookText(phonebook_, 0, 277, 32),
            "\xA3\xF3"
            "d\x9F");
  EXPECT_EQ(result.report.recordsSpelledOut, 0);
}

}  // namespace
}  // namespace morvil
