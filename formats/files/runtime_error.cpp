// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#include "formats/files/runtime_error.h"

#include <cerrno>
#include <utility>

namespace morvil {

RuntimeError::RuntimeError(int code) : code_(code), text_(RuntimeErrorText(code)) {}

RuntimeError::RuntimeError(int code, std::string text) : code_(code), text_(std::move(text)) {}

RuntimeError& RuntimeError::AboutFile(std::string file) {
  if (file_.empty()) file_ = std::move(file);
  return *this;
}

std::string RuntimeErrorText(int code) {
  switch (code) {
    case kFileNotFound:
      return "Fichier non trouvé";
    case kInvalidFileName:
      return "Nom de fichier incorrect";
    case kTooManyOpenFiles:
      return "Trop de fichiers ouverts";
    case kFileAccessDenied:
      return "Accès au fichier refusé";
    case kInvalidDrive:
      return "Lecteur incorrect";
    case kReadBeyondEnd:
      return "Lecture au delà de la fin de fichier";
    case kDiskFull:
      return "Disque plein";
    case kInvalidNumericInput:
      return "Saisie numérique incorrecte";
    case kOutOfMemory:
      return "Mémoire insuffisante";
    case kRangeCheck:
      return "Erreur de vérification d'étendue";
    case kIntegerOverflow:
      return "Débordement d'entier";
    default:
      return "Erreur E/S " + std::to_string(code);
  }
}

namespace {

int KnownCodeFromErrno(int err) noexcept {
  switch (err) {
    case ENOENT:
      return kFileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case EINVAL:
      return kInvalidFileName;
    case EMFILE:
    case ENFILE:
      return kTooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ETXTBSY:
      return kFileAccessDenied;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return kDiskFull;
    default:
      return 0;
  }
}

}  // namespace

RuntimeError RuntimeErrorFromErrno(int err) {
  const int code = KnownCodeFromErrno(err);
  if (code != 0) return RuntimeError(code);
  return RuntimeError(err, "Erreur E/S " + std::to_string(err));
}

void ThrowRangeError() { throw RuntimeError(kRangeCheck); }

void ThrowOverflowError() { throw RuntimeError(kIntegerOverflow); }

void ThrowFromErrno(int err) { throw RuntimeErrorFromErrno(err); }

void ThrowFromErrno(int err, std::string file) {
  throw RuntimeErrorFromErrno(err).AboutFile(std::move(file));
}

void ThrowRefusal(std::string text) { throw RuntimeError(kRefused, std::move(text)); }

}  // namespace morvil
