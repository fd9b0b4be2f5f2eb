// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#include "transfers/engine/address_book_description.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace morvil {
namespace {

using testing::TempDir;

// The count is the one the transfer reads: what a spreadsheet leaves below
// its table (rows of empty or blank cells) is no record.
TEST(AddressBookDescription, CountsTheRecordsATransferTakes) {
  struct Row {
    const char* name;
    const char* file;
    std::string text;
    std::uint64_t records;
  };
  const std::vector<Row> rows = {
      {"table", "t.csv", "Nom;Ville\nDurand;Caen\nMartin;Lyon\n", 2},
      {"rowsOfEmptyCells", "vides.csv", "Nom;Ville\nDurand;Caen\n;\n ; \nMartin;Lyon\n;\t\n", 2},
      {"headerAlone", "entete.csv", "Nom;Ville\n", 0},
      {"cards", "carnet.vcf",
       "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:A\r\nEND:VCARD\r\n"
       "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:B\r\nEND:VCARD\r\n",
       2},
  };
  TempDir dir;
  const TransferOptions options(fileio::SystemFileSystem());
  for (const Row& row : rows) {
    testing::WriteText(dir / row.file, row.text);
    const std::optional<AddressBookDescription> d = DescribeAddressBook(dir / row.file, options);
    ASSERT_TRUE(d) << row.name;
    EXPECT_EQ(d->recordCount, row.records) << row.name;
  }
  testing::WriteText(dir / "clients.dbf", "not an address book");
  EXPECT_FALSE(DescribeAddressBook(dir / "clients.dbf", options));
}

}  // namespace
}  // namespace morvil
