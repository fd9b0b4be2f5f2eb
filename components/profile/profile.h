// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "formats/files/file_system.h"
#include "formats/text/ansi_text.h"

namespace morvil {

// One entry of one section of an initialisation file, read and written as
// text, boolean or integer. Every read and write goes to the file at once;
// the only memory is the text last read or written (LastText), so that
// assigning the text the entry already holds writes nothing. No operation
// throws: a missing file, section or entry reads as DefaultText, and a failed
// write is silent and is tried again at the next assignment.
//
// Section, Entry, DefaultText and Text are Windows-1252 bytes of at most 255
// characters (longer ones are cut). FileName is a native path, never cut; a
// bare name is looked for in the user's configuration directory.
class TProfile {
 public:
  // Every read and write of the file goes through `fileSystem`.
  explicit TProfile(fileio::FileSystem& fileSystem) noexcept : fileSystem_(&fileSystem) {}

  [[nodiscard]] const AnsiString& DefaultText() const noexcept { return defaultText_; }
  void SetDefaultText(AnsiView text);

  [[nodiscard]] const AnsiString& Entry() const noexcept { return entry_; }
  void SetEntry(AnsiView entry);

  [[nodiscard]] const std::string& FileName() const noexcept { return fileName_; }
  void SetFileName(std::string fileName);

  [[nodiscard]] const AnsiString& Section() const noexcept { return section_; }
  void SetSection(AnsiView section);

  // The entry read as a boolean: "TRUE" or "YES" in any case of a-z, or "1".
  [[nodiscard]] bool State();
  // Writes "True" or "False".
  void SetState(bool state);

  [[nodiscard]] AnsiString Text();
  void SetText(AnsiView text);

  // The entry read as a 32-bit integer, or by the State rule (1 or 0) when it
  // is not one.
  [[nodiscard]] std::int32_t Value();
  // Writes the decimal text.
  void SetValue(std::int32_t value);

  void SetFileSystem(fileio::FileSystem& fileSystem) noexcept { fileSystem_ = &fileSystem; }
  [[nodiscard]] fileio::FileSystem& fileSystem() const noexcept { return *fileSystem_; }

 private:
  [[nodiscard]] bool Addressed() const noexcept;

  AnsiString defaultText_;
  AnsiString entry_;
  std::string fileName_ = "WIN.INI";
  AnsiString section_;
  AnsiString lastText_;
  fileio::FileSystem* fileSystem_;
};

// The conversions behind State and Value, on their own.
namespace profile_text {
// "12", " -7", "+3", "$1F", "-$1F"; nothing else around it; 32-bit range.
[[nodiscard]] std::optional<std::int32_t> ToInteger(AnsiView text) noexcept;

// What a text is, for a reader that must tell the user more than Value does:
// Value reads every kind but kInteger by the State rule.
enum class IntegerKind {
  kInteger,         // ToInteger gives it
  kOutOfRange,      // a number in every character, beyond 32 bits
  kNumberThenMore,  // a number followed by something else ("3abc", "12 ")
  kOther,           // no number at its start (the empty text included)
};
[[nodiscard]] IntegerKind ClassifyInteger(AnsiView text) noexcept;
[[nodiscard]] bool IsTrue(AnsiView text) noexcept;
}  // namespace profile_text

}  // namespace morvil
