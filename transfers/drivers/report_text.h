// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#pragma once

#include <string>
#include <vector>

#include "transfers/drivers/transfer_result.h"

namespace morvil {

// The account of a report in the interface's language (UTF-8), one line per kind of change
// with its count ("Société 1 : 3 valeurs coupées à 31 caractères"); no line
// when nothing happened to the data.
[[nodiscard]] std::vector<std::string> ReportLines(const TransferReport& report);

// One line per change the report kept ("fiche 3 : Société 1 : « ... » ->
// « ... »"), then how many more were only counted.
[[nodiscard]] std::vector<std::string> ChangeLines(const TransferReport& report);

}  // namespace morvil
