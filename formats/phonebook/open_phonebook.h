// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#pragma once

#include <array>
#include <filesystem>
#include <memory>

#include "formats/files/file_system.h"
#include "formats/phonebook/phonebook.h"
#include "formats/phonebook/phonebook_layout.h"
#include "formats/text/codepage.h"

namespace morvil {

// A phonebook source, open as the version its header says; neither when the
// header is of no phonebook.
struct OpenedPhonebook {
  std::unique_ptr<Phonebook3File> v3;
  std::unique_ptr<Phonebook5File> v5;

  [[nodiscard]] bool Recognised() const noexcept { return v3 != nullptr || v5 != nullptr; }
};

// The version a phonebook header says (kPhonebookVersion3 or
// kPhonebookVersion5), or 0 when the bytes are of no phonebook: the one test
// of what a file is, for the readers and for whoever must tell a phonebook
// from another source before opening it as one.
[[nodiscard]] char PhonebookVersionOf(
    const std::array<unsigned char, kPhonebookHeaderSize>& header) noexcept;

// Opens `source` once and reads its header once, whichever version it is:
// every reader of a phonebook starts here. Throws RuntimeError naming the
// file when it cannot be read or is shorter than a header.
[[nodiscard]] OpenedPhonebook OpenPhonebook(const std::filesystem::path& source, OemCodePage page,
                                            fileio::FileSystem& fileSystem);

}  // namespace morvil
