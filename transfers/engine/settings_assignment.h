// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "components/profile/ini_file.h"
#include "formats/files/file_system.h"
#include "formats/files/runtime_error.h"
#include "transfers/drivers/field_map.h"

namespace morvil {

// What a settings file that is not there is.
enum class MissingSettings {
  // An assignment of nothing: morvil.ini of the current directory, or the
  // file `map` is about to make.
  kAssignsNothing,
  // An error: a file the user named for a transfer must be there.
  kRefused,
};

// The field assignment one read of a settings file gave.
struct SettingsAssignment {
  // The entries read; after an error, those before it, the rest at 0.
  FieldMap fields;
  // One line per entry that is no number, read as TProfile::Value reads it.
  std::vector<std::string> warnings;
  // What the read found there (a file too foreign to read is kForeign, and
  // its error says so).
  ini::FileState file = ini::FileState::kMissing;
  // Why the file could not be read whole: an entry out of range, a failed
  // read, a named file that is not there, or a file that is no settings file
  // (read as all 0, and never written). A batch run must not transfer with an
  // assignment it could only half read.
  std::optional<RuntimeError> error;
};

// Reads the assignment of `settings` once. Throws only std::bad_alloc.
[[nodiscard]] SettingsAssignment ReadSettingsAssignment(const std::filesystem::path& settings,
                                                        MissingSettings missing,
                                                        fileio::FileSystem& fileSystem);

// One entry to set: the item (FieldMap's numbering) and the field number.
struct AssignmentEntry {
  int item = 0;
  std::uint8_t field = 0;
};

// What a change of the settings file came to; nothing written unless both
// errors are empty.
struct AssignmentSaving {
  // The read before the change: entries that are no number.
  std::vector<std::string> warnings;
  // The file could not be read whole: writing would put 0 in the entries it
  // could not read, so it is left for the user to mend.
  std::optional<RuntimeError> notRead;
  // The write failed; the file is as it was.
  std::optional<RuntimeError> notWritten;
};

// Sets `entries` over what `settings` holds and saves all 22 entries: one
// read, every change, one write, under the lock of the settings directory, so
// that two runs at once give the one assignment or the other and the union of
// their changes, never a mixture written entry by entry.
[[nodiscard]] AssignmentSaving SetAssignmentEntries(const std::filesystem::path& settings,
                                                    const std::vector<AssignmentEntry>& entries,
                                                    fileio::FileSystem& fileSystem);

// Saves `fields` as the whole assignment, whatever the file held (an entry
// out of range included), under the same lock; a file that is no settings
// file is refused (notRead) and never written.
[[nodiscard]] AssignmentSaving ReplaceAssignment(const std::filesystem::path& settings,
                                                 const FieldMap& fields,
                                                 fileio::FileSystem& fileSystem);

}  // namespace morvil
