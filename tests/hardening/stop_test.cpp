// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
// A transfer the person stops between two records: every transfer leaves its
// directory exactly as it was (the previous output and its side files whole,
// no temporary file), and says so by the one "stopped" error.

#include <gtest/gtest.h>

#include <string>

#include "formats/files/runtime_error.h"
#include "tests/hardening/harness.h"
#include "tests/support/scripted_user.h"
#include "tests/support/temp_dir.h"
#include "tests/transfers/fixtures.h"
#include "transfers/drivers/transfers.h"

namespace morvil::hardening {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;
using testing::WriteBytes;

// Runs each transfer on a small source with a scripted user who stops it before the third record,
// then compares the directory with its state before the run. A table row names the transfer, its
// source and the output it would replace. WriteSource builds the input from the file extensions,
// and RunTransfer turns the row's kind into the driver call. The snapshot must come after every
// input is written and before the run. A second test lets one row run to its end without a stop.
enum class Kind {
  kDbfToDan,
  kDanToDbf,
  kDanToPkg,
  kDanToVcf,
  kDanToCsv,
  kDbfToVcf,
  kDbfToCsv,
  kVcfToDan,
  kCsvToDan
};

// Both file names are relative to the test's directory. RunTransfer never passes output to a
// driver, so it has to be the name the driver itself chooses for that source; otherwise the test
// would plant its previous output beside the real one.
struct Row {
  const char* name;
  Kind kind;
  const char* source;
  const char* output;
};
// The second test picks its dan2dbf row by index, kRows[1], so a row inserted above it would
// change what that test runs.
const Row kRows[] = {
    {"dbf2dan", Kind::kDbfToDan, "clients.DBF", "clients.DAN"},
    {"dan2dbf", Kind::kDanToDbf, "annuaire.DAN", "annuaire.DBF"},
    {"dan2pkg", Kind::kDanToPkg, "annuaire.DAN", "annuaire.DBF"},
    {"dan2vcf", Kind::kDanToVcf, "annuaire.DAN", "annuaire.vcf"},
    {"dan2csv", Kind::kDanToCsv, "annuaire.DAN", "annuaire.csv"},
    {"dbf2vcf", Kind::kDbfToVcf, "clients.DBF", "clients.vcf"},
    {"dbf2csv", Kind::kDbfToCsv, "clients.DBF", "clients.csv"},
    {"vcf2dan", Kind::kVcfToDan, "carnet.vcf", "carnet.DAN"},
    {"csv2dan", Kind::kCsvToDan, "carnet.csv", "carnet.DAN"},
};

// Five records in the source's own format; a phonebook output already has
// its whole set of side files, which a stopped transfer must leave alone.
void WriteSource(const fs::path& dir, const Row& row) {
  const fs::path source = dir / row.source;
  // The comparison is case-sensitive and the last branch takes everything else: a row with a
  // ".dbf" source would be given CSV text.
  const std::string extension = source.extension().string();
  if (extension == ".DBF") {
    WriteSmallDbf(source, 5);
  } else if (extension == ".DAN") {
    WriteSmallPhonebook(source, 5);
  } else if (extension == ".vcf") {
    std::string cards;
    for (const char* name : {"Martin", "Durand", "Petit", "Leroy", "Moreau"}) {
      cards += std::string("BEGIN:VCARD\r\nVERSION:3.0\r\nN:") + name + ";Paul;;;\r\nFN:Paul " +
               name + "\r\nEND:VCARD\r\n";
    }
    WriteBytes(source, Bytes(cards.begin(), cards.end()));
  } else {
    // The heading line is not a record: six lines make five records.
    std::string rows = "Prenom;Nom\r\n";
    for (const char* name : {"Martin", "Durand", "Petit", "Leroy", "Moreau"}) {
      rows += std::string("Paul;") + name + "\r\n";
    }
    WriteBytes(source, Bytes(rows.begin(), rows.end()));
  }
  if (fs::path(row.output).extension() == ".DAN") {
    for (const char* side : {"CRT", "ADR", "I01", "I02", "GRP"}) {
      // For clients.DAN this gives clients.CRT holding ten 'C' bytes, then clients.ADR and so on.
      // The .DAN itself is written by the test.
      WriteBytes(dir / fs::path(row.output).replace_extension(side), Bytes(10, side[0]));
    }
  }
}

TransferResult RunTransfer(const fs::path& dir, const Row& row, TransferUser& user) {
  const TransferOptions options = testing::SystemOptions();
  // One map serves all four drivers that take one, those reading dBase and CSV; the others ignore
  // it.
  FieldMap map;
  map.SetEntry(2, 1);
  map.SetEntry(1, 2);
  const fs::path source = dir / row.source;
  switch (row.kind) {
    case Kind::kDbfToDan:
      return RunDbfToPhonebook(source, map, user, options);
    case Kind::kDanToDbf:
      return RunPhonebookToDbf(source, user, options);
    case Kind::kDanToPkg:
      return RunPhonebookToWinPhone(source, false, user, options);
    case Kind::kDanToVcf:
      return RunPhonebookToAddressBook(source, AddressBookFormat::kVcard, user, options);
    case Kind::kDanToCsv:
      return RunPhonebookToAddressBook(source, AddressBookFormat::kCsv, user, options);
    case Kind::kDbfToVcf:
      return RunDbfToAddressBook(source, map, AddressBookFormat::kVcard, user, options);
    case Kind::kDbfToCsv:
      return RunDbfToAddressBook(source, map, AddressBookFormat::kCsv, user, options);
    case Kind::kVcfToDan:
      return RunVcardToPhonebook(source, user, options);
    case Kind::kCsvToDan:
      return RunCsvToPhonebook(source, map, user, options);
  }
  // Reached only by a value outside the enumeration, since each Kind returns above.
  return {};
}

TEST(Stop, BetweenRecordsEveryTransferLeavesItsDirectoryAsItWas) {
  for (const Row& row : kRows) {
    SCOPED_TRACE(row.name);
    // A fresh directory per row, because several rows share annuaire.DAN or clients.DBF.
    TempDir dir;
    WriteSource(dir.path(), row);
    WriteBytes(dir.path() / row.output, Bytes(300, 0x44));
    const Snapshot before = TakeSnapshot(dir.path());
    testing::ScriptedUser user;
    user.answers = {true};
    // Three of five leaves records on both sides of the stop: 1 and 2 are let through, 4 and 5 are
    // never asked about.
    user.stopBefore = 3;
    try {
      (void)RunTransfer(dir.path(), row, user);
      // ADD_FAILURE does not throw, so the checks after the catch still run for this row.
      ADD_FAILURE() << "the transfer went to its end";
    } catch (const RuntimeError& error) {
      EXPECT_EQ(error.code(), kStopped);
      EXPECT_EQ(error.text(), "Transfert arrêté : aucun fichier n'a été écrit");
    }
    // Asked once per record, up to the one it stopped before.
    EXPECT_EQ(user.progress, (std::vector<std::int32_t>{1, 2, 3}));
    EXPECT_EQ(user.busyDepth, 0);
    const Snapshot after = TakeSnapshot(dir.path());
    // Comparing inside EXPECT_TRUE makes a failure print only the differences, not both snapshots.
    EXPECT_TRUE(before == after) << Differences(before, after);
  }
}

// Never asked, the same user goes to the end: the question is only asked.
TEST(Stop, AUserWhoNeverStopsGetsTheWholeTransfer) {
  TempDir dir;
  WriteSmallPhonebook(dir.path() / "annuaire.DAN", 5);
  // No answer is scripted: the directory holds no annuaire.DBF to replace.
  testing::ScriptedUser user;
  const TransferResult result = RunTransfer(dir.path(), kRows[1], user);
  EXPECT_EQ(result.records, 5);
  EXPECT_TRUE(fs::exists(dir.path() / "annuaire.DBF"));
}

}  // namespace
}  // namespace morvil::hardening
