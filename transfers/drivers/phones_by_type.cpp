// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#include "transfers/drivers/phones_by_type.h"

#include <array>
#include <string_view>

#include "transfers/drivers/assignment_from_names.h"

namespace morvil {

namespace {

// In the order Téléphone 2 prefers them, the places of their own first.
enum class Kind { kWork, kFax, kModem, kMobile, kHome, kOther };

bool Has(std::string_view key, std::string_view word) {
  return key.find(word) != std::string_view::npos;
}

// Google writes its own words ("Work Fax", "* Mobile"); a user's own labels
// may be French.
Kind KindOf(std::string_view utf8Type) {
  // The key is a view of this stack buffer, so it must not leave the function; the Kind is all
  // that does.
  char buffer[64];
  const std::string_view key(buffer, Utf8NameKeyInto(utf8Type, buffer, sizeof buffer));
  // The order settles labels that hold two of the words: "Work Fax" is a fax and "Work Mobile" a
  // mobile, because work is tested after both.
  if (Has(key, "fax") || Has(key, "telecopie")) return Kind::kFax;
  if (Has(key, "modem")) return Kind::kModem;
  if (Has(key, "mobile") || Has(key, "cell") || Has(key, "portable") || Has(key, "gsm")) {
    return Kind::kMobile;
  }
  if (Has(key, "work") || Has(key, "business") || Has(key, "travail") || Has(key, "bureau") ||
      Has(key, "professionnel")) {
    return Kind::kWork;
  }
  if (Has(key, "home") || Has(key, "domicile") || Has(key, "maison") || Has(key, "personnel")) {
    return Kind::kHome;
  }
  return Kind::kOther;
}

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

// `text` views a cell of the row, and `placed` keeps the last pass of PlacePhonesByType from using
// a number twice.
struct Number {
  Kind kind;
  std::string_view text;
  bool placed = false;
};

// More numbers than this in one row are not looked at: by then every place
// is long taken.
constexpr std::size_t kMostNumbers = 64;

}  // namespace

void PlacePhonesByType(const std::vector<std::string_view>& row,
                       const std::vector<PhoneColumns>& phones, Utf8Views5& record) {
  std::array<Number, kMostNumbers> numbers{};
  std::size_t count = 0;
  for (const PhoneColumns& phone : phones) {
    if (phone.value >= row.size()) continue;
    // A short row may lack the type column; its number then still counts, as kOther.
    const Kind kind = phone.type < row.size() ? KindOf(row[phone.type]) : Kind::kOther;
    std::string_view rest = row[phone.value];
    // "01 ::: 02" gives "01" and "02"; empty pieces are dropped. The loop condition is also what
    // keeps `count` within the array.
    while (count < kMostNumbers) {
      const std::size_t separator = rest.find(":::");
      const std::string_view one = Trimmed(rest.substr(0, separator));
      if (!one.empty()) numbers[count++] = Number{kind, one};
      if (separator == std::string_view::npos) break;
      rest.remove_prefix(separator + 3);
    }
  }

  std::string_view& first = record[kV5Telephone1];
  std::string_view& second = record[kV5Telephone2];
  std::string_view& fax = record[kV5Telecopie];
  std::string_view& modem = record[kV5Modem];
  // The last loop takes an empty field for a free place, so whatever the record held before must
  // go first.
  first = {};
  second = {};
  fax = {};
  modem = {};
  // Takes the earliest number of that kind in the row and tells whether there was one, so that a
  // chain of || stops at the first kind found.
  const auto placeFirstOf = [&](Kind kind, std::string_view& field) {
    for (std::size_t i = 0; i < count; ++i) {
      if (numbers[i].kind != kind) continue;
      field = numbers[i].text;
      numbers[i].placed = true;
      return true;
    }
    return false;
  };
  placeFirstOf(Kind::kWork, first);
  placeFirstOf(Kind::kFax, fax);
  placeFirstOf(Kind::kModem, modem);
  (void)(placeFirstOf(Kind::kMobile, second) || placeFirstOf(Kind::kHome, second) ||
         placeFirstOf(Kind::kOther, second));
  // Leftovers go in row order, whatever their kind. With work numbers A and B and a mobile C, A
  // and C hold the two places and B is dropped; without C, B gets Téléphone 2. A mobile and a home
  // number alone end as Téléphone 2 and Téléphone 1.
  for (std::size_t i = 0; i < count; ++i) {
    if (numbers[i].placed) continue;
    if (first.empty()) {
      first = numbers[i].text;
    } else if (second.empty()) {
      second = numbers[i].text;
    }
  }
}

}  // namespace morvil
