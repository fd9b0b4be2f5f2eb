#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

#include "formats/ansi_text.h"
#include "formats/file_system.h"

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
[[nodiscard]] bool IsForeignFile(const std::string& fileName) noexcept;

// Both functions take the file name as a profile names it and resolve it as
// above, so that they stand where Windows' functions of these names stood.

// The text of `entry` in `section` of the file, blanks around it removed and
// cut to kMaxProfileText bytes; `defaultText` when the file, the section or
// the entry is missing or the file cannot be read. Section and entry names
// match whatever their case (Windows-1252 letters). All texts are
// Windows-1252; a file saved as UTF-8 is converted on the way in.
[[nodiscard]] AnsiString GetPrivateProfileString(AnsiView section, AnsiView entry,
                                                 AnsiView defaultText,
                                                 const std::string& fileName) noexcept;

// Stores `entry`=`text` in `section`, creating the file (and the
// configuration directory for a bare name), the section and the entry as needed and keeping every
// other line exactly as it was. The file is replaced whole (temporary file, then rename), so a
// failure leaves it as it was; the result says whether the text is now in the file. A name or text
// that would break the file's lines (line breaks, "=" in an entry name, "]" in
// a section name) is refused, and so are a foreign file (IsForeignFile) and a
// change that would make a Windows-1252 file read as UTF-8.
[[nodiscard]] bool WritePrivateProfileString(
    AnsiView section, AnsiView entry, AnsiView text, const std::string& fileName,
    fileio::FileSystem& fileSystem = fileio::SystemFileSystem()) noexcept;

}  // namespace morvil::ini
