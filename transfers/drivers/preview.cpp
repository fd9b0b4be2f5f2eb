// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#include "transfers/drivers/preview.h"

#include <algorithm>
#include <span>

#include "formats/contacts/csv.h"
#include "formats/contacts/vcard_reader.h"
#include "formats/dbase/dbf.h"
#include "formats/files/runtime_error.h"
#include "formats/phonebook/open_phonebook.h"
#include "formats/phonebook/phonebook.h"
#include "formats/text/codepage.h"
#include "transfers/drivers/contact_mapping.h"
#include "transfers/drivers/phonebook_dbf_fields.h"
#include "transfers/drivers/phonebook_landing.h"
#include "transfers/drivers/report_builder.h"
#include "transfers/engine/csv_rows.h"
#include "transfers/engine/source_kind.h"

namespace morvil {

namespace {

// For each item of the assignment, the FillRecord value it feeds.
std::array<std::size_t, FieldMap::kUsedEntries> ValueOfItem() {
  // Turns kFillRecordItem round: if value 3 feeds item 7, entry 7 becomes 3. This relies on each
  // item being named by exactly one value; an item left out would keep 0 and so show value 0.
  std::array<std::size_t, FieldMap::kUsedEntries> valueOf{};
  for (std::size_t v = 0; v < kPhonebook5ValueCount; ++v) {
    valueOf[static_cast<std::size_t>(kFillRecordItem[v])] = v;
  }
  return valueOf;
}

// The values a row's telephone types decide.
constexpr std::array<std::size_t, 4> kPhoneValues = {kV5Telephone1, kV5Telephone2, kV5Telecopie,
                                                     kV5Modem};

// Value `v` (FillRecord order) as the phonebook will give it back.
Preview::Cell Landed(std::size_t v, AnsiView value, OemCodePage page) {
  // Cutting is done on the code page text, before the conversion, because an accented letter takes
  // more than one byte in UTF-8 and would upset the widths.
  const PhonebookLanding landing = LandInPhonebook5(v, value);
  return {CodePage::Oem(page).ToUtf8(ShownInPhonebook5(v, landing, page)), landing.cut};
}

template <typename Values, typename Phonebook>
Preview ReadPhonebook(Phonebook& phonebook, Preview::Source kind,
                      std::span<const DbfFieldDef> fields, std::int32_t rows,
                      PhonebookTarget target, OemCodePage page) {
  Preview preview;
  preview.source = kind;
  preview.recordCount = phonebook.Count();
  for (const DbfFieldDef& field : fields) {
    preview.columns.emplace_back(field.name);
    preview.fed.push_back(true);
  }
  Values values;
  const std::int32_t shown = std::min<std::int32_t>(rows, preview.recordCount);
  for (std::int32_t i = 0; i < shown; ++i) {
    // ReadRecord counts from 0, the number shown from 1.
    phonebook.ReadRecord(static_cast<std::uint16_t>(i), values);
    std::vector<Preview::Cell> cells;
    for (const DbfFieldDef& field : fields) {
      const AnsiView value = values[field.value];
      // Where LostCharacters finds nothing lost, the cell shows the value at full length and
      // unmarked, even if it is longer than the field.
      const bool cut = target == PhonebookTarget::kDbf && value.size() > field.length &&
                       LostCharacters(value, value.substr(0, field.length));
      cells.push_back(
          {CodePage::Oem(page).ToUtf8(cut ? value.substr(0, field.length) : value), cut});
    }
    preview.numbers.push_back(i + 1);
    preview.rows.push_back(std::move(cells));
  }
  phonebook.Close();
  return preview;
}

}  // namespace

// Works in two steps: the first records are gathered as code page text, from either kind of
// source, then one loop turns them into cells by item. The source can thus be closed before any
// cell is made, and both kinds follow the same rules for the target.
Preview PreviewDbfToPhonebook(const std::filesystem::path& source, const FieldMap& fieldMap,
                              const TransferOptions& options, std::int32_t rows,
                              AssignedTarget target,
                              const std::vector<PhoneColumns>* phonesByType) {
  static const std::array<std::size_t, FieldMap::kUsedEntries> kValueOfItem = ValueOfItem();
  fieldMap.CheckFieldNumbers();
  Preview preview;
  preview.source = IsCsvSource(source) ? Preview::Source::kCsv : Preview::Source::kDbf;
  for (int item = 0; item < FieldMap::kUsedEntries; ++item) {
    preview.columns.push_back(AnsiToUtf8(FieldMap::Captions()[static_cast<std::size_t>(item)]));
    // Entry 0 means that no field is assigned to the item; other entries are field numbers from 1.
    preview.fed.push_back(fieldMap.Entry(item) != 0);
  }
  // The first records' values by number, as the transfer takes them, from a
  // dBase file or from the columns of a CSV file, and their numbers.
  std::vector<std::vector<AnsiString>> records;
  // Runs parallel to `records`, as preview.deleted does: each record kept adds one entry to all
  // three.
  std::vector<std::int32_t> numbers;
  if (IsCsvSource(source)) {
    const CsvReadOptions csvOptions = CsvReadOptionsOf(options);
    CsvReader csv(source, csvOptions, *options.fileSystem);
    ContactTextLanding landing(options.page);
    std::vector<Utf8String> row;
    std::vector<char32_t> spelled;
    std::int32_t blankRows = 0;
    const bool byType = phonesByType != nullptr && !phonesByType->empty();
    Utf8Record5 phones;
    while (NextFilledRow(csv, row, blankRows)) {
      // Rows beyond the limit are still read, for the count: with 500 filled rows and a limit of
      // 20, 20 are kept and recordCount ends at 500.
      if (preview.recordCount < rows) {
        std::vector<AnsiString>& values = records.emplace_back(row.size());
        for (std::size_t k = 0; k < row.size(); ++k) landing.LandText(row[k], values[k], spelled);
        if (byType) {
          // The telephones as the row's types place them, after its columns.
          PlacePhonesByType(row, *phonesByType, phones);
          // The four telephones are appended in kPhoneValues order, so a row of 10 columns becomes
          // 14 values with Téléphone 1 as the 11th. They are views of `row`, so they have to be
          // landed before the next row is read into it.
          for (const std::size_t v : kPhoneValues) {
            landing.LandText(phones.text[v], values.emplace_back(), spelled);
          }
        }
        numbers.push_back(preview.recordCount + 1);
        preview.deleted.push_back(false);
      }
      ++preview.recordCount;
    }
  } else {
    DbfFile dbf(options.page, *options.fileSystem);
    dbf.Init(source);
    dbf.ChoosePage(options.sourcePage);
    dbf.Open();
    // As the transfer goes: the records marked deleted left out when it
    // leaves them out, and marked when it writes them.
    const std::int32_t count = dbf.RecordCount();
    preview.recordCount = 0;
    for (std::int32_t j = 0; j < count; ++j) {
      const bool deleted = dbf.IsDeleted(j);
      if (deleted && options.skipDeleted) continue;
      ++preview.recordCount;
      // Enough records are kept and only the count is still open. If deleted records are written
      // too, it is simply the file's count and the loop can stop; if they are left out, the rest
      // must be tested one by one. Of 100 records with 10 deleted, the result is 100 or 90.
      if (static_cast<std::int32_t>(records.size()) >= rows) {
        if (!options.skipDeleted) {
          preview.recordCount = count;
          break;
        }
        continue;
      }
      std::vector<AnsiString> fields(static_cast<std::size_t>(dbf.FieldCount()));
      // GetValue takes the record from 0 but the field from 1, hence k - 1 for the place in the
      // vector.
      for (int k = 1; k <= dbf.FieldCount(); ++k) dbf.GetValue(j, k, fields[k - 1]);
      records.push_back(std::move(fields));
      numbers.push_back(j + 1);
      preview.deleted.push_back(deleted);
    }
    dbf.Close();
  }
  // Where the telephones go by their type, the row's last values.
  std::array<std::size_t, FieldMap::kUsedEntries> fromEnd{};
  if (IsCsvSource(source) && phonesByType != nullptr && !phonesByType->empty()) {
    for (std::size_t p = 0; p < kPhoneValues.size(); ++p) {
      const auto item = static_cast<std::size_t>(kFillRecordItem[kPhoneValues[p]]);
      // Téléphone 1 gets 4, the modem 1: the distance from the row's end, which holds even when
      // rows differ in length. 0 stays the mark of an item that goes by the field map.
      fromEnd[item] = kPhoneValues.size() - p;
      preview.fed[item] = true;
    }
  }
  for (std::size_t j = 0; j < records.size(); ++j) {
    std::vector<Preview::Cell> cells;
    for (int item = 0; item < FieldMap::kUsedEntries; ++item) {
      const std::size_t back = fromEnd[static_cast<std::size_t>(item)];
      // In a row of 14 values, a distance of 4 gives field 11, read below as index 10. A telephone
      // item placed by type ignores its own entry in the field map.
      const std::size_t field =
          back != 0 ? records[j].size() - back + 1 : std::size_t{fieldMap.Entry(item)};
      // An unassigned item and a row too short for its field both give an empty cell.
      const AnsiString value =
          field == 0 || field > records[j].size() ? AnsiString() : records[j][field - 1];
      const std::size_t v = kValueOfItem[static_cast<std::size_t>(item)];
      // Nothing is landed for an address book, so no width applies and no cell is marked as cut.
      if (target == AssignedTarget::kAddressBook) {
        // Written whole, without the blanks around it.
        cells.push_back({CodePage::Oem(options.page).ToUtf8(TrimBlanks(value)), false});
        continue;
      }
      cells.push_back(Landed(v, value, options.page));
    }
    preview.numbers.push_back(numbers[j]);
    preview.rows.push_back(std::move(cells));
  }
  return preview;
}

Preview PreviewVcardToPhonebook(const std::filesystem::path& source, const TransferOptions& options,
                                std::int32_t rows) {
  static const std::array<std::size_t, FieldMap::kUsedEntries> kValueOfItem = ValueOfItem();
  Preview preview;
  preview.source = Preview::Source::kVcard;
  for (int item = 0; item < FieldMap::kUsedEntries; ++item) {
    preview.columns.push_back(AnsiToUtf8(FieldMap::Captions()[static_cast<std::size_t>(item)]));
    preview.fed.push_back(true);
  }
  VcardReader reader(source, *options.fileSystem);
  VcardCard card;
  ContactTextLanding landing(options.page);
  Utf8Record5 texts;
  Phonebook5Values values;
  std::vector<char32_t> spelled;
  // The limit is tested before Next, so that no card is read and then dropped: it would be missing
  // from the count, which Skip carries on from here.
  while (preview.recordCount < rows && reader.Next(card)) {
    RecordFromCard(card, texts);
    landing.Land(texts, values, spelled);
    std::vector<Preview::Cell> cells;
    for (int item = 0; item < FieldMap::kUsedEntries; ++item) {
      // Cells go in the order of the items while `values` is in FillRecord order, so each item
      // looks up its value first.
      const std::size_t v = kValueOfItem[static_cast<std::size_t>(item)];
      cells.push_back(Landed(v, values[v], options.page));
    }
    // Counts the card and numbers it in one step, so numbers start at 1.
    preview.numbers.push_back(++preview.recordCount);
    preview.rows.push_back(std::move(cells));
  }
  // The rest is only counted, though checked as the transfer checks it.
  while (reader.Skip()) ++preview.recordCount;
  return preview;
}

std::optional<Preview> PreviewPhonebook(const std::filesystem::path& source,
                                        const TransferOptions& options, std::int32_t rows,
                                        PhonebookTarget target) {
  const OpenedPhonebook phonebook = OpenPhonebook(source, options.page, *options.fileSystem);
  // The version found picks the value type and the field table together; ReadPhonebook then closes
  // the phonebook.
  if (phonebook.v3) {
    return ReadPhonebook<Phonebook3Values>(*phonebook.v3, Preview::Source::kPhonebook3,
                                           kPhonebook3DbfFields, rows, target, options.page);
  }
  if (phonebook.v5) {
    return ReadPhonebook<Phonebook5Values>(*phonebook.v5, Preview::Source::kPhonebook5,
                                           kPhonebook5DbfFields, rows, target, options.page);
  }
  return std::nullopt;
}

}  // namespace morvil
