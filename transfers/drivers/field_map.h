#pragma once

#include <array>
#include <cstdint>
#include <filesystem>

#include "formats/ansi_text.h"
#include "formats/phonebook_layout.h"

namespace morvil {

class TProfile;

// Which dBase field feeds each phonebook field of the dBase-to-phonebook
// transfer: entry i belongs to item i of the field list (Captions()), and holds
// the number of a dBase field (1 for the first) or 0 for none.
class FieldMap {
 public:
  // Room for one entry per possible dBase field number; only the first
  // kUsedEntries are items.
  static constexpr int kCapacity = 129;
  static constexpr int kUsedEntries = 22;
  // The highest dBase field number a file can have.
  static constexpr int kHighestFieldNumber = 128;

  // The 22 captions in item order, as Windows-1252 bytes ("Qualit\xE9", ...).
  // They are also the entry names of the settings file.
  [[nodiscard]] static const std::array<AnsiView, kUsedEntries>& Captions();
  // The item whose caption is exactly `caption` (Windows-1252), or -1.
  [[nodiscard]] static int FindCaption(AnsiView caption);

  [[nodiscard]] std::uint8_t Entry(int item) const { return entries_.at(item); }
  void SetEntry(int item, std::uint8_t fieldNumber) { entries_.at(item) = fieldNumber; }

  // Reads the 22 entries from `ini` (already placed: see SetUpProfile), in
  // item order. An entry below 0 or above 255 throws the range error; the
  // entries before it are loaded, that one and the later ones are 0.
  void Load(TProfile& ini);
  // Writes all 22 entries, those at 0 included.
  void Save(TProfile& ini) const;

  // Throws the range error when an item names a number above 128: the
  // settings file allows up to 255, a dBase file has no such field.
  void CheckFieldNumbers() const;

 private:
  std::array<std::uint8_t, kCapacity> entries_{};
};

// "morvil.ini" in the current directory: where the settings live.
[[nodiscard]] std::filesystem::path SettingsFileInCurrentDirectory();

// Points `ini` at the field assignment's section of `settingsFile`, with "0"
// for entries that are missing.
void SetUpProfile(TProfile& ini, const std::filesystem::path& settingsFile);

// For each value of Phonebook5File::FillRecord (Phonebook5Value order), the
// item of the field map that feeds it.
inline constexpr std::array<int, kPhonebook5ValueCount> kFillRecordItem = {
    3,   // SOCIETE1   "Société 1"
    4,   // SOCIETE2   "Société 2"
    5,   // ADRESSE1   "Adresse 1"
    6,   // ADRESSE2   "Adresse 2"
    7,   // POSTAL     "Code postal"
    8,   // VILLE      "Ville"
    9,   // PAYS       "Pays"
    0,   // QUALITE    "Qualité"
    1,   // PRENOM     "Prénom"
    2,   // NOM        "Nom"
    15,  // REFERENCE1 "Référence 1"
    16,  // REFERENCE2
    17,  // REFERENCE3
    18,  // REFERENCE4
    19,  // REFERENCE5
    20,  // REFERENCE6 "Référence 6"
    10,  // TELEPHONE1 "Téléphone 1"
    11,  // TELEPHONE2 "Téléphone 2"
    14,  // MINITEL    "Numéro Minitel"
    12,  // TELECOPIE  "Numéro Fax"
    13,  // MODEM      "Numéro Modem"
    21,  // NOTES      "Notes"
};

}  // namespace morvil
