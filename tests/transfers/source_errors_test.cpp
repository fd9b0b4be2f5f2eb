// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
// What a source tells: one that will not do is named in the error, whichever
// transfer reads it, so that the user of a command over several files, or
// over one, knows which file to look at, and nothing is written; an entry of
// the assignment beyond the source's fields is told in the source's words.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "formats/files/output_names.h"
#include "formats/files/runtime_error.h"
#include "tests/support/scripted_user.h"
#include "tests/support/temp_dir.h"
#include "tests/transfers/fixtures.h"
#include "transfers/engine/run_transfer.h"

namespace morvil {
namespace {

namespace fs = std::filesystem;
using testing::ScriptedUser;
using testing::TempDir;

std::string ManyRows(const std::string& header, const std::string& row, int count) {
  std::string text = header;
  for (int i = 0; i < count; ++i) text += row;
  return text;
}

TEST(SourceErrors, NameTheSourceAndWriteNothing) {
  TempDir dir;
  testing::WriteDbf(dir / "CUT.DBF", {{"NOM", 'C', 20}, {"VILLE", 'C', 20}},
                    {{"Martin", "Paris"}, {"Durand", "Lyon"}});
  // The header still counts two records; the second is gone.
  testing::ShrinkSize(dir / "CUT.DBF", fs::file_size(dir / "CUT.DBF") - 30);
  testing::WritePhonebook5(dir / "CUT.DAN", {Phonebook5Values{}, Phonebook5Values{}});
  testing::ShrinkSize(dir / "CUT.DAN", 768 + 100);
  // One more than a phonebook holds.
  testing::WriteText(dir / "MANY.vcf",
                     ManyRows("", "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:x\r\nEND:VCARD\r\n", 65536));
  testing::WriteText(dir / "MANY.csv", ManyRows("Nom,Ville\n", "a,b\n", 65536));
  FieldMap assignment;
  assignment.SetEntry(0, 1);

  struct Case {
    TransferId id;
    const char* source;
    int code;
  };
  const Case cases[] = {
      {TransferId::kDbfToDan, "CUT.DBF", kReadBeyondEnd},
      {TransferId::kDbfToVcf, "CUT.DBF", kReadBeyondEnd},
      {TransferId::kDbfToCsv, "CUT.DBF", kReadBeyondEnd},
      {TransferId::kDanToDbf, "CUT.DAN", kReadBeyondEnd},
      {TransferId::kVcfToDan, "MANY.vcf", kRefused},
      {TransferId::kCsvToDan, "MANY.csv", kRefused},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(TransferOf(c.id).command) + " " + c.source);
    const fs::path out = dir / "out";
    fs::create_directories(out);
    ScriptedUser user;
    TransferOptions options = testing::SystemOptions();
    options.output = out / "";
    try {
      (void)RunTransfer(c.id, {.source = dir / c.source, .assignment = &assignment}, user, options);
      ADD_FAILURE() << "transferred";
    } catch (const RuntimeError& error) {
      EXPECT_EQ(error.code(), c.code) << error.text();
      EXPECT_EQ(error.file(), DisplayPath(dir / c.source)) << error.text();
    }
    EXPECT_TRUE(fs::is_empty(out));
  }
}

TEST(SourceNotes, AnEntryBeyondTheSourceNamesADbaseFieldOrACsvColumn) {
  TempDir dir;
  testing::WriteDbf(dir / "TWO.DBF", {{"NOM", 'C', 20}, {"VILLE", 'C', 20}}, {{"Martin", "Paris"}});
  testing::WriteText(dir / "TWO.csv", "Nom,Ville\nMartin,Paris\n");
  std::filesystem::create_directory(dir / "out");
  FieldMap assignment;
  assignment.SetEntry(2, 1);  // Nom
  assignment.SetEntry(8, 3);  // Ville: one past the source's last
  struct Case {
    TransferId id;
    const char* source;
    const char* note;
  };
  const Case cases[] = {
      {TransferId::kDbfToDan, "TWO.DBF",
       "entrée « Ville » : le fichier dBase n'a pas de champ 3, il en a 2 ; ce champ de "
       "l'annuaire restera vide"},
      {TransferId::kCsvToDan, "TWO.csv",
       "entrée « Ville » : le fichier CSV n'a pas de colonne 3, il en a 2 ; ce champ de "
       "l'annuaire restera vide"},
      // No phonebook is written: what stays empty is named as the output's.
      {TransferId::kDbfToVcf, "TWO.DBF",
       "entrée « Ville » : le fichier dBase n'a pas de champ 3, il en a 2 ; ce champ des "
       "cartes vCard restera vide"},
      {TransferId::kDbfToCsv, "TWO.DBF",
       "entrée « Ville » : le fichier dBase n'a pas de champ 3, il en a 2 ; cette colonne du "
       "tableau CSV restera vide"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    ScriptedUser user;
    TransferOptions options = testing::SystemOptions();
    options.dryRun = true;
    // Apart from the sources: TWO.csv is also where dbf2csv would write.
    options.output = dir / "out";
    const TransferResult result =
        RunTransfer(c.id, {.source = dir / c.source, .assignment = &assignment}, user, options);
    EXPECT_EQ(result.records, 1);
    EXPECT_EQ(user.transferNotes, std::vector<std::string>{c.note});
  }
}

}  // namespace
}  // namespace morvil
