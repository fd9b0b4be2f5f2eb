// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "formats/phonebook/phonebook.h"
#include "formats/text/ansi_text.h"

namespace morvil {

// One field of a dBase file a transfer writes, and the phonebook text it
// receives (an index into the values of ReadRecord).
struct DbfFieldDef {
  const char* name;
  char type;
  std::uint8_t length;
  std::size_t value;
};

// The dBase fields of the phonebook-to-dBase transfer, per phonebook version.
// Each field receives the phonebook text of the same name.
inline constexpr std::array<DbfFieldDef, 13> kPhonebook3DbfFields = {{
    {"NOM1", 'C', 32, kV3Nom1},
    {"NOM2", 'C', 32, kV3Nom2},
    {"ADRESSE1", 'C', 32, kV3Adresse1},
    {"ADRESSE2", 'C', 32, kV3Adresse2},
    {"POSTAL", 'C', 5, kV3Postal},
    {"VILLE", 'C', 32, kV3Ville},
    {"PAYS", 'C', 32, kV3Pays},
    {"TELEPHONE1", 'C', 14, kV3Telephone1},
    {"TELEPHONE2", 'C', 14, kV3Telephone2},
    {"TELECOPIE", 'C', 21, kV3Telecopie},
    {"MODEM", 'C', 21, kV3Modem},
    {"REFERENCE", 'C', 24, kV3Reference},
    {"CORRESPOND", 'C', 24, kV3Correspond},
}};

inline constexpr std::array<DbfFieldDef, 22> kPhonebook5DbfFields = {{
    {"QUALITE", 'C', 24, kV5Qualite},
    {"PRENOM", 'C', 24, kV5Prenom},
    {"NOM", 'C', 32, kV5Nom},
    {"SOCIETE1", 'C', 32, kV5Societe1},
    {"SOCIETE2", 'C', 32, kV5Societe2},
    {"ADRESSE1", 'C', 32, kV5Adresse1},
    {"ADRESSE2", 'C', 32, kV5Adresse2},
    {"POSTAL", 'C', 5, kV5Postal},
    {"VILLE", 'C', 32, kV5Ville},
    {"PAYS", 'C', 32, kV5Pays},
    {"TELEPHONE1", 'C', 24, kV5Telephone1},
    {"TELEPHONE2", 'C', 24, kV5Telephone2},
    {"TELECOPIE", 'C', 21, kV5Telecopie},
    {"MODEM", 'C', 21, kV5Modem},
    {"MINITEL", 'C', 21, kV5Minitel},
    {"REFERENCE1", 'C', 24, kV5Reference1},
    {"REFERENCE2", 'C', 24, kV5Reference2},
    {"REFERENCE3", 'C', 24, kV5Reference3},
    {"REFERENCE4", 'C', 24, kV5Reference4},
    {"REFERENCE5", 'C', 24, kV5Reference5},
    {"REFERENCE6", 'C', 24, kV5Reference6},
    {"NOTES", 'C', 64, kV5Notes},
}};

// A record with neither a name nor a company: for version 3 its contact
// (CORRESPOND) and its company (NOM1). Blanks are no name.
[[nodiscard]] inline bool IsWithoutName(const Phonebook5Values& values) {
  return TrimBlanks(values[kV5Nom]).empty() && TrimBlanks(values[kV5Societe1]).empty();
}
[[nodiscard]] inline bool IsWithoutName(const Phonebook3Values& values) {
  return TrimBlanks(values[kV3Correspond]).empty() && TrimBlanks(values[kV3Nom1]).empty();
}

// A phonebook's text in its own bytes, up to its first byte 0 as its reader
// ends it.
[[nodiscard]] inline std::string_view UpToNul(std::string_view bytes) {
  return bytes.substr(0, bytes.find('\0'));
}
// The same tests for a phonebook's own bytes: blanks are the same byte in
// every page.
[[nodiscard]] inline bool IsWithoutName(const Phonebook5Bytes& bytes) {
  return TrimBlanks(UpToNul(bytes[kV5Nom])).empty() &&
         TrimBlanks(UpToNul(bytes[kV5Societe1])).empty();
}
[[nodiscard]] inline bool IsWithoutName(const Phonebook3Bytes& bytes) {
  return TrimBlanks(UpToNul(bytes[kV3Correspond])).empty() &&
         TrimBlanks(UpToNul(bytes[kV3Nom1])).empty();
}

}  // namespace morvil
