// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "formats/text/utf8_text.h"
#include "transfers/drivers/contact_mapping.h"

namespace morvil {

// One telephone of an export that writes its type beside it (Google's
// "Phone 1 - Type" and "Phone 1 - Value"): the two columns, from 0.
struct PhoneColumns {
  std::size_t type = 0;
  std::size_t value = 0;
  friend bool operator==(const PhoneColumns&, const PhoneColumns&) = default;
};

// Places the telephones of one row by their type, as a card's TELs are
// placed: the first work voice number in Téléphone 1; the first other voice
// number in Téléphone 2, a mobile before a home number before any other;
// the first fax in Numéro Fax, the first modem in Numéro Modem; a number
// that finds its place taken goes to Téléphone 1 or 2 when one is still
// free. A value may hold several numbers (Google separates them by
// " ::: "). The four fields are set, emptied first, to views of the row's
// cells (UTF-8).
void PlacePhonesByType(const std::vector<std::string_view>& row,
                       const std::vector<PhoneColumns>& phones, Utf8Views5& record);

}  // namespace morvil
