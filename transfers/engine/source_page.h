// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#pragma once

#include <optional>

#include "formats/contacts/csv.h"
#include "formats/text/text_page.h"
#include "transfers/engine/transfer_table.h"

namespace morvil {

// How a CSV source is read when the user names its page. The CSV reader
// knows UTF-8 and Windows-1252 only; Latin-1 is read as Windows-1252, which
// holds it. Nothing for any other page.
[[nodiscard]] std::optional<CsvEncoding> CsvEncodingOfPage(const TextPage& page);

// Whether a source of `kind` can be read in the page the user named: a CSV
// file only in the pages CsvEncodingOfPage knows; a dBase file in any.
[[nodiscard]] bool SourceReadsPage(SourceKind kind, const TextPage& page);

}  // namespace morvil
