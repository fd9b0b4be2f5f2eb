// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#include "transfers/drivers/field_map.h"

#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "components/profile/profile.h"
#include "formats/files/output_names.h"
#include "formats/files/runtime_error.h"
#include "formats/text/codepage.h"
#include "language/translate.h"
#include "transfers/drivers/messages.h"

namespace morvil {

namespace {

// Windows-1252 bytes: 0xE9 is "é". Split literals keep a hex escape from
// swallowing the letter after it ("\xE9" "f").
const std::array<AnsiView, FieldMap::kUsedEntries> kCaptions = {
    "Qualit\xE9",
    "Pr\xE9nom",
    "Nom",
    "Soci\xE9t\xE9 1",
    "Soci\xE9t\xE9 2",
    "Adresse 1",
    "Adresse 2",
    "Code postal",
    "Ville",
    "Pays",
    "T\xE9l\xE9phone 1",
    "T\xE9l\xE9phone 2",
    "Num\xE9ro Fax",
    "Num\xE9ro Modem",
    "Num\xE9ro Minitel",
    "R\xE9"
    "f\xE9rence 1",
    "R\xE9"
    "f\xE9rence 2",
    "R\xE9"
    "f\xE9rence 3",
    "R\xE9"
    "f\xE9rence 4",
    "R\xE9"
    "f\xE9rence 5",
    "R\xE9"
    "f\xE9rence 6",
    "Notes",
};

// SetUpProfile selects this section, and the settings path always ends in the file name below.
// Changing either one cuts the program off from the assignments already saved in users' files.
constexpr char kSection[] = "champs annuaire";
constexpr char kSettingsFileName[] = "morvil.ini";

// The key as the settings file spells it, in every language.
std::string EntryName(int item) { return Fill(Tr("entrée « %1 »"), {AnsiToUtf8(kCaptions[item])}); }

// Builds the error without throwing it, so that Load can attach the settings file's name first,
// while CheckFieldNumbers, which has no file at hand, throws it as it is. `value` is free text:
// Load passes the entry's own text, CheckFieldNumbers a phrase.
RuntimeError RangeErrorAt(int item, const std::string& value) {
  return RuntimeError(kRangeCheck, Fill(Tr("%1 (%2 : %3)"),
                                        {RuntimeErrorText(kRangeCheck), EntryName(item), value}));
}

}  // namespace

const std::array<AnsiView, FieldMap::kUsedEntries>& FieldMap::Captions() { return kCaptions; }

// Compares the bytes as they stand, so case and accents count: "Pr\xE9nom" gives 1, while "prenom"
// gives -1. FindFieldCaption is the tolerant search for what people type.
int FieldMap::FindCaption(AnsiView caption) {
  for (int i = 0; i < kUsedEntries; ++i) {
    if (kCaptions[i] == caption) return i;
  }
  return -1;
}

FieldMap::LoadNotes FieldMap::Load(const TProfile& ini) {
  // A failed load leaves the entries from the bad one on at 0, whatever the
  // map held before.
  entries_.fill(0);
  // The names go out in item order, and the loop below relies on getting the texts back in that
  // order: texts[i] belongs to item i.
  const std::vector<AnsiView> names(kCaptions.begin(), kCaptions.end());
  const ini::EntriesRead read = ini::GetPrivateProfileEntries(
      ini.Section(), names, ini.DefaultText(), ini.FileName(), ini.fileSystem());
  LoadNotes notes;
  notes.file = read.file;
  for (int i = 0; i < kUsedEntries; ++i) {
    const AnsiString& text = read.texts[static_cast<std::size_t>(i)];
    std::int32_t value = 0;
    // The text is classified before it is converted, because the result of ToInteger is
    // dereferenced without a test; only the integer case may do that.
    switch (profile_text::ClassifyInteger(text)) {
      case profile_text::IntegerKind::kInteger:
        value = *profile_text::ToInteger(text);
        break;
      // Such a number has no 32-bit value that the 0 to 255 check below could test, so it is
      // refused here with its text as written in the file.
      case profile_text::IntegerKind::kOutOfRange:
        throw RangeErrorAt(i, AnsiToUtf8(text)).AboutFile(DisplayPath(ini.FileName()));
      case profile_text::IntegerKind::kNumberThenMore:
      case profile_text::IntegerKind::kOther:
        // Read as TProfile::Value reads it; a hand-edited entry is told how.
        value = profile_text::IsTrue(text) ? 1 : 0;
        // An empty entry gets its value in the same way but without a warning, since there is no
        // text to quote.
        if (!text.empty()) {
          notes.warnings.push_back(Fill(Tr("%1 : %2 : « %3 » n'est pas un nombre, lu comme %4"),
                                        {DisplayPath(ini.FileName()), EntryName(i),
                                         AnsiToUtf8(text), std::to_string(value)}));
        }
        break;
    }
    // This must come before the narrowing to one byte: 256 would turn into 0, which means no
    // field, and -1 into 255, a valid field number.
    if (value < 0 || value > 255) {
      throw RangeErrorAt(i, AnsiToUtf8(text)).AboutFile(DisplayPath(ini.FileName()));
    }
    entries_[i] = static_cast<std::uint8_t>(value);
  }
  return notes;
}

std::optional<RuntimeError> FieldMap::Save(const TProfile& ini) const {
  std::vector<std::string> texts;
  std::vector<std::pair<AnsiView, AnsiView>> entries;
  texts.reserve(kUsedEntries);
  // All the texts are made before the next loop takes views of them. The views point into these
  // strings, so adding a string that makes the vector grow, or changing one, would leave them
  // dangling. Both vectors have to live until the write below is done.
  for (int i = 0; i < kUsedEntries; ++i) texts.push_back(std::to_string(entries_[i]));
  for (int i = 0; i < kUsedEntries; ++i) entries.emplace_back(kCaptions[i], texts[i]);
  std::optional<RuntimeError> failed =
      ini::WritePrivateProfileEntries(ini.Section(), entries, ini.FileName(), ini.fileSystem());
  // The failure is returned and not thrown, unlike in Load; the file's name is added here so that
  // the caller need not know it to report the error.
  if (failed) failed->AboutFile(DisplayPath(ini.FileName()));
  return failed;
}

void FieldMap::CheckFieldNumbers() const {
  for (int i = 0; i < kUsedEntries; ++i) {
    if (entries_[i] > kHighestFieldNumber) {
      throw RangeErrorAt(i,
                         Fill(Tr("champ %1, au plus %2"),
                              {std::to_string(entries_[i]), std::to_string(kHighestFieldNumber)}));
    }
  }
}

// One usable entry is enough to return. With a source of 5 fields, entries 0 and 7 do not count,
// but a 3 does. With a count of 0 no entry can pass both tests, so a source without fields is
// refused too.
void FieldMap::RefuseIfNothingAssigned(int sourceFieldCount, SourceFields kind) const {
  for (int i = 0; i < kUsedEntries; ++i) {
    if (entries_[i] != 0 && entries_[i] <= sourceFieldCount) return;
  }
  ThrowRefusal(
      Tr(kind == SourceFields::kCsvColumns ? kNoColumnAssignedMessage : kNoAssignmentMessage));
}

namespace {

// Whole sentences, so that each language words them as it must.
std::string AbsentFieldText(FieldMap::SourceFields kind, FieldMap::OutputFields output) {
  const bool columns = kind == FieldMap::SourceFields::kCsvColumns;
  // In each sentence %1 is the entry, %2 the number it asks for and %3 the number of fields the
  // source has. AbsentFieldWarnings fills them in that order, so a new sentence must keep the same
  // meanings.
  switch (output) {
    case FieldMap::OutputFields::kVcard:
      return columns ? Tr("%1 : le fichier CSV n'a pas de colonne %2, il en a %3 ; ce champ "
                          "des cartes vCard restera vide")
                     : Tr("%1 : le fichier dBase n'a pas de champ %2, il en a %3 ; ce champ "
                          "des cartes vCard restera vide");
    case FieldMap::OutputFields::kCsv:
      return columns ? Tr("%1 : le fichier CSV n'a pas de colonne %2, il en a %3 ; cette "
                          "colonne du tableau CSV restera vide")
                     : Tr("%1 : le fichier dBase n'a pas de champ %2, il en a %3 ; cette "
                          "colonne du tableau CSV restera vide");
    // The phonebook case leaves the switch for the return at the end, which also gives the
    // function a result on every path.
    case FieldMap::OutputFields::kPhonebook:
      break;
  }
  return columns ? Tr("%1 : le fichier CSV n'a pas de colonne %2, il en a %3 ; ce champ "
                      "de l'annuaire restera vide")
                 : Tr("%1 : le fichier dBase n'a pas de champ %2, il en a %3 ; ce champ "
                      "de l'annuaire restera vide");
}

}  // namespace

std::vector<std::string> FieldMap::AbsentFieldWarnings(int sourceFieldCount, SourceFields kind,
                                                       OutputFields output) const {
  std::vector<std::string> warnings;
  for (int i = 0; i < kUsedEntries; ++i) {
    const int field = entries_[i];
    // An entry at 0 is dropped by the first test, as the count is never below it. For a source of
    // 5 fields, 0, 3 and 5 give no line, and 7 gives one that quotes 7 and 5.
    if (field <= sourceFieldCount || field > kHighestFieldNumber) continue;
    const std::string text = AbsentFieldText(kind, output);
    warnings.push_back(
        Fill(text, {EntryName(i), std::to_string(field), std::to_string(sourceFieldCount)}));
  }
  return warnings;
}

std::filesystem::path SettingsFileInCurrentDirectory() {
  // With an error code, current_path reports a failure through `ec` and does not throw, which is
  // what lets the fallback below be reached.
  std::error_code ec;
  const std::filesystem::path directory = std::filesystem::current_path(ec);
  if (ec || directory.empty()) return std::filesystem::path(".") / kSettingsFileName;
  return directory / kSettingsFileName;
}

// Call this before Load or Save, which take the section, the file and the default from `ini`. The
// default "0" is itself a number, so a missing entry loads as no field and causes no warning.
void SetUpProfile(TProfile& ini, const std::filesystem::path& settingsFile) {
  ini.SetDefaultText("0");
  ini.SetFileName(settingsFile.string());
  ini.SetSection(kSection);
}

}  // namespace morvil
