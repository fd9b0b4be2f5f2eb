// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#pragma once

#include <filesystem>
#include <string_view>

#include "formats/files/file_system.h"
#include "formats/files/output_names.h"
#include "transfers/drivers/transfer_options.h"
#include "transfers/engine/output_plan.h"

namespace morvil {

enum class OutputKind { kPhonebookSet, kDbf };

// The files a transfer of `source` writes, where `options.output` puts them:
// beside the source under its usual name (base name + extension) when it is
// empty; that usual name inside it when it is an existing directory or ends
// with a separator; else the main file named exactly so.
[[nodiscard]] OutputNames ChooseOutput(const std::filesystem::path& source,
                                       const TransferOptions& options, OutputKind kind);

// The same for a single file of its own extension (".vcf", ".csv").
[[nodiscard]] OutputNames ChooseSingleOutput(const std::filesystem::path& source,
                                             const TransferOptions& options,
                                             std::string_view extension);

// The output plan of a transfer from `source` (of `sourceKind`) to `sink`,
// checked whole before the source is read: a chosen directory that takes
// no file, then every output RefuseUnsafeOutput refuses. `settingsFile`, when
// not empty, is the settings file the run reads besides options.settingsFile.
[[nodiscard]] OutputPlan CheckedOutputPlan(const std::filesystem::path& source,
                                           SourceKind sourceKind, SinkKind sink,
                                           const TransferOptions& options,
                                           const std::filesystem::path& settingsFile = {});

// A chosen output's directory that is missing, no directory, or not
// writable is refused naming it (RuntimeError), before the source is read:
// a long read should not end in an error that was known at the start.
void RefuseUnusableOutputDirectory(const OutputNames& outputs, fileio::FileSystem& fileSystem);

// In a dry run, the errors that the writing would meet first: an existing
// output that cannot be replaced, a directory that takes no new file.
void CheckOutputWritable(const OutputNames& outputs, fileio::FileSystem& fileSystem);

}  // namespace morvil
