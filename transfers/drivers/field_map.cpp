#include "transfers/drivers/field_map.h"

#include <system_error>

#include "components/profile/profile.h"
#include "formats/runtime_error.h"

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

constexpr char kSection[] = "champs annuaire";
constexpr char kSettingsFileName[] = "morvil.ini";

}  // namespace

const std::array<AnsiView, FieldMap::kUsedEntries>& FieldMap::Captions() { return kCaptions; }

int FieldMap::FindCaption(AnsiView caption) {
  for (int i = 0; i < kUsedEntries; ++i) {
    if (kCaptions[i] == caption) return i;
  }
  return -1;
}

void FieldMap::Load(TProfile& ini) {
  // A failed load leaves the entries from the bad one on at 0, whatever the
  // map held before.
  entries_.fill(0);
  for (int i = 0; i < kUsedEntries; ++i) {
    ini.SetEntry(kCaptions[i]);
    const std::int32_t value = ini.Value();
    if (value < 0 || value > 255) ThrowRangeError();
    entries_[i] = static_cast<std::uint8_t>(value);
  }
}

void FieldMap::Save(TProfile& ini) const {
  for (int i = 0; i < kUsedEntries; ++i) {
    ini.SetEntry(kCaptions[i]);
    ini.SetValue(entries_[i]);
  }
}

void FieldMap::CheckFieldNumbers() const {
  for (int i = 0; i < kUsedEntries; ++i) {
    if (entries_[i] > kHighestFieldNumber) ThrowRangeError();
  }
}

std::filesystem::path SettingsFileInCurrentDirectory() {
  std::error_code ec;
  std::filesystem::path directory = std::filesystem::current_path(ec);
  if (ec) ThrowFromErrno(ec.value());
  return directory / kSettingsFileName;
}

void SetUpProfile(TProfile& ini, const std::filesystem::path& settingsFile) {
  ini.SetDefaultText("0");
  ini.SetFileName(settingsFile.string());
  ini.SetSection(kSection);
}

}  // namespace morvil
