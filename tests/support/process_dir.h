// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#pragma once

#include <filesystem>
#include <string_view>

namespace morvil::testing {

// A fresh directory of this process under `base`, named PREFIX-PID-XXXXXX.
// The directories of that prefix left by processes that are gone are
// removed first: a run that aborts on a failed check, or that ctest kills at
// its timeout, runs no destructor and no exit handler, and would otherwise
// leave its files behind for good. Those of live processes stay, whoever
// owns them. Aborts the process when no directory can be made.
[[nodiscard]] std::filesystem::path MakeProcessDirectory(const std::filesystem::path& base,
                                                         std::string_view prefix);

// Removes `dir` and everything in it, giving back the rights a test took
// away so that nothing stays; failures are passed over.
void RemoveDirectoryTree(const std::filesystem::path& dir) noexcept;

}  // namespace morvil::testing
