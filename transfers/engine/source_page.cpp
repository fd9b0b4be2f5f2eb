// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#include "transfers/engine/source_page.h"

namespace morvil {

std::optional<CsvEncoding> CsvEncodingOfPage(const TextPage& page) {
  if (page.IsUtf8()) return CsvEncoding::kUtf8;
  // The match is exact: a name() spelt "cp1252" would give nullopt.
  if (page.name() == "CP1252" || page.name() == "ISO-8859-1") return CsvEncoding::kWindows1252;
  return std::nullopt;
}

bool SourceReadsPage(SourceKind kind, const TextPage& page) {
  // Phonebook and vCard sources pass too, without the page being looked at.
  return kind != SourceKind::kCsv || CsvEncodingOfPage(page).has_value();
}

}  // namespace morvil
