// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#pragma once

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <vector>

#include "formats/contacts/csv.h"
#include "formats/text/utf8_text.h"

namespace morvil {

// A row whose every cell is empty or blank: what a spreadsheet leaves below
// its table (";;;;"), no record of anybody.
[[nodiscard]] inline bool IsBlankRow(const std::vector<std::string_view>& row) {
  return std::all_of(row.begin(), row.end(), [](std::string_view cell) {
    return cell.find_first_not_of(" \t") == std::string_view::npos;
  });
}

// The next row that holds something, blank rows passed over and counted in
// `blankRows`, so that the count, the transfer and the preview agree.
[[nodiscard]] inline bool NextFilledRow(CsvReader& reader, std::vector<std::string_view>& row,
                                        std::int32_t& blankRows) {
  while (reader.NextRow(row)) {
    if (!IsBlankRow(row)) return true;
    ++blankRows;
  }
  return false;
}

}  // namespace morvil
