// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "formats/contacts/csv.h"
#include "formats/contacts/vcard_reader.h"
#include "formats/contacts/vcard_writer.h"
#include "formats/phonebook/phonebook.h"
#include "formats/text/codepage.h"
#include "formats/text/text_decoder.h"

namespace morvil {

// How phonebook records become vCards and CSV rows, and vCards records
// again (docs/vcard_mapping.md carries the same table). Record texts are
// Windows-1252; cards and rows are UTF-8. Values are taken without the blanks
// around them; an empty value gives no property, and every value that is not
// empty ends up somewhere in the card. A control character of a record
// reaches neither format: it is a blank there, as in a phonebook, save a line
// break, which each format writes its own way.

// Properties of our own, where vCard has no property or type for a field.
inline constexpr std::string_view kModemProperty = "X-MORVIL-MODEM";
inline constexpr std::string_view kMinitelProperty = "X-MORVIL-MINITEL";
// "X-MORVIL-REFERENCE1" to "X-MORVIL-REFERENCE6".
inline constexpr std::string_view kReferencePropertyPrefix = "X-MORVIL-REFERENCE";

// A UID that stays the same for the same record of the same source, so that
// an address book importing the file again updates its contacts rather than
// doubling them: a name-based UUID (version 8) of the source's path and the
// record's number.
class CardUid {
 public:
  explicit CardUid(std::string_view sourcePath);
  // "urn:uuid:..." for record n (from 0).
  void Format(std::int32_t record, std::string& out) const;

 private:
  std::uint64_t high_;
  std::uint64_t low_;
};

// The texts a card or a row is made of, each seen where it is.
using CardTexts = std::array<std::string_view, 24>;

// Scratch space kept across records so that a record loop allocates nothing,
// and the page of the phonebook the records come from, which says what
// character each byte of their texts is.
struct CardScratch {
  explicit CardScratch(OemCodePage phonebookPage) : page(phonebookPage) {}
  OemCodePage page;
  // The texts a card or row is made of (ConvertAll sets them): a text of
  // `text`, made there, or a value of the record that needs no conversion.
  CardTexts value;
  std::array<std::string, 24> text;
  std::string uid;
  std::string line;
  // A text that holds a control, in Windows-1252 for the blanking rules, and
  // then as UTF-8.
  AnsiString withControls;
  std::string withoutControls;
};

void AppendCard(const Phonebook5Values& record, std::string_view uid, VcardVersion version,
                CardScratch& scratch, std::string& out);
// A record of the version 5 fields whose texts are UTF-8 already: a dBase
// source read with every character it holds, which vCard and CSV keep.
struct Utf8Record5 {
  std::array<Utf8String, kPhonebook5ValueCount> text;
  // Whether no text has blanks at either end already, as a dBase source
  // reads them: the card and the row need not look again.
  bool trimmed = false;
};
void AppendCard(const Utf8Record5& record, std::string_view uid, VcardVersion version,
                CardScratch& scratch, std::string& out);
void AppendCard(const Phonebook3Values& record, std::string_view uid, VcardVersion version,
                CardScratch& scratch, std::string& out);
// The same from a phonebook record's own bytes, with the same result.
void AppendCard(const Phonebook5Bytes& record, std::string_view uid, VcardVersion version,
                CardScratch& scratch, std::string& out);
void AppendCard(const Phonebook3Bytes& record, std::string_view uid, VcardVersion version,
                CardScratch& scratch, std::string& out);

// CSV: the header (the 22 captions in the order of the assignment list, or the
// version 3 field names in the order of the dBase file) and one row.
void AppendCsvHeader5(CsvWriter& csv);
void AppendCsvHeader3(CsvWriter& csv);
void AppendCsvRow(const Phonebook5Values& record, CardScratch& scratch, CsvWriter& csv);
void AppendCsvRow(const Utf8Record5& record, CardScratch& scratch, CsvWriter& csv);
void AppendCsvRow(const Phonebook3Values& record, CardScratch& scratch, CsvWriter& csv);
void AppendCsvRow(const Phonebook5Bytes& record, CardScratch& scratch, CsvWriter& csv);
void AppendCsvRow(const Phonebook3Bytes& record, CardScratch& scratch, CsvWriter& csv);

// A card as the 22 texts of a version 5 phonebook record, still UTF-8,
// before the phonebook's page and its own rules (cuts, upper-casing,
// postcode) apply.
void RecordFromCard(const VcardCard& card, Utf8Record5& record);
// The names of every property RecordFromCard reads, for VcardReader::KeepOnly:
// a card's other properties need not be kept.
[[nodiscard]] std::vector<std::string> MappedCardProperties();

// The same texts as views of a CSV row's UTF-8 cells, which hold them all.
using Utf8Views5 = std::array<std::string_view, kPhonebook5ValueCount>;

// A CSV row as the same texts: value v is column fieldOf[v] (from 1; 0 or a
// column the row lacks: empty).
void RecordFromRow(const std::vector<std::string_view>& row,
                   const std::array<std::uint8_t, kPhonebook5ValueCount>& fieldOf,
                   Utf8Views5& record);

// The UTF-8 texts of a card or a CSV row made record texts bound for a
// phonebook of page `page`, the way a dBase file's text is: every character
// the page holds kept, every other spelt out (œ -> oe, € -> EUR, Ł -> L) and
// added to `spelled`, each control or run of them a blank.
class ContactTextLanding {
 public:
  explicit ContactTextLanding(OemCodePage page);
  void Land(const Utf8Record5& record, Phonebook5Values& values, std::vector<char32_t>& spelled);
  void Land(const Utf8Views5& record, Phonebook5Values& values, std::vector<char32_t>& spelled);
  void LandText(const Utf8String& text, AnsiString& value, std::vector<char32_t>& spelled);

 private:
  void LandText(std::string_view text, AnsiString& value, std::vector<char32_t>& spelled);

  TextDecoder decoder_;
};

}  // namespace morvil
