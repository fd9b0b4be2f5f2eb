// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#pragma once

#include <cstddef>

#include "formats/files/fileio.h"

namespace morvil {

// What a file's first bytes say about it as a dBase file.
enum class DbfHeaderKind {
  kNone,         // no dBase file: a text, another format, an empty file
  kRead,         // a version byte of a family read here
  kUnsupported,  // a header of the usual shape around a version byte not read here
};

// The one test of whether a file is a dBase file, for the reader and for
// whoever must tell one before opening it: a damaged dBase file is then told
// by the reader's own error, not taken for a file of no known kind.
// `header` holds the `bytes` first bytes of `input` (at most a header's 32).
[[nodiscard]] DbfHeaderKind DbfHeaderKindOf(const unsigned char* header, std::size_t bytes,
                                            const fileio::InputFile& input);

}  // namespace morvil
