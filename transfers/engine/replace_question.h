// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#pragma once

#include <filesystem>
#include <string>

#include "formats/files/file_system.h"
#include "language/translate.h"
#include "transfers/engine/transfer_user.h"

namespace morvil {

// The two texts users know the question by: a dBase output's has no full
// stop after "existe déjà", a phonebook's and an address book's have one.
enum class ReplaceWording { kWithFullStop, kDbase };

inline constexpr char kReplaceQuestionCaption[] = N_("ATTENTION");

[[nodiscard]] std::string ReplaceQuestionText(const std::filesystem::path& output,
                                              ReplaceWording wording);

// The one replacement question of every transfer: asked when `output`
// exists, before anything of the new output is written. An output that could
// not be replaced anyway is "Accès au fichier refusé" (RuntimeError), without
// asking. False when the user declines.
[[nodiscard]] bool MayReplace(const std::filesystem::path& output, ReplaceWording wording,
                              TransferUser& user, fileio::FileSystem& fileSystem);

}  // namespace morvil
