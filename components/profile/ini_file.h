// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "formats/files/file_system.h"
#include "formats/files/runtime_error.h"
#include "formats/text/ansi_text.h"

namespace morvil::ini {

// The longest text an entry gives back: what fits in a 256-byte buffer with
// its NUL, as Windows programs expect.
inline constexpr std::size_t kMaxProfileText = 255;

// Where an initialisation file named `fileName` lives. A name with a directory
// part (absolute, or relative such as "./x.ini") is used as it is; a bare name
// such as "WIN.INI" is looked for in the user's configuration directory,
// $XDG_CONFIG_HOME/morvil/ or else ~/.config/morvil/.
[[nodiscard]] std::filesystem::path ResolveProfilePath(const std::string& fileName);

// True when `fileName` names something that is there but is no initialisation
// file: a directory, a device, a file too large or that cannot be read, or one
// holding a NUL byte (a dBase file named by mistake, a UTF-16 file). Such a
// file is never written; a missing file is not foreign.
[[nodiscard]] bool IsForeignFile(const std::string& fileName,
                                 fileio::FileSystem& fileSystem) noexcept;

// Both functions take the file name as a profile names it and resolve it as
// above, so that they stand where Windows' functions of these names stood.

// The text of `entry` in `section` of the file, blanks around it removed and
// cut to kMaxProfileText bytes; `defaultText` when the file, the section or
// the entry is missing or the file cannot be read. Section and entry names
// match whatever their case (Windows-1252 letters). All texts are
// Windows-1252; a file saved as UTF-8 is converted on the way in.
[[nodiscard]] AnsiString GetPrivateProfileString(AnsiView section, AnsiView entry,
                                                 AnsiView defaultText, const std::string& fileName,
                                                 fileio::FileSystem& fileSystem) noexcept;

// Stores `entry`=`text` in `section`, creating the file (and the
// configuration directory for a bare name), the section and the entry as needed and keeping every
// other line exactly as it was. The file is replaced whole (temporary file, then rename), so a
// failure leaves it as it was; the result says whether the text is now in the file. A name or text
// that would break the file's lines (line breaks, "=" in an entry name, "]" in
// a section name) is refused, and so are a foreign file (IsForeignFile) and a
// change that would make a Windows-1252 file read as UTF-8.
[[nodiscard]] bool WritePrivateProfileString(AnsiView section, AnsiView entry, AnsiView text,
                                             const std::string& fileName,
                                             fileio::FileSystem& fileSystem) noexcept;

// Several entries of one section at once, for a caller that reads or writes
// them together: one read of the file, or one read and one rewrite, so that
// the entries come from one state of the file and go into it together.

enum class FileState {
  kMissing,  // no such file: every entry reads as the default
  kLoaded,
  kForeign,  // there, but no initialisation file (IsForeignFile): read as missing
};

struct EntriesRead {
  FileState file = FileState::kMissing;
  // One text per entry asked for, as GetPrivateProfileString gives it.
  std::vector<AnsiString> texts;
};

// Throws std::bad_alloc, and RuntimeError naming the file when it is there and
// a failed system call kept it from being read (not a foreign file then).
[[nodiscard]] EntriesRead GetPrivateProfileEntries(AnsiView section,
                                                   const std::vector<AnsiView>& entries,
                                                   AnsiView defaultText,
                                                   const std::string& fileName,
                                                   fileio::FileSystem& fileSystem);

// Stores every (entry, text) pair as WritePrivateProfileString would, with a
// single rewrite of the file, or none when every text is there already.
// Nothing when every text is now in the file; otherwise why not, the file
// left as it was: a file error, "Accès au fichier refusé" for a read-only
// file (no write permission bit, whoever runs the program, or access()
// refused), or a refusal (foreign file, a name or text that would break the
// lines). Several programs changing one file should hold a ProfileLock
// around their read and this write. Throws only std::bad_alloc.
[[nodiscard]] std::optional<RuntimeError> WritePrivateProfileEntries(
    AnsiView section, const std::vector<std::pair<AnsiView, AnsiView>>& entries,
    const std::string& fileName, fileio::FileSystem& fileSystem);

}  // namespace morvil::ini
