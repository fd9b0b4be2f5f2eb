// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#pragma once

#include <string>

#include "cli/arguments.h"

namespace morvil::cli {

// The French help: the general text for Command::kHelp, else the command's.
[[nodiscard]] std::string HelpText(Command command);
[[nodiscard]] std::string VersionText();

}  // namespace morvil::cli
