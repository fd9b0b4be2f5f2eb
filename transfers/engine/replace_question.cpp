// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#include "transfers/engine/replace_question.h"

#include "formats/files/fileio.h"
#include "formats/files/output_names.h"
#include "language/translate.h"

namespace morvil {

std::string ReplaceQuestionText(const std::filesystem::path& output, ReplaceWording wording) {
  // The dBase transfer's French has no full stop after "déjà", as users know it.
  return Fill(wording == ReplaceWording::kDbase
                  ? Tr("Le fichier %1 existe déjà\r\nVoulez-vous l'écraser ?")
                  : Tr("Le fichier %1 existe déjà.\r\nVoulez-vous l'écraser ?"),
              {DisplayPath(output)});
}

bool MayReplace(const std::filesystem::path& output, ReplaceWording wording, TransferUser& user,
                fileio::FileSystem& fileSystem) {
  if (fileio::CheckTarget(output, fileSystem) != fileio::TargetState::kReplaceable) return true;
  return user.AskYesNo(Tr(kReplaceQuestionCaption), ReplaceQuestionText(output, wording));
}

}  // namespace morvil
