// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#pragma once

#include <string>

#include "transfers/engine/address_book_description.h"

namespace morvil::cli {

// The lines `info` prints, each ended by "\n".
[[nodiscard]] std::string AddressBookText(const AddressBookDescription& description);

// The same under the keys of `info --json`'s other kinds, null where a key
// means nothing for an address book.
[[nodiscard]] std::string AddressBookJson(const AddressBookDescription& description,
                                          const std::string& file);

}  // namespace morvil::cli
