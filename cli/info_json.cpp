// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#include "cli/info_json.h"

#include <cstdio>

#include "cli/json_writer.h"

namespace morvil::cli {

namespace {

std::string IsoDate(const FileDescription::Date& date) {
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", date.year, date.month, date.day);
  return text;
}

std::string PageName(OemCodePage page) { return page == OemCodePage::kCp437 ? "CP437" : "CP850"; }

}  // namespace

std::string DescriptionJson(const FileDescription& d, const std::string& file, OemCodePage page) {
  const bool dbase = d.kind == FileDescription::Kind::kDbase;
  JsonWriter json;
  json.BeginObject();
  json.Key("file").String(file);
  json.Key("kind").String(dbase ? "dBase" : "annuaire");
  json.Key("version");
  dbase ? json.Null() : json.Number(d.phonebookVersion);
  json.Key("versionByte");
  dbase ? json.Number(d.versionByte) : json.Null();
  json.Key("variant");
  dbase ? json.String(d.variant) : json.String("WinFax " + std::to_string(d.phonebookVersion));
  json.Key("recordCount").Number(dbase ? d.dbfRecords : d.phonebookRecords);
  json.Key("deletedCount");
  dbase ? json.Number(d.deletedRecords) : json.Null();
  // A phonebook's records start at its data offset: that is its header.
  json.Key("headerLength").Number(dbase ? d.headerLength : d.dataOffset);
  json.Key("recordLength").Number(dbase ? d.recordLength : d.recordSize);
  json.Key("date");
  dbase ? json.String(IsoDate(d.updated)) : json.Null();
  // The phonebook's text is in the OEM page of the run; a dBase file's, in
  // the page its reading settled.
  json.Key("codePage").String(dbase ? d.page : PageName(page));
  json.Key("codePageOrigin").String(dbase ? d.pageOrigin : "par défaut");
  json.Key("memoFile");
  if (dbase && d.memoFile) {
    json.String(d.memoFile->filename().string());
  } else {
    json.Null();
  }
  json.Key("fields");
  if (dbase) {
    json.BeginArray();
    for (const FileDescription::Field& field : d.fields) {
      json.BeginObject();
      json.Key("name").String(AnsiToUtf8(field.name));
      json.Key("type").String(std::string(1, field.type));
      json.Key("length").Number(field.length);
      json.Key("decimals").Number(field.decimals);
      json.EndObject();
    }
    json.EndArray();
  } else {
    json.Null();
  }
  json.Key("separator").Null();
  // "kind" and "codePageOrigin" keep their French values for the scripts that read them;
  // these say the same in words that never change with the language.
  json.Key("kindId").String(dbase ? "dbase" : "phonebook");
  json.Key("codePageOriginId").String(dbase ? d.pageOriginId : "default");
  // When the text decided the page: what read second best and how sure the
  // guess is, and the page the file named that its text does not read in.
  json.Key("codePageRunnerUp");
  dbase && !d.pageRunnerUp.empty() ? json.String(d.pageRunnerUp) : json.Null();
  json.Key("codePageSureness");
  dbase && !d.pageRunnerUp.empty() ? json.Number(d.pageSureness) : json.Null();
  json.Key("codePageOverruled");
  dbase && !d.pageOverruled.empty() ? json.String(d.pageOverruled) : json.Null();
  json.EndObject();
  return json.text() + "\n";
}

}  // namespace morvil::cli
