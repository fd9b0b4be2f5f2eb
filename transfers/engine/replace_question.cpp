// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#include "transfers/engine/replace_question.h"

#include <string>
#include <string_view>

#include "formats/files/fileio.h"
#include "formats/files/output_names.h"
#include "language/translate.h"

namespace morvil {

namespace {

// The question's lines are parted by CR LF, as its message box has always
// shown them. The catalog holds a plain line break, the only one its tools
// take in a text to translate; the CR goes back in once translated, before
// the file name is put in, so that a name is never changed.
std::string WithCrLf(std::string_view text) {
  std::string out;
  for (const char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

}  // namespace

std::string ReplaceQuestionText(const std::filesystem::path& output, ReplaceWording wording) {
  // The dBase transfer's French has no full stop after "déjà", as users know it.
  return Fill(WithCrLf(wording == ReplaceWording::kDbase
                           ? Tr("Le fichier %1 existe déjà\nVoulez-vous l'écraser ?")
                           : Tr("Le fichier %1 existe déjà.\nVoulez-vous l'écraser ?")),
              {DisplayPath(output)});
}

bool MayReplace(const std::filesystem::path& output, ReplaceWording wording, TransferUser& user,
                fileio::FileSystem& fileSystem) {
  if (fileio::CheckTarget(output, fileSystem) != fileio::TargetState::kReplaceable) return true;
  return user.AskYesNo(Tr(kReplaceQuestionCaption), ReplaceQuestionText(output, wording));
}

}  // namespace morvil
