// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "fuzz/fuzz_support.h"

namespace morvil::fuzz {

// The names of the fuzz targets, as their programs and directories are named.
inline constexpr std::string_view kTargets[] = {"phonebook", "dbf",   "settings",
                                                "transfer",  "vcard", "csv"};

struct Seed {
  std::string name;
  Bytes bytes;
};

// Starting inputs for one target: files as this system writes them (through
// its own writers) and as older programs laid them out, each valid or nearly.
[[nodiscard]] std::vector<Seed> SeedsFor(std::string_view target);

}  // namespace morvil::fuzz
