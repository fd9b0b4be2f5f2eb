// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "components/profile/ini_file.h"
#include "formats/files/runtime_error.h"
#include "formats/phonebook/phonebook_layout.h"
#include "formats/text/ansi_text.h"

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
  // The highest dBase field number an entry can name (one byte in the
  // settings file); files may have more fields, those past it are not
  // assignable.
  static constexpr int kHighestFieldNumber = 255;

  // The 22 captions in item order, as Windows-1252 bytes ("Qualit\xE9", ...).
  // They are also the entry names of the settings file.
  [[nodiscard]] static const std::array<AnsiView, kUsedEntries>& Captions();
  // The item whose caption is exactly `caption` (Windows-1252), or -1.
  [[nodiscard]] static int FindCaption(AnsiView caption);

  [[nodiscard]] std::uint8_t Entry(int item) const { return entries_.at(item); }
  void SetEntry(int item, std::uint8_t fieldNumber) { entries_.at(item) = fieldNumber; }

  // What a load found besides the numbers.
  struct LoadNotes {
    ini::FileState file = ini::FileState::kMissing;
    // One line per entry whose text is no number (UTF-8, naming the file and
    // the entry); such an entry keeps the reading of TProfile::Value.
    std::vector<std::string> warnings;
  };

  // Reads the 22 entries from the file and section of `ini` (placed by
  // SetUpProfile) with one read of the file. An entry that is a number below
  // 0 or above 255, or beyond 32 bits, throws the range error naming the
  // entry (and, as its file(), the settings file); the entries before it are
  // loaded, that one and the later ones are 0.
  LoadNotes Load(const TProfile& ini);
  // Writes all 22 entries, those at 0 included, with one rewrite of the file
  // (none when it holds them already). Nothing when the file now holds them;
  // otherwise the error, naming the file (file()). Hold an ini::ProfileLock around the
  // load and the save when another program may change the file meanwhile.
  [[nodiscard]] std::optional<RuntimeError> Save(const TProfile& ini) const;

  // Throws the range error, naming the entry, when an item names a number
  // above kHighestFieldNumber.
  void CheckFieldNumbers() const;

  // What a source's fields are to its user: a dBase file's fields, a CSV
  // table's columns.
  enum class SourceFields { kDbaseFields, kCsvColumns };
  enum class OutputFields { kPhonebook, kVcard, kCsv };

  // Refuses (before anything is asked or written) an assignment that takes
  // nothing from a source of `sourceFieldCount` fields: every item at 0 or
  // beyond the source's last field, or a source without fields. Such a
  // transfer would only make empty records. `kind` words the refusal.
  void RefuseIfNothingAssigned(int sourceFieldCount, SourceFields kind) const;
  // One line per item whose number lies beyond the source's last field: that
  // field of the output stays empty. UTF-8, naming the entry, the source's
  // fields as its user knows them (a dBase file's fields, a CSV table's
  // columns) and what stays empty in the output's own words.
  [[nodiscard]] std::vector<std::string> AbsentFieldWarnings(
      int sourceFieldCount, SourceFields kind = SourceFields::kDbaseFields,
      OutputFields output = OutputFields::kPhonebook) const;

 private:
  std::array<std::uint8_t, kCapacity> entries_{};
};

// "morvil.ini" in the current directory: where the settings live. Absolute
// when the directory's path can be had; otherwise (a directory removed
// meanwhile, a path too long) "./morvil.ini", which still names the file of
// that directory and never a bare name looked for elsewhere.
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

// The dBase field number that feeds each value of FillRecord, in its order.
[[nodiscard]] inline std::array<std::uint8_t, kPhonebook5ValueCount> FieldsByValue(
    const FieldMap& fieldMap) {
  std::array<std::uint8_t, kPhonebook5ValueCount> fieldOf{};
  for (std::size_t v = 0; v < kPhonebook5ValueCount; ++v) {
    fieldOf[v] = fieldMap.Entry(kFillRecordItem[v]);
  }
  return fieldOf;
}

}  // namespace morvil
