// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#include "transfers/drivers/field_captions.h"

#include <array>

#include "language/translate.h"
#include "transfers/drivers/field_map.h"

namespace morvil {

namespace {

// In item order, as FieldMap::Captions() (a test holds them together).
constexpr std::array<const char*, FieldMap::kUsedEntries> kFrench = {
    N_("Qualité"),     N_("Prénom"),       N_("Nom"),
    N_("Société 1"),   N_("Société 2"),    N_("Adresse 1"),
    N_("Adresse 2"),   N_("Code postal"),  N_("Ville"),
    N_("Pays"),        N_("Téléphone 1"),  N_("Téléphone 2"),
    N_("Numéro Fax"),  N_("Numéro Modem"), N_("Numéro Minitel"),
    N_("Référence 1"), N_("Référence 2"),  N_("Référence 3"),
    N_("Référence 4"), N_("Référence 5"),  N_("Référence 6"),
    N_("Notes"),
};

// What `map` accepts in English in every language; the catalog's English
// captions are the same words (a test holds them together).
constexpr std::array<const char*, FieldMap::kUsedEntries> kEnglish = {
    "Title",       "First name",   "Last name",      "Company 1",   "Company 2",   "Address 1",
    "Address 2",   "Postal code",  "City",           "Country",     "Phone 1",     "Phone 2",
    "Fax number",  "Modem number", "Minitel number", "Reference 1", "Reference 2", "Reference 3",
    "Reference 4", "Reference 5",  "Reference 6",    "Notes",
};

// Lower case without accents, for the letters French captions use: "Société"
// and "SOCIETE" fold alike. Other bytes stay, so no other text folds into a
// caption.
std::string Folded(std::string_view text) {
  static constexpr struct {
    const char* accented;
    char plain;
  } kLetters[] = {
      {"à", 'a'}, {"â", 'a'}, {"ä", 'a'}, {"À", 'a'}, {"Â", 'a'}, {"Ä", 'a'},
      {"ç", 'c'}, {"Ç", 'c'}, {"é", 'e'}, {"è", 'e'}, {"ê", 'e'}, {"ë", 'e'},
      {"É", 'e'}, {"È", 'e'}, {"Ê", 'e'}, {"Ë", 'e'}, {"î", 'i'}, {"ï", 'i'},
      {"Î", 'i'}, {"Ï", 'i'}, {"ô", 'o'}, {"ö", 'o'}, {"Ô", 'o'}, {"Ö", 'o'},
      {"ù", 'u'}, {"û", 'u'}, {"ü", 'u'}, {"Ù", 'u'}, {"Û", 'u'}, {"Ü", 'u'},
  };
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    bool replaced = false;
    for (const auto& letter : kLetters) {
      const std::string_view accented(letter.accented);
      if (text.substr(i, accented.size()) == accented) {
        out += letter.plain;
        i += accented.size();
        replaced = true;
        break;
      }
    }
    if (replaced) continue;
    const char c = text[i++];
    out += c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  }
  return out;
}

}  // namespace

std::string ShownFieldCaption(int item) { return Tr(kFrench.at(static_cast<std::size_t>(item))); }

std::string_view FrenchFieldCaption(int item) { return kFrench.at(static_cast<std::size_t>(item)); }

std::string_view EnglishFieldCaption(int item) {
  return kEnglish.at(static_cast<std::size_t>(item));
}

int FindFieldCaption(std::string_view typed) {
  const std::string folded = Folded(typed);
  for (int i = 0; i < FieldMap::kUsedEntries; ++i) {
    const auto at = static_cast<std::size_t>(i);
    if (folded == Folded(kFrench[at]) || folded == Folded(kEnglish[at])) return i;
  }
  return -1;
}

}  // namespace morvil
