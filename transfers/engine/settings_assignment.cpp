// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#include "transfers/engine/settings_assignment.h"

#include <sys/stat.h>

#include <cerrno>
#include <utility>

#include "components/profile/profile.h"
#include "components/profile/profile_lock.h"
#include "formats/files/output_names.h"
#include "language/translate.h"

namespace morvil {

namespace {

// A file that is there but is no settings file (random bytes, a dBase file,
// a directory) reads as all 0 and is never written: say so rather than go
// on as if nothing were assigned.
RuntimeError ForeignSettingsError(const std::filesystem::path& settings) {
  return RuntimeError(kRefused,
                      Fill(Tr("le fichier de paramètres %1 n'est pas un fichier d'initialisation"),
                           {DisplayPath(settings)}));
}

// The named file's absence, told as the system tells it; nothing when it is
// there.
std::optional<RuntimeError> Missing(const std::filesystem::path& settings,
                                    fileio::FileSystem& fileSystem) {
  struct stat st {};
  if (fileSystem.Stat(settings.c_str(), &st) == 0) return std::nullopt;
  // A directory of the path that is a file is as absent as a missing one.
  const int err = errno == ENOTDIR ? ENOENT : errno;
  return RuntimeErrorFromErrno(err).AboutFile(DisplayPath(settings));
}

// Whether the file is there but no settings file; an error that kept it
// from being read whole goes to `out.error`.
bool ReadForeign(const TProfile& ini, SettingsAssignment& out) {
  try {
    FieldMap::LoadNotes notes = out.fields.Load(ini);
    out.warnings = std::move(notes.warnings);
    out.file = notes.file;
    return notes.file == ini::FileState::kForeign;
  } catch (const RuntimeError& error) {
    out.error = error;
  }
  return false;
}

// The same, a foreign file told as the error.
void Read(const TProfile& ini, SettingsAssignment& out) {
  if (ReadForeign(ini, out)) out.error = ForeignSettingsError(ini.FileName());
}

}  // namespace

SettingsAssignment ReadSettingsAssignment(const std::filesystem::path& settings,
                                          MissingSettings missing, fileio::FileSystem& fileSystem) {
  SettingsAssignment out;
  if (missing == MissingSettings::kRefused) {
    out.error = Missing(settings, fileSystem);
    if (out.error) return out;
  }
  TProfile ini(fileSystem);
  SetUpProfile(ini, settings);
  Read(ini, out);
  return out;
}

AssignmentSaving SetAssignmentEntries(const std::filesystem::path& settings,
                                      const std::vector<AssignmentEntry>& entries,
                                      fileio::FileSystem& fileSystem) {
  TProfile ini(fileSystem);
  SetUpProfile(ini, settings);
  const ini::ProfileLock lock(ini.FileName());
  SettingsAssignment held;
  Read(ini, held);
  AssignmentSaving saving;
  saving.warnings = std::move(held.warnings);
  if (held.error) {
    saving.notRead = std::move(held.error);
    return saving;
  }
  for (const AssignmentEntry& entry : entries) held.fields.SetEntry(entry.item, entry.field);
  saving.notWritten = held.fields.Save(ini);
  return saving;
}

AssignmentSaving ReplaceAssignment(const std::filesystem::path& settings, const FieldMap& fields,
                                   fileio::FileSystem& fileSystem) {
  TProfile ini(fileSystem);
  SetUpProfile(ini, settings);
  const ini::ProfileLock lock(ini.FileName());
  AssignmentSaving saving;
  SettingsAssignment held;
  // An entry out of range, or a failed read, is no reason to stop: every
  // entry is written below.
  if (ReadForeign(ini, held)) {
    saving.notRead = ForeignSettingsError(ini.FileName());
    return saving;
  }
  saving.notWritten = fields.Save(ini);
  return saving;
}

}  // namespace morvil
