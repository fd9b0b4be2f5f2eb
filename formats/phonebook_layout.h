#pragma once

#include <cstddef>

namespace morvil {

inline constexpr std::size_t kPhonebookHeaderSize = 768;
inline constexpr std::size_t kPhonebookRecordSize = 768;

// Indexes of the texts of a version 3 record, in the order of ReadRecord.
enum Phonebook3Value : std::size_t {
  kV3Nom1,
  kV3Nom2,
  kV3Adresse1,
  kV3Adresse2,
  kV3Postal,
  kV3Ville,
  kV3Pays,
  kV3Correspond,
  kV3Reference,
  kV3Telephone1,
  kV3Telephone2,
  kV3Telecopie,
  kV3Modem,
  kPhonebook3ValueCount
};

// Indexes of the texts of a version 5 record, in the order of ReadRecord and FillRecord.
enum Phonebook5Value : std::size_t {
  kV5Societe1,
  kV5Societe2,
  kV5Adresse1,
  kV5Adresse2,
  kV5Postal,
  kV5Ville,
  kV5Pays,
  kV5Qualite,
  kV5Prenom,
  kV5Nom,
  kV5Reference1,
  kV5Reference2,
  kV5Reference3,
  kV5Reference4,
  kV5Reference5,
  kV5Reference6,
  kV5Telephone1,
  kV5Telephone2,
  kV5Minitel,
  kV5Telecopie,
  kV5Modem,
  kV5Notes,
  kPhonebook5ValueCount
};

}  // namespace morvil
