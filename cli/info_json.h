// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#pragma once

#include <string>

#include "formats/file_description.h"
#include "formats/text/codepage.h"

namespace morvil::cli {

// What `info --json` prints: one JSON object of a stable shape, every key
// present for both kinds (null where it means nothing for the kind). The
// schema is in cli/README.md.
[[nodiscard]] std::string DescriptionJson(const FileDescription& description,
                                          const std::string& file, OemCodePage page);

}  // namespace morvil::cli
