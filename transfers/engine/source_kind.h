// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#pragma once

#include <filesystem>

#include "formats/files/file_system.h"
#include "transfers/engine/transfer_table.h"

namespace morvil {

// Whether a source is read as CSV: by its extension, in any case.
[[nodiscard]] bool IsCsvSource(const std::filesystem::path& source);
// Whether a source is read as vCard: by its extension (.vcf, .vcard), in any case.
[[nodiscard]] bool IsVcardSource(const std::filesystem::path& source);

// What `source` is, for a command that takes any source: a vCard or a CSV
// file by its name, as their transfers take them; otherwise a phonebook when
// its first bytes are a phonebook header, and a dBase file when they are not
// (the dBase reader then tells a file of no known kind as such). Decided
// from the bytes, never from a reader's failure, so that a damaged phonebook
// is told as one. Throws RuntimeError naming the file when a file other than
// a vCard cannot be opened.
[[nodiscard]] SourceKind SourceKindOf(const std::filesystem::path& source,
                                      fileio::FileSystem& fileSystem);

}  // namespace morvil
