// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#pragma once

#include <optional>
#include <vector>

#include "formats/text/ansi_text.h"
#include "transfers/drivers/assignment_from_names.h"

namespace morvil {

// The exports whose columns are known one by one: MORVIL's own outputs
// (dan2csv, dan2dbf of both phonebook versions), Google Contacts (current
// and older header), Outlook and Thunderbird (English and French). The
// assignment of the one the names are, with its name and, for Google, its
// telephones by type; nothing when the names are none of them.
//
// Our own outputs are recognised by their whole list of names. The others
// write a varying number of columns (Google one group per e-mail, telephone
// and address in use; Outlook's desktop and web exports differ), so each is
// recognised by the columns every version of it writes, and its fields are
// taken by name; where an export writes a name twice (Thunderbird's French
// "Ville" for home, then work), by its place among the columns of that
// name.
[[nodiscard]] std::optional<NameProposal> FromKnownLayout(const std::vector<AnsiString>& names);

}  // namespace morvil
