// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#include "transfers/engine/source_kind.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "formats/files/output_names.h"
#include "formats/files/runtime_error.h"
#include "formats/text/text_page.h"
#include "tests/support/faulty_file_system.h"
#include "tests/support/temp_dir.h"
#include "tests/transfers/fixtures.h"
#include "transfers/engine/source_page.h"

namespace morvil {
namespace {

using testing::TempDir;

// A header of `version` with the record size at `recordSize`, the rest of
// the 768 bytes blank: what the kind is told from, and nothing else.
testing::Bytes Header(char version, std::uint16_t recordSize) {
  testing::Bytes bytes(768, ' ');
  bytes[26] = static_cast<unsigned char>(version);
  bytes[98] = static_cast<unsigned char>(recordSize & 0xFF);
  bytes[99] = static_cast<unsigned char>(recordSize >> 8);
  return bytes;
}

struct KindCase {
  const char* name;
  const char* file;
  std::function<void(const std::filesystem::path&)> write;
  SourceKind expected;
};

TEST(SourceKind, ToldFromTheHeaderOrTheName) {
  const std::vector<KindCase> cases = {
      {"phonebook5", "contacts.DAN",
       [](const std::filesystem::path& p) { testing::WritePhonebook5(p, {{}}); },
       SourceKind::kPhonebook},
      {"phonebook3", "ancien.DAN",
       [](const std::filesystem::path& p) { testing::WritePhonebook3(p, {{}}); },
       SourceKind::kPhonebook},
      // Whatever its name: the header decides.
      {"phonebookNamedDbf", "carnet.dbf",
       [](const std::filesystem::path& p) { testing::WritePhonebook5(p, {{}}); },
       SourceKind::kPhonebook},
      // Its records cut short: still a phonebook, whose reader says what is
      // wrong with it, not a dBase file of no known kind.
      {"truncatedPhonebook", "coupe.DAN",
       [](const std::filesystem::path& p) {
         testing::WritePhonebook5(p, {{}, {}});
         testing::ShrinkSize(p, 768 + 100);
       },
       SourceKind::kPhonebook},
      {"headerOnly", "vide.DAN",
       [](const std::filesystem::path& p) { testing::WriteBytes(p, Header('5', 768)); },
       SourceKind::kPhonebook},
      {"recordSizeZero", "zero.DAN",
       [](const std::filesystem::path& p) { testing::WriteBytes(p, Header('5', 0)); },
       SourceKind::kDbase},
      {"otherVersionByte", "quatre.DAN",
       [](const std::filesystem::path& p) { testing::WriteBytes(p, Header('4', 768)); },
       SourceKind::kDbase},
      {"shorterThanAHeader", "petit.DAN",
       [](const std::filesystem::path& p) {
         testing::Bytes bytes = Header('5', 768);
         bytes.resize(767);
         testing::WriteBytes(p, bytes);
       },
       SourceKind::kDbase},
      {"dbase", "clients.dbf",
       [](const std::filesystem::path& p) {
         testing::WriteDbf(p, {{"NOM", 'C', 10}}, {{"Durand"}});
       },
       SourceKind::kDbase},
      {"emptyFile", "rien.dbf", [](const std::filesystem::path& p) { testing::WriteBytes(p, {}); },
       SourceKind::kDbase},
      // A table whose text happens to look like a phonebook header is still
      // the table its name says.
      {"csvLikeAHeader", "table.CSV",
       [](const std::filesystem::path& p) { testing::WriteBytes(p, Header('5', 768)); },
       SourceKind::kCsv},
      {"vcard", "carnet.VCF",
       [](const std::filesystem::path& p) { testing::WriteText(p, "BEGIN:VCARD\r\n"); },
       SourceKind::kVcard},
      {"vcardLongExtension", "carnet.vcard",
       [](const std::filesystem::path& p) { testing::WriteBytes(p, Header('5', 768)); },
       SourceKind::kVcard},
  };
  TempDir dir;
  for (const KindCase& row : cases) {
    const std::filesystem::path file = dir / row.file;
    row.write(file);
    EXPECT_EQ(SourceKindOf(file, fileio::SystemFileSystem()), row.expected) << row.name;
  }
}

TEST(SourceKind, AFileThatCannotBeReadIsToldAsSuch) {
  TempDir dir;
  try {
    (void)SourceKindOf(dir / "absent.DAN", fileio::SystemFileSystem());
    ADD_FAILURE() << "a missing file has no kind";
  } catch (const RuntimeError& error) {
    EXPECT_EQ(error.code(), kFileNotFound);
    EXPECT_EQ(error.file(), DisplayPath(dir / "absent.DAN"));
  }
  // The header's read fails: the system's error, not a guess at a dBase file.
  testing::WritePhonebook5(dir / "contacts.DAN", {{}});
  testing::FaultyFileSystem failing({{.op = testing::FileOp::kRead, .error = EIO}});
  try {
    (void)SourceKindOf(dir / "contacts.DAN", failing);
    ADD_FAILURE() << "a failed read has no kind";
  } catch (const RuntimeError& error) {
    EXPECT_EQ(error.systemError(), EIO);
  }
  // A vCard's reader tells its own file's faults.
  EXPECT_EQ(SourceKindOf(dir / "absent.vcf", fileio::SystemFileSystem()), SourceKind::kVcard);
}

TEST(SourcePage, ACsvSourceIsReadInUtf8OrWindows1252Only) {
  struct Row {
    const char* page;
    std::optional<CsvEncoding> encoding;
  };
  const std::vector<Row> rows = {
      {"utf-8", CsvEncoding::kUtf8},
      {"1252", CsvEncoding::kWindows1252},
      {"latin-1", CsvEncoding::kWindows1252},
      {"850", std::nullopt},
      {"437", std::nullopt},
      {"1251", std::nullopt},
  };
  for (const Row& row : rows) {
    const std::optional<TextPage> page = ParsePageName(row.page);
    ASSERT_TRUE(page) << row.page;
    EXPECT_EQ(CsvEncodingOfPage(*page), row.encoding) << row.page;
    EXPECT_EQ(SourceReadsPage(SourceKind::kCsv, *page), row.encoding.has_value()) << row.page;
    // A dBase file is read in any page.
    EXPECT_TRUE(SourceReadsPage(SourceKind::kDbase, *page)) << row.page;
  }
}

}  // namespace
}  // namespace morvil
