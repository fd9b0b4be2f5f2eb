// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
// A source that cannot be read, through morvil-cli: the error names the file,
// even when it is the only source, and gives the reason the file has, not
// one of a neighbouring case (a directory is no missing file, UTF-32 is no
// UTF-16). What a reader can take after all (a vCard of CR line ends) is
// taken.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "tests/hardening/harness.h"
#include "tests/transfers/fixtures.h"

namespace morvil::hardening {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;
using testing::WriteBytes;

// `ascii` in UTF-32 or UTF-16, little-endian, after the byte-order mark.
Bytes Wide(const std::string& ascii, int width) {
  Bytes bytes = width == 4 ? Bytes{0xFF, 0xFE, 0, 0} : Bytes{0xFF, 0xFE};
  for (const char c : ascii) {
    bytes.push_back(static_cast<unsigned char>(c));
    bytes.insert(bytes.end(), static_cast<std::size_t>(width - 1), 0);
  }
  return bytes;
}

const std::string kCard =
    "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Martin\r\nN:Martin;;;;\r\nEND:VCARD\r\n";

struct Row {
  const char* name;
  const char* command;
  const char* file;
  // Writes the source at the path; null: a directory of that name.
  Bytes (*bytes)();
  // Found in the error line after the file's name.
  const char* reason;
};

const Row kRows[] = {
    {"phonebook cut in its records", "dan2dbf", "court.DAN",
     [] {
       Bytes b = SmallPhonebookBytes(3);
       b.resize(768 + 768 + 100);
       return b;
     },
     "Lecture au delà de la fin de fichier"},
    {"dBase file cut in its records", "dbf2csv", "court.DBF",
     [] {
       Bytes b = SmallDbfBytes(3);
       b.resize(b.size() - 60);
       return b;
     },
     "Lecture au delà de la fin de fichier"},
    {"dBase file cut in its records, to a phonebook", "dbf2dan", "court.DBF",
     [] {
       Bytes b = SmallDbfBytes(3);
       b.resize(b.size() - 60);
       return b;
     },
     "Lecture au delà de la fin de fichier"},
    // Read as a signed number, it was a negative count no file could lack.
    {"dBase header counting past 2^31 records", "dbf2csv", "compte.DBF",
     [] {
       Bytes b = SmallDbfBytes(3);
       b[7] = 0xFC;
       return b;
     },
     "Lecture au delà de la fin de fichier"},
    {"dBase version 4", "dbf2vcf", "v4.DBF",
     [] {
       Bytes b = SmallDbfBytes(3);
       b[0] = 0x04;
       return b;
     },
     "Ce fichier dBase (version 4) n'est pas pris en charge."},
    {"phonebook that is a directory", "dan2vcf", "dossier.DAN", nullptr, "Est un répertoire"},
    {"dBase file that is a directory", "dbf2dan", "dossier.DBF", nullptr, "Est un répertoire"},
    {"vCard file that is a directory", "vcf2dan", "dossier.vcf", nullptr, "Est un répertoire"},
    {"CSV file that is a directory", "csv2dan", "dossier.csv", nullptr, "Est un répertoire"},
    // Its first bytes are those of UTF-16's mark.
    {"vCard in UTF-32", "vcf2dan", "large.vcf", [] { return Wide(kCard, 4); },
     "fichier en UTF-32, seul l'UTF-8 est lu"},
    {"vCard in UTF-16", "vcf2dan", "double.vcf", [] { return Wide(kCard, 2); },
     "fichier en UTF-16, seul l'UTF-8 est lu"},
    {"more cards than a phonebook holds", "vcf2dan", "beaucoup.vcf",
     [] {
       std::string cards;
       for (int i = 0; i < 65536; ++i) cards += "BEGIN:VCARD\nFN:a\nEND:VCARD\n";
       return TextBytes(cards);
     },
     "Le fichier vCard contient 65536 fiches : un annuaire WinFax en contient au plus 65535."},
    {"more rows than a phonebook holds", "csv2dan", "beaucoup.csv",
     [] {
       std::string rows = "Nom\n";
       for (int i = 0; i < 65536; ++i) rows += "a\n";
       return TextBytes(rows);
     },
     "Le fichier CSV contient 65536 fiches : un annuaire WinFax en contient au plus 65535."},
    {"more dBase records than a phonebook holds", "dbf2dan", "beaucoup.DBF",
     [] {
       const std::vector<std::vector<AnsiString>> rows(65536, {"a"});
       testing::TempDir dir;
       testing::WriteDbf(dir / "f", {{"NOM", 'C', 1}}, rows);
       return testing::ReadBytes(dir / "f");
     },
     "Le fichier dBase contient 65536 fiches : un annuaire WinFax en contient au plus 65535."},
    {"vCard cut inside a card", "vcf2dan", "coupe.vcf",
     [] { return TextBytes("BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Mar"); },
     "la fiche commencée ligne 1 n'est pas terminée (END:VCARD manquant)"},
};

TEST(SourceRefusal, TheErrorNamesTheOnlySourceAndItsOwnReason) {
  for (const Row& row : kRows) {
    SCOPED_TRACE(row.name);
    TempDir dir;
    const fs::path source = dir / row.file;
    if (row.bytes == nullptr) {
      fs::create_directory(source);
    } else {
      WriteBytes(source, row.bytes());
    }
    WriteSmallSettings(dir / "morvil.ini");
    const Outcome run = RunProgram({CliProgram(), row.command, row.file, "--yes"}, dir.path());
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_EQ(run.out, "");
    const std::size_t named = run.err.find(source.string());
    ASSERT_NE(named, std::string::npos) << run.err;
    EXPECT_NE(run.err.find(row.reason, named), std::string::npos) << run.err;
  }
}

TEST(SourceRefusal, AVcardOfCarriageReturnsAloneIsRead) {
  TempDir dir;
  std::string card = kCard;
  std::erase(card, '\n');
  WriteBytes(dir / "mac.vcf", TextBytes(card));
  const Outcome run = RunProgram({CliProgram(), "vcf2dan", "mac.vcf", "--yes"}, dir.path());
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out.rfind("1 fiches transférées", 0), 0U) << run.out;
  EXPECT_TRUE(fs::exists(dir / "mac.DAN"));
}

// Memory running out while a source is read is told as the other failures
// of that source are: naming it.
TEST(SourceRefusal, RunningOutOfMemoryNamesTheSource) {
  if (CliTestHooksProgram().empty()) GTEST_SKIP() << "no fault switch in this build";
  for (const SourceKind kind :
       {SourceKind::kPhonebook, SourceKind::kDbase, SourceKind::kVcard, SourceKind::kCsv}) {
    TempDir dir;
    const std::string source = WriteSmallSource(dir.path(), kind);
    WriteSmallSettings(dir / "morvil.ini");
    const char* command = kind == SourceKind::kPhonebook ? "dan2vcf"
                          : kind == SourceKind::kDbase   ? "dbf2csv"
                          : kind == SourceKind::kVcard   ? "vcf2dan"
                                                         : "csv2dan";
    SCOPED_TRACE(command);
    const Outcome run = RunProgram({CliTestHooksProgram(), command, source, "--yes"}, dir.path(),
                                   {{"MORVIL_TEST_FAULT", "read:" + source + ":bad_alloc"}});
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_NE(run.err.find((dir / source).string() + " : Mémoire insuffisante"), std::string::npos)
        << run.err;
  }
}

}  // namespace
}  // namespace morvil::hardening
