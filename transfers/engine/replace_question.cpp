// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#include "transfers/engine/replace_question.h"

#include "formats/files/fileio.h"
#include "formats/files/output_names.h"

namespace morvil {

std::string ReplaceQuestionText(const std::filesystem::path& output, ReplaceWording wording) {
  return "Le fichier " + DisplayPath(output) +
         (wording == ReplaceWording::kDbase ? " existe déjà" : " existe déjà.") +
         "\r\nVoulez-vous l'écraser ?";
}

bool MayReplace(const std::filesystem::path& output, ReplaceWording wording, TransferUser& user,
                fileio::FileSystem& fileSystem) {
  if (fileio::CheckTarget(output, fileSystem) != fileio::TargetState::kReplaceable) return true;
  return user.AskYesNo(kReplaceQuestionCaption, ReplaceQuestionText(output, wording));
}

}  // namespace morvil
