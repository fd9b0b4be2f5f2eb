// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#include "formats/files/runtime_error.h"

#include <cerrno>
#include <cstring>
#include <utility>

#include "language/translate.h"

namespace morvil {

RuntimeError::RuntimeError(RuntimeErrorCode code) : code_(code), text_(RuntimeErrorText(code)) {}

RuntimeError::RuntimeError(RuntimeErrorCode code, std::string text)
    : code_(code), text_(std::move(text)) {}

RuntimeError RuntimeError::FromSystem(int err, RuntimeErrorCode code, std::string text) {
  RuntimeError error(code, std::move(text));
  error.systemError_ = err;
  return error;
}

RuntimeError& RuntimeError::AboutFile(std::string file) {
  if (file_.empty()) file_ = std::move(file);
  return *this;
}

std::string RuntimeErrorText(RuntimeErrorCode code) {
  switch (code) {
    case kFileNotFound:
      return Tr("Fichier non trouvé");
    case kInvalidFileName:
      return Tr("Nom de fichier incorrect");
    case kTooManyOpenFiles:
      return Tr("Trop de fichiers ouverts");
    case kFileAccessDenied:
      return Tr("Accès au fichier refusé");
    case kInvalidDrive:
      return Tr("Lecteur incorrect");
    case kReadBeyondEnd:
      return Tr("Lecture au delà de la fin de fichier");
    case kDiskFull:
      return Tr("Disque plein");
    case kInvalidNumericInput:
      return Tr("Saisie numérique incorrecte");
    case kOutOfMemory:
      return Tr("Mémoire insuffisante");
    case kRangeCheck:
      return Tr("Erreur de vérification d'étendue");
    case kIntegerOverflow:
      return Tr("Débordement d'entier");
    case kStopped:
      return Tr("Transfert arrêté : aucun fichier n'a été écrit");
    default:
      return Fill(Tr("Erreur E/S %1"), {std::to_string(static_cast<int>(code))});
  }
}

namespace {

// What an errno value tells the user. A row may carry a text of its own
// where the kind's text would say less than the system knows (nullptr: the
// kind's text); an errno without a row keeps its number and the system's
// own words for it, which say more than the number alone.
struct ErrnoRow {
  int err;
  RuntimeErrorCode code;
  const char* text;
};

// The cases users meet on a Linux desktop say what happened in their own
// words: a USB stick mounted read-only is not a refused permission, and a
// link loop is not an unknown I/O fault.
constexpr ErrnoRow kErrnoRows[] = {
    {ENOENT, kFileNotFound, nullptr},
    {ENOTDIR, kInvalidFileName, nullptr},
    {ENAMETOOLONG, kInvalidFileName, N_("Nom de fichier trop long")},
    {ELOOP, kInvalidFileName, N_("Trop de niveaux de liens symboliques")},
    {EINVAL, kInvalidFileName, nullptr},
    {EMFILE, kTooManyOpenFiles, nullptr},
    {ENFILE, kTooManyOpenFiles, nullptr},
    {EACCES, kFileAccessDenied, nullptr},
    {EPERM, kFileAccessDenied, nullptr},
    {EROFS, kFileAccessDenied, N_("Système de fichiers en lecture seule")},
    {EISDIR, kFileAccessDenied, N_("Est un répertoire")},
    {ETXTBSY, kFileAccessDenied, nullptr},
    {ENOSPC, kDiskFull, nullptr},
    {EDQUOT, kDiskFull, nullptr},
    {EFBIG, kDiskFull, nullptr},
    {EXDEV, kSystemError, N_("Fichier sur un autre système de fichiers")},
};

}  // namespace

RuntimeError RuntimeErrorFromErrno(int err) {
  for (const ErrnoRow& row : kErrnoRows) {
    if (row.err != err) continue;
    return RuntimeError::FromSystem(
        err, row.code, row.text != nullptr ? Tr(row.text) : RuntimeErrorText(row.code));
  }
  char buffer[256] = {};
  // The GNU strerror_r may return a static text instead of filling buffer.
  const char* said = strerror_r(err, buffer, sizeof buffer);
  return RuntimeError::FromSystem(err, kSystemError,
                                  Fill(Tr("Erreur E/S %1 (%2)"), {std::to_string(err), said}));
}

void ThrowRangeError() { throw RuntimeError(kRangeCheck); }

void ThrowOverflowError() { throw RuntimeError(kIntegerOverflow); }

void ThrowFromErrno(int err) { throw RuntimeErrorFromErrno(err); }

void ThrowFromErrno(int err, std::string file) {
  throw RuntimeErrorFromErrno(err).AboutFile(std::move(file));
}

void ThrowRefusal(std::string text) { throw RuntimeError(kRefused, std::move(text)); }

}  // namespace morvil
