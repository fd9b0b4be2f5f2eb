// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
// For every transfer of the table, the preview shows what the transfer
// writes: its cells are the written file's values as its reader gets them
// back, and its count is the file's. The sources hold what used to make the
// two disagree: characters the phonebook's page lacks, upper-casing, values
// cut to a field, controls, a second address line, a nameless record, a
// record marked deleted.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "formats/contacts/csv.h"
#include "formats/contacts/vcard_reader.h"
#include "formats/phonebook/phonebook.h"
#include "formats/text/codepage.h"
#include "formats/text/utf8.h"
#include "tests/hardening/harness.h"
#include "tests/transfers/fixtures.h"
#include "transfers/drivers/field_map.h"
#include "transfers/engine/preview.h"
#include "transfers/engine/transfer_table.h"

namespace morvil {

// Test names say which transfer failed; the row's bytes would not.
void PrintTo(const Transfer& transfer, std::ostream* os) { *os << transfer.command; }

}  // namespace morvil

namespace morvil::hardening {
namespace {

namespace fs = std::filesystem;
using testing::A;

const CodePage& Cp850() { return CodePage::Oem(OemCodePage::kCp850); }

// A version 5 phonebook whose texts are as the phonebook holds them.
void WritePhonebookSource(const fs::path& path) {
  Phonebook5Values first;
  first[kV5Nom] = A("Dupont");
  first[kV5Prenom] = A("Jean");
  first[kV5Societe1] = A("BRASSERIE DU NORD");
  first[kV5Adresse1] = A("1 rue Haute");
  first[kV5Adresse2] = A("Bâtiment B");
  first[kV5Ville] = A("LILLE");
  first[kV5Postal] = A("B-1000");
  first[kV5Telecopie] = A("03 20 00 00 00");
  first[kV5Notes] =
      A("ligne\x1B"
        "fin");
  Phonebook5Values nameless;
  nameless[kV5Adresse1] = A("2 av. Foch");
  nameless[kV5Ville] = A("PARIS");
  // Box drawing, which only borrows a Windows-1252 slot in memory.
  Phonebook5Values boxed;
  boxed[kV5Nom] = std::string(1, static_cast<char>(Cp850().OemToAnsiChar(0xDA))) + "Martin";
  testing::WritePhonebook5(path, {first, nameless, boxed});
}

// A dBase file in Windows-1252, as its .cpg says: Ž, Š, œ, € and the quotes
// are none of CP850's.
void WriteDbaseSource(const fs::path& path) {
  testing::DbfLayout layout;
  layout.deleted = {1};
  layout.rawValues = true;
  testing::WriteDbf(
      path, {{"NOM", 'C', 20}, {"SOC", 'C', 50}, {"VILLE", 'C', 20}, {"NOTES", 'C', 80}},
      {{"  Dupont ", "Ch\x9Cur & Fils, soci\xE9t\xE9 coop\xE9rative de Lille", "\x8E\x8AX",
        "\x80 100, \x93"
        "cit\xE9\x94"},
       {"Supprim\xE9", "", "Lyon", ""},
       {"Martin", "", "saint-\xE9tienne", "ligne\r\nsuite"}},
      layout);
  testing::WriteBytes(fs::path(path).replace_extension(".cpg"), {'1', '2', '5', '2'});
}

void WriteText(const fs::path& path, const std::string& text) {
  testing::WriteBytes(path, testing::Bytes(text.begin(), text.end()));
}

std::string WriteSource(const fs::path& dir, SourceKind kind) {
  switch (kind) {
    case SourceKind::kPhonebook:
      WritePhonebookSource(dir / "src.DAN");
      return "src.DAN";
    case SourceKind::kDbase:
      WriteDbaseSource(dir / "src.DBF");
      // Nom, Société 1, Ville, Notes.
      testing::WriteSettings(dir / "morvil.ini", {{2, 1}, {3, 2}, {8, 3}, {21, 4}});
      return "src.DBF";
    case SourceKind::kVcard:
      WriteText(dir / "src.vcf",
                "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:Jean Dupont\r\nN:Dupont;Jean;;;\r\n"
                "ORG:Ch\xC5\x93ur & Fils\r\n"
                "ADR;TYPE=work:;;1 rue Haute\\nB\xC3\xA2timent B;\xC5\xBDilina;;01001;"
                "Slovaquie\r\nTEL;TYPE=fax:0320\r\nNOTE:ligne 1\\nligne 2\r\nEND:VCARD\r\n"
                "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Zo\xC3\xA9\r\nN:Zo\xC3\xA9;;;;\r\n"
                "EMAIL:zoe@example.org\r\nEND:VCARD\r\n");
      return "src.vcf";
    case SourceKind::kCsv:
      WriteText(dir / "src.csv",
                "Nom;Soci\xC3\xA9t\xC3\xA9;Ville;Notes\r\n"
                "Dupont;Ch\xC5\x93ur & Fils;\xC5\xBD\xC5\xA0X;\xE2\x82\xAC 100\r\n"
                ";;;\r\n"
                "\"Martin\";;\"saint-\xC3\xA9tienne\";\"ligne\r\nsuite\"\r\n");
      testing::WriteSettings(dir / "morvil.ini", {{2, 1}, {3, 2}, {8, 3}, {21, 4}});
      return "src.csv";
  }
  return {};
}

// One way of running a transfer: its command-line options and the same
// choices for the preview.
struct Variant {
  std::string name;
  std::vector<std::string> arguments;
  void (*choose)(PreviewRequest&);
};

std::vector<Variant> VariantsOf(const Transfer& transfer) {
  std::vector<Variant> variants = {{"as it comes", {}, [](PreviewRequest&) {}}};
  if (transfer.Takes(kTakesSkipDeleted)) {
    variants.push_back({"deleted records left out", {"--sans-supprimees"}, [](PreviewRequest& r) {
                          r.options.skipDeleted = true;
                        }});
  }
  if (transfer.Takes(kTakesSecondLine)) {
    variants.push_back(
        {"second line always", {"--second-line"}, [](PreviewRequest& r) { r.secondLine = true; }});
  }
  if (transfer.Takes(kTakesVcard3)) {
    variants.push_back({"vCard 3.0", {"--vcard3"}, [](PreviewRequest& r) {
                          r.options.vcardVersion = VcardVersion::k30;
                        }});
  }
  if (transfer.Takes(kTakesSeparator) && transfer.sink == SinkKind::kCsv) {
    variants.push_back({"semicolons", {"--separateur", ";"}, [](PreviewRequest& r) {
                          r.options.csvSeparator = ';';
                        }});
  }
  return variants;
}

std::string OutputName(SinkKind sink) {
  switch (sink) {
    case SinkKind::kPhonebook:
      return "out.DAN";
    case SinkKind::kDbase:
    case SinkKind::kWinPhone:
      return "out.DBF";
    case SinkKind::kVcard:
      return "out.vcf";
    case SinkKind::kCsv:
      return "out.csv";
  }
  return {};
}

// The written file as its reader gives it back: a header of captions, then
// one row of UTF-8 values per record.
using Table = std::vector<std::vector<std::string>>;

// OEM bytes as the characters they are, blanks and bytes 0 at the end left
// out, as dBase readers give a value.
std::string FromOem(std::string bytes) {
  bytes.erase(bytes.find_last_not_of(std::string(" \0", 2)) + 1);
  std::string utf8;
  for (const char b : bytes) {
    utf8::Append(Cp850().OemChar(static_cast<unsigned char>(b)), utf8);
  }
  return utf8;
}

Table ReadPhonebook(const fs::path& path) {
  Table table(1);
  for (const AnsiView caption : FieldMap::Captions()) table[0].push_back(AnsiToUtf8(caption));
  const std::size_t count = (fs::file_size(path) - kWrittenDataOffset) / kWrittenRecordSize;
  for (std::size_t r = 0; r < count; ++r) {
    std::vector<std::string>& row = table.emplace_back(FieldMap::kUsedEntries);
    for (std::size_t v = 0; v < kPhonebook5ValueCount; ++v) {
      RecordField field = kPhonebook5Fields[v];
      if (v == kV5Postal &&
          !testing::PhonebookText(path, static_cast<int>(r), kV5PostalFull.offset, 1).empty()) {
        field = kV5PostalFull;
      }
      row[static_cast<std::size_t>(kFillRecordItem[v])] =
          FromOem(testing::PhonebookText(path, static_cast<int>(r), field.offset, field.width));
    }
  }
  return table;
}

Table ReadDbase(const fs::path& path) {
  const testing::DbfImage image = testing::ReadDbfImage(path);
  Table table(1);
  for (const testing::DbfFieldDef& field : image.fields) table[0].push_back(field.name);
  for (const std::vector<std::string>& record : image.records) {
    std::vector<std::string>& row = table.emplace_back();
    for (const std::string& value : record) row.push_back(FromOem(value));
  }
  return table;
}

// Cards have no columns: each row is its card's "NAME=value", sorted, and the
// header stays empty. A property without a value shows as nothing in a
// preview's cell, so it is left out here too.
Table ReadCards(const fs::path& path) {
  Table table(1);
  VcardReader reader(path, fileio::SystemFileSystem());
  VcardCard card;
  while (reader.Next(card)) {
    std::vector<std::string>& row = table.emplace_back();
    for (const VcardProperty& property : card.properties) {
      if (property.name == "VERSION" || property.Joined().empty()) continue;
      row.push_back(property.name + "=" + property.Joined());
    }
    std::sort(row.begin(), row.end());
  }
  return table;
}

Table ReadCsv(const fs::path& path) {
  Table table;
  CsvReader reader(path, {}, fileio::SystemFileSystem());
  std::vector<std::string>& header = table.emplace_back();
  for (const Utf8String& caption : reader.Header()) header.emplace_back(caption.view());
  std::vector<Utf8String> fields;
  while (reader.NextRow(fields)) {
    std::vector<std::string>& row = table.emplace_back();
    for (const Utf8String& field : fields) row.emplace_back(field.view());
  }
  return table;
}

Table ReadOutput(SinkKind sink, const fs::path& path) {
  switch (sink) {
    case SinkKind::kPhonebook:
      return ReadPhonebook(path);
    case SinkKind::kDbase:
    case SinkKind::kWinPhone:
      return ReadDbase(path);
    case SinkKind::kVcard:
      return ReadCards(path);
    case SinkKind::kCsv:
      return ReadCsv(path);
  }
  return {};
}

// The preview in the same shape.
Table TableOf(const Preview& preview, SinkKind sink) {
  Table table(1);
  if (sink != SinkKind::kVcard) table[0] = preview.columns;
  for (const std::vector<Preview::Cell>& cells : preview.rows) {
    std::vector<std::string>& row = table.emplace_back();
    for (std::size_t c = 0; c < cells.size(); ++c) {
      if (sink != SinkKind::kVcard) {
        row.push_back(cells[c].text);
      } else if (!cells[c].text.empty()) {
        // The property's name without its parameters.
        const std::string& head = preview.columns[c];
        row.push_back(head.substr(0, head.find(';')) + "=" + cells[c].text);
      }
    }
    if (sink == SinkKind::kVcard) std::sort(row.begin(), row.end());
  }
  return table;
}

std::string Shown(const Table& table) {
  std::string text;
  for (const std::vector<std::string>& row : table) {
    for (const std::string& cell : row) text += "[" + cell + "]";
    text += "\n";
  }
  return text;
}

class PreviewContract : public ::testing::TestWithParam<Transfer> {
 protected:
  testing::TempDir dir_;
};

TEST_P(PreviewContract, ThePreviewShowsAndCountsWhatTheTransferWrites) {
  const Transfer& transfer = GetParam();
  const std::string source = WriteSource(dir_.path(), transfer.source);
  for (const Variant& variant : VariantsOf(transfer)) {
    SCOPED_TRACE(variant.name);
    const fs::path output = dir_ / OutputName(transfer.sink);
    std::vector<std::string> argv = {CliProgram(), transfer.command, source,
                                     "-o",         output.string(),  "--yes"};
    argv.insert(argv.end(), variant.arguments.begin(), variant.arguments.end());
    const Outcome run = RunProgram(argv, dir_.path());
    ASSERT_EQ(run.status, 0) << run.err;

    PreviewRequest request(testing::SystemOptions());
    request.source = dir_ / source;
    request.rows = 50;
    if (transfer.Takes(kTakesAssignment)) {
      // As the settings above assign them.
      for (const auto& [item, field] : {std::pair{2, 1}, {3, 2}, {8, 3}, {21, 4}}) {
        request.fieldMap.SetEntry(item, static_cast<std::uint8_t>(field));
      }
    }
    variant.choose(request);
    const std::optional<Preview> preview = PreviewTransfer(transfer.id, request);
    ASSERT_TRUE(preview.has_value());

    const Table written = ReadOutput(transfer.sink, output);
    const Table shown = TableOf(*preview, transfer.sink);
    EXPECT_EQ(shown, written) << "preview:\n" << Shown(shown) << "written:\n" << Shown(written);
    EXPECT_EQ(preview->recordCount, static_cast<std::int32_t>(written.size() - 1));
    EXPECT_GE(preview->recordCount, 2);
    fs::remove(output);
  }
}

std::string NameOf(const ::testing::TestParamInfo<Transfer>& info) {
  return std::string(info.param.command);
}

INSTANTIATE_TEST_SUITE_P(EveryTransfer, PreviewContract, ::testing::ValuesIn(kTransfers), NameOf);

}  // namespace
}  // namespace morvil::hardening
