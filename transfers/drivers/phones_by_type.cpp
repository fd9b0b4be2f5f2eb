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
Kind KindOf(AnsiView type) {
  char buffer[64];
  const std::string_view key(buffer, NameKeyInto(type, buffer, sizeof buffer));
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

AnsiView Trimmed(AnsiView text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

struct Number {
  Kind kind;
  AnsiView text;
  bool placed = false;
};

// More numbers than this in one row are not looked at: by then every place
// is long taken.
constexpr std::size_t kMostNumbers = 64;

}  // namespace

void PlacePhonesByType(const std::vector<AnsiString>& row, const std::vector<PhoneColumns>& phones,
                       Phonebook5Values& values) {
  std::array<Number, kMostNumbers> numbers{};
  std::size_t count = 0;
  for (const PhoneColumns& phone : phones) {
    if (phone.value >= row.size()) continue;
    const Kind kind = phone.type < row.size() ? KindOf(row[phone.type]) : Kind::kOther;
    AnsiView rest = row[phone.value];
    while (count < kMostNumbers) {
      const std::size_t separator = rest.find(":::");
      const AnsiView one = Trimmed(rest.substr(0, separator));
      if (!one.empty()) numbers[count++] = Number{kind, one};
      if (separator == AnsiView::npos) break;
      rest.remove_prefix(separator + 3);
    }
  }

  AnsiString& first = values[kV5Telephone1];
  AnsiString& second = values[kV5Telephone2];
  AnsiString& fax = values[kV5Telecopie];
  AnsiString& modem = values[kV5Modem];
  first.clear();
  second.clear();
  fax.clear();
  modem.clear();
  const auto placeFirstOf = [&](Kind kind, AnsiString& field) {
    for (std::size_t i = 0; i < count; ++i) {
      if (numbers[i].kind != kind) continue;
      field.assign(numbers[i].text);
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
  for (std::size_t i = 0; i < count; ++i) {
    if (numbers[i].placed) continue;
    if (first.empty()) {
      first.assign(numbers[i].text);
    } else if (second.empty()) {
      second.assign(numbers[i].text);
    }
  }
}

}  // namespace morvil
