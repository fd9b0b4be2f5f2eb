// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "formats/contacts/csv.h"
#include "formats/phonebook/phonebook.h"
#include "formats/text/codepage.h"
#include "transfers/drivers/contact_mapping.h"

namespace morvil {
namespace {

// A record as a phonebook holds it: each field's own bytes, in the page,
// followed by bytes 0 as the file pads it, and after them what an older
// writer left there.
template <std::size_t N>
struct OwnRecord {
  std::array<std::string, N> fields;

  std::array<std::string_view, N> Views() const {
    std::array<std::string_view, N> views;
    for (std::size_t i = 0; i < N; ++i) views[i] = fields[i];
    return views;
  }
  // The Windows-1252 record texts a phonebook source gives for it.
  std::array<AnsiString, N> Texts(const CodePage& page) const {
    std::array<AnsiString, N> texts;
    for (std::size_t i = 0; i < N; ++i) {
      texts[i].resize(fields[i].size());
      texts[i].resize(page.OemToAnsiUpToNul(
          reinterpret_cast<const unsigned char*>(fields[i].data()),
          reinterpret_cast<unsigned char*>(texts[i].data()), fields[i].size()));
    }
    return texts;
  }
};

// The texts every field of a record gets in turn, one record per text:
// whatever a field holds, both ways write it alike.
const char* const kTexts[] = {
    "Martin",
    "  Soci\x82t\x82 Martin et fils  ",
    "\x90glise, \"Saint\" ;Besan\x87on",
    "l1\r\nl2",
    "l1\rl2\nl3",
    "\x1b[31mrouge\x1b[0m",
    "\x01\x02\x7F x",
    "tab\there",
    "fin\x1b",
    "  \x01  ",
    "\xDA\xC4\xBF \xB0\xB2\xDB\xFE",
    "a,\x01b",
    "\x82\x82\x82\x82\x82\x82\x82\x82\x82\x82\x82\x82\x82\x82\x82\x82\x82\x82\x82\x82\x82",
    "",
};

template <std::size_t N>
std::vector<OwnRecord<N>> Records() {
  std::vector<OwnRecord<N>> records;
  for (const char* text : kTexts) {
    OwnRecord<N> record;
    for (std::size_t i = 0; i < N; ++i) {
      // Each field a different slice, so that fields differ within a card.
      std::string field = std::string(text).substr(0, 20 - i % 5);
      field.append(31 - field.size(), '\0');
      if (i % 3 == 0) field.replace(field.size() - 3, 3, "OLD");
      record.fields[i] = field;
    }
    records.push_back(record);
  }
  return records;
}

template <std::size_t N>
void ExpectBothWaysAlike(OemCodePage which) {
  const CodePage& page = CodePage::Oem(which);
  for (const OwnRecord<N>& record : Records<N>()) {
    SCOPED_TRACE(record.fields[1]);
    const auto texts = record.Texts(page);
    const auto views = record.Views();
    for (const VcardVersion version : {VcardVersion::k30, VcardVersion::k40}) {
      CardScratch plain(which);
      CardScratch own(which);
      std::string fromTexts;
      std::string fromBytes;
      AppendCard(texts, "urn:uuid:x", version, plain, fromTexts);
      AppendCard(views, "urn:uuid:x", version, own, fromBytes);
      EXPECT_EQ(fromBytes, fromTexts);
    }
    for (const char separator : {',', ';', '\t', '\xA7'}) {
      CardScratch plain(which);
      CardScratch own(which);
      std::string fromTexts;
      std::string fromBytes;
      CsvWriter plainRow(fromTexts, separator);
      CsvWriter ownRow(fromBytes, separator);
      AppendCsvRow(texts, plain, plainRow);
      AppendCsvRow(views, own, ownRow);
      EXPECT_EQ(fromBytes, fromTexts) << "separator " << static_cast<int>(separator);
    }
  }
}

// A phonebook read for a vCard or CSV output hands its own bytes, which go
// to UTF-8 in one pass: the cards and rows are those of its record texts,
// controls, line breaks, quotes and separators included.
TEST(PageBytesMappingTest, CardsAndRowsAreThoseOfTheRecordTexts) {
  for (const OemCodePage which : {OemCodePage::kCp850, OemCodePage::kCp437}) {
    SCOPED_TRACE(static_cast<int>(which));
    ExpectBothWaysAlike<kPhonebook5ValueCount>(which);
    ExpectBothWaysAlike<kPhonebook3ValueCount>(which);
  }
}

}  // namespace
}  // namespace morvil
