// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#include "cli/address_book_info.h"

#include <cstdint>

#include "cli/json_writer.h"
#include "cli/terminal_text.h"
#include "formats/text/codepage.h"
#include "language/translate.h"

namespace morvil::cli {

namespace {

// Renders one AddressBookDescription either as translated lines for a terminal or as a single JSON
// object. Both forms take the encoding from EncodingName and the separator from SeparatorName,
// which spells out a tab and returns any other character as it is, so ';' stays ";". The text form
// leaves out what a vCard lacks, whereas the JSON form writes null. JSON values do not pass
// through Tr, so they stay the same in every language.
std::string SeparatorName(char separator) {
  return separator == '\t' ? std::string("tabulation") : std::string(1, separator);
}

const char* EncodingName(const AddressBookDescription& d) {
  // The kind is tested first, so the utf8 flag counts only for CSV.
  if (d.kind == AddressBookDescription::Kind::kVcard) return "UTF-8";
  return d.utf8 ? "UTF-8" : "Windows-1252";
}

}  // namespace

std::string AddressBookText(const AddressBookDescription& d) {
  if (d.kind == AddressBookDescription::Kind::kVcard) {
    return std::string(Tr("carnet d'adresses vCard")) + "\n" +
           Fill(Tr("fiches %1"), {std::to_string(d.recordCount)}) + "\n";
  }
  std::string text = std::string(Tr("fichier CSV")) + "\n" +
                     Fill(Tr("fiches %1"), {std::to_string(d.recordCount)}) + "\n";
  // The tab is handled here because its name needs translating, which SeparatorName does not do.
  const std::string separator = d.separator == '\t' ? Tr("tabulation") : SeparatorName(d.separator);
  text += Fill(Tr("séparateur %1"), {separator}) + "\n";
  text += Fill(d.encodingForced ? Tr("codage %1 (--page-source)") : Tr("codage %1 (détecté)"),
               {EncodingName(d)}) +
          "\n";
  text += Fill(Tr("champs %1"), {std::to_string(d.columns.size())}) + "\n";
  for (std::size_t k = 0; k < d.columns.size(); ++k) {
    // Columns are numbered from 1, and one with an empty name shows as "?". The JSON form keeps
    // the empty name.
    text += Fill(Tr("champ %1 %2"),
                 {std::to_string(k + 1), d.columns[k].empty() ? "?" : TerminalText(d.columns[k])}) +
            "\n";
  }
  return text;
}

std::string AddressBookJson(const AddressBookDescription& d, const std::string& file) {
  const bool csv = d.kind == AddressBookDescription::Kind::kCsv;
  JsonWriter json;
  json.BeginObject();
  json.Key("file").String(file);
  json.Key("kind").String(csv ? "CSV" : "vCard");
  // Properties that do not apply are written as null instead of being dropped, so both kinds yield
  // the same set of top-level keys.
  json.Key("version").Null();
  json.Key("versionByte").Null();
  json.Key("variant").String(csv ? "CSV" : "vCard");
  json.Key("recordCount").Number(static_cast<std::int64_t>(d.recordCount));
  json.Key("deletedCount").Null();
  json.Key("headerLength").Null();
  json.Key("recordLength").Null();
  json.Key("date").Null();
  json.Key("codePage").String(EncodingName(d));
  // vCard text is UTF-8 unless a 2.1 property names its own charset.
  json.Key("codePageOrigin")
      .String(!csv               ? "par défaut"
              : d.encodingForced ? "--page-source"
                                 : "détectée");
  json.Key("memoFile").Null();
  json.Key("fields");
  // A CSV without columns gives an empty array, which stays distinct from the null of a vCard.
  if (csv) {
    json.BeginArray();
    for (const std::string& name : d.columns) {
      json.BeginObject();
      json.Key("name").String(name);
      json.Key("type").String("C");
      json.Key("length").Null();
      json.Key("decimals").Null();
      json.EndObject();
    }
    json.EndArray();
  } else {
    json.Null();
  }
  json.Key("separator");
  // Either branch supplies the value that the key just written is waiting for.
  csv ? json.String(SeparatorName(d.separator)) : json.Null();
  json.Key("kindId").String(csv ? "csv" : "vcard");
  // Plain identifiers for the three cases of codePageOrigin, tested in the same order: a vCard
  // gives "default" even if encodingForced is set.
  json.Key("codePageOriginId").String(!csv ? "default" : d.encodingForced ? "chosen" : "content");
  // The guess of a dBase file's page has no counterpart here.
  json.Key("codePageRunnerUp").Null();
  json.Key("codePageSureness").Null();
  json.Key("codePageOverruled").Null();
  json.EndObject();
  return json.text() + "\n";
}

}  // namespace morvil::cli
