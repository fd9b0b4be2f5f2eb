// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
// Damaged and foreign sources, each through the drivers and through
// morvil-cli: its own French message, exit status 1, no output, no temporary
// file, and the source as it was, bytes and modification time.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <random>
#include <string>

#include "components/profile/profile.h"
#include "formats/files/runtime_error.h"
#include "tests/hardening/harness.h"
#include "tests/support/scripted_user.h"
#include "tests/transfers/fixtures.h"
#include "transfers/drivers/field_map.h"
#include "transfers/drivers/messages.h"
#include "transfers/drivers/transfers.h"

namespace morvil::hardening {
namespace {

namespace fs = std::filesystem;
using testing::ScriptedUser;
using testing::TempDir;

// Each row of a table damages the bytes of a sound two-record file, and the result is written into
// a fresh directory. The driver runs on it in this process, then morvil-cli as a child process on
// the same file, and a directory snapshot is compared after each. Both must give the message of
// that row, so a change in the wording or order of the readers' checks shows up here. A second
// test does the same with a settings file of noise, through the field map and then through three
// command lines.
enum class Transfer { kDanToDbf, kDanToPkg, kDbfToDan };

const char* CommandOf(Transfer transfer) {
  switch (transfer) {
    case Transfer::kDanToDbf:
      return "dan2dbf";
    case Transfer::kDanToPkg:
      return "dan2pkg";
    case Transfer::kDbfToDan:
      return "dbf2dan";
  }
  return "";
}

// Little-endian, low byte first: 33 at offset 8 is stored as 0x21, 0x00. at() throws when the
// offset lies past the buffer, so a wrong offset in the table stops the test instead of writing
// outside it.
void Put16(Bytes& b, std::size_t at, std::uint16_t v) {
  b.at(at) = static_cast<unsigned char>(v);
  b.at(at + 1) = static_cast<unsigned char>(v >> 8);
}

void Put32(Bytes& b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b.at(at + i) = static_cast<unsigned char>(v >> (8 * i));
}

// The driver's side of a case: the text it threw, or the error message it
// showed. Empty when it went through.
std::string DriverFailure(Transfer transfer, const fs::path& source) {
  // Plays the user and records what the driver does to it. A driver may report a failure by
  // throwing or by showing an error message, and both ways end in the returned text.
  ScriptedUser user;
  try {
    switch (transfer) {
      case Transfer::kDanToDbf:
        (void)RunPhonebookToDbf(source, user, testing::SystemOptions());
        break;
      case Transfer::kDanToPkg:
        (void)RunPhonebookToWinPhone(source, false, user, testing::SystemOptions());
        break;
      case Transfer::kDbfToDan: {
        FieldMap map;
        // Entry 2 takes the first dBase field, set in memory instead of being loaded from a
        // settings file.
        map.SetEntry(2, 1);
        (void)RunDbfToPhonebook(source, map, user, testing::SystemOptions());
        break;
      }
    }
  } catch (const RuntimeError& error) {
    // The busy count must be back to 0 when the driver leaves by an exception as well as by a
    // normal return.
    EXPECT_EQ(user.busyDepth, 0) << "hourglass left on";
    return error.text();
  }
  EXPECT_EQ(user.busyDepth, 0) << "hourglass left on";
  for (const auto& message : user.messages) {
    // The first error message wins; messages of other types are passed over.
    if (message.type == MessageType::kError) return message.text;
  }
  return {};
}

struct Case {
  const char* name;
  bool phonebook;  // else a dBase file
  // Changes the sound bytes in place, before they reach the disk.
  std::function<void(Bytes&)> damage;
  // Looked for anywhere in the reported text, so a part of the message is enough.
  std::string message;
};

const std::string kBeyondEnd = "Lecture au delà de la fin de fichier";
const std::string kOverflow = "Débordement d'entier";
const std::string kRange = "Erreur de vérification d'étendue";
const std::string kUnrecognised = kUnrecognisedPhonebookMessage;

std::vector<Case> Cases() {
  // These helpers return the damage itself. They capture by copy because it is called later, from
  // the table, when the helper's arguments are gone.
  const auto size = [](std::size_t n) { return [n](Bytes& b) { b.resize(n); }; };
  const auto at16 = [](std::size_t at, std::uint16_t v) {
    return [at, v](Bytes& b) { Put16(b, at, v); };
  };
  const auto at32 = [](std::size_t at, std::uint32_t v) {
    return [at, v](Bytes& b) { Put32(b, at, v); };
  };
  const auto version = [](unsigned char v) { return [v](Bytes& b) { b.at(26) = v; }; };
  // The sound dBase file has three fields (30 + 20 + 25) and two records.
  const std::size_t terminator = 32 + 3 * 32;
  return {
      {"phonebook of 0 bytes", true, size(0), kBeyondEnd},
      {"phonebook of 1 byte", true, size(1), kBeyondEnd},
      {"phonebook of 767 bytes", true, size(767), kBeyondEnd},
      {"phonebook version byte 4", true, version('4'), kUnrecognised},
      {"phonebook version byte 0", true, version('0'), kUnrecognised},
      {"phonebook version byte 0xFF", true, version(0xFF), kUnrecognised},
      {"phonebook record size 0", true, at16(98, 0), kUnrecognised},
      {"phonebook data offset negative", true, at32(92, 0xFFFFFF00u), kOverflow},
      {"phonebook data offset beyond the file", true, at32(92, 768 * 10), kBeyondEnd},
      {"phonebook data offset 2^31 - 1", true, at32(92, 0x7FFFFFFFu), kBeyondEnd},
      {"phonebook record count beyond the file", true, at16(96, 3), kBeyondEnd},
      {"dBase file of 0 bytes", false, size(0), kBeyondEnd},
      {"dBase header of 31 bytes", false, size(31), kBeyondEnd},
      {"dBase header length 0", false, at16(8, 0), kOverflow},
      {"dBase header length 32", false, at16(8, 32), kOverflow},
      // Room for 2046 and 129 fields: the terminator ends the list, and the
      // records would start past the end of the file.
      {"dBase header length 65535", false, at16(8, 65535), kBeyondEnd},
      {"dBase 129 fields by header length", false, at16(8, 32 * 129 + 33), kBeyondEnd},
      {"dBase fields past the record length", false, at16(10, 1 + 30 + 20 + 24), kRange},
      {"dBase record count 2^31 - 1", false, at32(4, 0x7FFFFFFFu), "au plus 65535"},
      {"dBase cut where its 0x0D should be", false, size(terminator), kBeyondEnd},
      {"dBase record count beyond the file", false, at32(4, 3), kBeyondEnd},
      // No field, one record, a count of 65280: records that read nothing.
      {"dBase of no field counting records it lacks", false,
       [](Bytes& b) {
         // 35 bytes in all: a header of 32, its terminator, one record holding just its deletion
         // flag, and the end mark. The header length 33 and record length 1 agree with that; only
         // the count of 65280, still under the limit of 65535, is false.
         b.assign(32, 0);
         b[0] = 3;
         Put32(b, 4, 65280);
         Put16(b, 8, 33);
         Put16(b, 10, 1);
         b.insert(b.end(), {0x0D, ' ', 0x1A});
       },
       kBeyondEnd},
  };
}

TEST(Malformed, EachSourceGetsItsMessageAndCostsNothing) {
  int runs = 0;
  for (const Case& c : Cases()) {
    const std::vector<Transfer> transfers =
        c.phonebook ? std::vector{Transfer::kDanToDbf, Transfer::kDanToPkg}
                    : std::vector{Transfer::kDbfToDan};
    for (const Transfer transfer : transfers) {
      SCOPED_TRACE(std::string(c.name) + " / " + CommandOf(transfer));
      TempDir dir;
      const std::string sourceName = c.phonebook ? "damaged.DAN" : "damaged.DBF";
      // Built anew for each transfer, so damage never adds up.
      Bytes bytes = c.phonebook ? SmallPhonebookBytes(2) : SmallDbfBytes(2);
      c.damage(bytes);
      testing::WriteBytes(dir / sourceName, bytes);
      if (!c.phonebook) WriteSmallSettings(dir / "morvil.ini");
      // Taken after the source and settings are written: both belong to the expected state, and
      // any further file is a difference.
      const Snapshot before = TakeSnapshot(dir.path());

      const std::string driverText = DriverFailure(transfer, dir / sourceName);
      EXPECT_NE(driverText.find(c.message), std::string::npos) << "driver said: " << driverText;
      EXPECT_EQ(TakeSnapshot(dir.path()), before)
          << "driver left:" << Differences(before, TakeSnapshot(dir.path()));

      // The name is relative, so the program finds the source through its working directory.
      const Outcome run = RunProgram({CliProgram(), CommandOf(transfer), sourceName}, dir.path());
      EXPECT_EQ(run.status, 1) << run.err;
      EXPECT_EQ(run.out, "");
      EXPECT_EQ(run.err.rfind("morvil-cli: ", 0), 0u) << run.err;
      EXPECT_NE(run.err.find(c.message), std::string::npos) << "morvil-cli said: " << run.err;
      EXPECT_EQ(TakeSnapshot(dir.path()), before)
          << "morvil-cli left:" << Differences(before, TakeSnapshot(dir.path()));
      ++runs;
    }
  }
  // Eleven phonebook rows through two transfers and eleven dBase rows through one make 33 runs. A
  // row added to the table has to be counted here too.
  EXPECT_EQ(runs, 11 * 2 + 11);
}

// Settings of random bytes: the dialog's road reads every entry as 0 and
// never writes into such a file; the command line refuses to transfer with
// an assignment it could not read.
TEST(Malformed, SettingsFileOfRandomBytes) {
  TempDir dir;
  // The fixed seed gives the same 4096 bytes at every run, so a failure can be repeated.
  std::mt19937 random(7);
  Bytes noise(4096);
  for (auto& b : noise) b = static_cast<unsigned char>(random());
  testing::WriteBytes(dir / "morvil.ini", noise);
  WriteSmallDbf(dir / "clients.DBF", 2);
  const Snapshot before = TakeSnapshot(dir.path());

  TProfile ini(fileio::SystemFileSystem());
  SetUpProfile(ini, dir / "morvil.ini");
  FieldMap map;
  EXPECT_EQ(map.Load(ini).file, ini::FileState::kForeign);
  for (int item = 0; item < FieldMap::kUsedEntries; ++item) EXPECT_EQ(map.Entry(item), 0);
  // Gives the map an assignment to save, so that the refusal is tried with something to write.
  map.SetEntry(2, 1);
  // Save returns a value when it fails and an empty optional when it succeeds.
  EXPECT_TRUE(map.Save(ini).has_value()) << "a save into such a file must say it failed";
  EXPECT_EQ(TakeSnapshot(dir.path()), before);

  // A transfer, then the map command with an assignment and without one: each has to stop at the
  // settings file, name it, and leave the directory unchanged.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"dbf2dan", "clients.DBF"}, {"map", "Nom=1"}, {"map"}}) {
    SCOPED_TRACE(args.front() + " " + args.back());
    std::vector<std::string> argv{CliProgram()};
    argv.insert(argv.end(), args.begin(), args.end());
    const Outcome run = RunProgram(argv, dir.path());
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_NE(run.err.find("morvil-cli: "), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("morvil.ini"), std::string::npos) << run.err;
    EXPECT_EQ(TakeSnapshot(dir.path()), before) << Differences(before, TakeSnapshot(dir.path()));
  }
}

}  // namespace
}  // namespace morvil::hardening
