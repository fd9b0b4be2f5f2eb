// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "formats/text/ansi_text.h"
#include "transfers/drivers/field_map.h"
#include "transfers/drivers/phones_by_type.h"

namespace morvil {

// A column name reduced to what it says: letters and digits only, accents
// taken off, lower case ("Téléphone (bureau)" and "TELEPHONE_BUREAU" are
// both "telephonebureau"). Windows-1252 in, ASCII out.
[[nodiscard]] std::string NameKey(AnsiView name);
// The same into `out`, cut at `capacity` characters, for a record loop that
// may not allocate; returns the length.
std::size_t NameKeyInto(AnsiView name, char* out, std::size_t capacity);
// The same of a UTF-8 text (a CSV cell); characters Windows-1252 lacks are
// no letter.
std::size_t Utf8NameKeyInto(std::string_view utf8, char* out, std::size_t capacity);

// What the names of a source's columns (a dBase file's fields, a CSV
// header) say about which feeds each phonebook field.
struct NameProposal {
  // Column numbers from 1, as an assignment holds them; 0 where no name
  // means the field.
  FieldMap fields;
  // The export the names are recognised as, as a user knows it ("Google
  // Contacts", UTF-8); empty when each name was only understood on its own.
  std::string layout;
  // The layout keeps each telephone's type in a column of its own: the
  // telephones are placed row by row by their type (PlacePhonesByType).
  std::vector<PhoneColumns> phonesByType;
  // One line per column that looked like a field another column feeds
  // already (UTF-8): it is left, and the user is told which.
  std::vector<std::string> notes;

  [[nodiscard]] bool IsLayout() const { return !layout.empty(); }
  // Worth transferring: a name or a company, and one other field.
  [[nodiscard]] bool HoldsEnough() const;
};

// `names[k]` is the name of column k + 1 (Windows-1252). Known layouts are
// recognised first: MORVIL's own outputs (the dan2csv captions, the dan2dbf
// field names of both phonebook versions), Google Contacts (its current
// header and the older one), Outlook and Thunderbird (English and French
// exports). Otherwise each name is matched on its own against the spellings
// of French and English address books and dBase habits; a column feeds one
// field at most, and of two columns that mean the same field the first one
// is taken.
[[nodiscard]] NameProposal ProposeFromNames(const std::vector<AnsiString>& names);

// A first row that is data rather than names (abook writes no header): no
// name means anything, and the row looks like the one after it (the same
// cells empty, the same cells numbers or addresses), or holds an address or
// a number as a name. `next` is the second row, or nullptr when the file has
// no other.
[[nodiscard]] bool HeaderLooksLikeData(const std::vector<AnsiString>& names,
                                       const std::vector<AnsiString>* next);

}  // namespace morvil
