// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#pragma once

#include <filesystem>
#include <memory>

#include "formats/files/file_system.h"
#include "formats/phonebook/phonebook.h"
#include "formats/text/codepage.h"

namespace morvil {

// A phonebook source, open as the version its header says; neither when the
// header is of no phonebook.
struct OpenedPhonebook {
  std::unique_ptr<Phonebook3File> v3;
  std::unique_ptr<Phonebook5File> v5;

  [[nodiscard]] bool Recognised() const noexcept { return v3 != nullptr || v5 != nullptr; }
};

// Opens `source` once and reads its header once, whichever version it is:
// every reader of a phonebook starts here. Throws RuntimeError naming the
// file when it cannot be read or is shorter than a header.
[[nodiscard]] OpenedPhonebook OpenPhonebook(const std::filesystem::path& source, OemCodePage page,
                                            fileio::FileSystem& fileSystem);

}  // namespace morvil
