// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

#include "cli/arguments.h"
#include "cli/commands.h"
#include "transfers/drivers/assignment_choice.h"
#include "transfers/drivers/field_map.h"
#include "transfers/engine/preview.h"

namespace morvil::cli {

// montrer SOURCE: the first records as the source's transfer would write
// them, as a table fitted to `width` columns or as JSON. `assignmentOf`
// gives the field assignment a dBase or CSV source goes through, as its
// transfer would choose it (nothing: the settings could not be read, and the
// error was printed).
using AssignmentOf = std::function<std::optional<SourceAssignment>(
    const std::filesystem::path& source, const TransferOptions& options)>;
[[nodiscard]] int Show(const Invocation& invocation, const Console& console,
                       const AssignmentOf& assignmentOf);

// The table of a preview, its columns narrowed until a line fits in `width`
// characters; cut values end with "*". One string, lines ended by "\n".
[[nodiscard]] std::string PreviewTable(const Preview& preview, std::size_t width);

// The preview as one JSON object (see cli/README.md).
[[nodiscard]] std::string PreviewJson(const Preview& preview, const std::string& source);

}  // namespace morvil::cli
