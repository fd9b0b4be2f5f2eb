// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#include "formats/contacts/csv.h"
#include "formats/dbase/dbf.h"
#include "formats/text/codepage.h"
#include "language/translate.h"
#include "transfers/drivers/field_map.h"
#include "transfers/drivers/transfers.h"
#include "transfers/engine/source_kind.h"

namespace morvil {

std::vector<AnsiString> ListDbfFields(const std::filesystem::path& source,
                                      const TransferOptions& options,
                                      std::vector<std::string>* warnings, PageDecision* page) {
  if (IsCsvSource(source)) {
    // A CSV file is read as a dBase file whose fields are its columns.
    const CsvReader csv(source, CsvReadOptionsOf(options), *options.fileSystem);
    std::vector<AnsiString> names;
    names.emplace_back(Utf8ToAnsi(Tr("< Aucun >")));
    // Shown beside the dBase fields' names, which are record texts.
    for (const Utf8String& name : csv.Header()) names.push_back(Utf8ToAnsi(name.view()));
    return names;
  }
  DbfFile dbf(options.page, *options.fileSystem);
  dbf.Init(source);
  dbf.ChoosePage(options.sourcePage);
  dbf.Open();
  if (warnings != nullptr) {
    warnings->clear();
    for (const PageNote& note : dbf.Page().warnings) {
      warnings->push_back(Worded(note, options.howToImposePage));
    }
  }
  if (page != nullptr) *page = dbf.Page();
  std::vector<AnsiString> names;
  names.reserve(static_cast<std::size_t>(dbf.FieldCount()) + 1);
  names.emplace_back(Utf8ToAnsi(Tr("< Aucun >")));
  for (int k = 1; k <= dbf.FieldCount(); ++k) {
    names.push_back(dbf.FieldName(k));
    // The settings file keeps a field number in one byte: such a field is
    // shown, but no entry can name it.
    if (k > FieldMap::kHighestFieldNumber) names.back() += Utf8ToAnsi(Tr(" (non affectable)"));
  }
  dbf.Close();
  return names;
}

}  // namespace morvil
