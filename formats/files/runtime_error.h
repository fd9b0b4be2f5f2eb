// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#pragma once

#include <exception>
#include <string>

namespace morvil {

// Codes of the run-time errors the user may see. File errors keep the DOS
// numbering users know from "Erreur E/S %d"; the two checks use the run
// time's own numbers.
enum RuntimeErrorCode : int {
  kFileNotFound = 2,
  kInvalidFileName = 3,
  kTooManyOpenFiles = 4,
  kFileAccessDenied = 5,
  kInvalidDrive = 15,
  kReadBeyondEnd = 100,
  kFileNotOpen = 103,  // a record written or read with no file open
  kDiskFull = 101,
  kInvalidNumericInput = 106,
  kRangeCheck = 201,
  kOutOfMemory = 203,  // the run time's heap overflow: "Mémoire insuffisante"
  kIntegerOverflow = 215,
  // Refusals that protect the user's data (record limit, output that would
  // overwrite its source): not run-time errors of the platform, but they travel
  // the same road to the one place where the event began.
  kRefused = 1000,
  // A dBase file of a kind that is not read (its version byte, or a level 7
  // header that does not hold together): told apart from a file of no known
  // kind, which `info` reports as unrecognised.
  kUnsupportedDbase = 1001,
};

// The one exception type of the system: a code and its French text (UTF-8).
// Thrown at the failed operation, caught where the event or command began.
class RuntimeError : public std::exception {
 public:
  explicit RuntimeError(int code);
  RuntimeError(int code, std::string text);

  [[nodiscard]] int code() const noexcept { return code_; }
  [[nodiscard]] const std::string& text() const noexcept { return text_; }
  const char* what() const noexcept override { return text_.c_str(); }
  // The file the failed operation was about, as messages show it; empty when
  // the error is no file's. The user is told "FILE : TEXT", as cp does.
  [[nodiscard]] const std::string& file() const noexcept { return file_; }
  // Names the file, unless a closer operation named one already.
  RuntimeError& AboutFile(std::string file);

 private:
  int code_;
  std::string text_;
  std::string file_;
};

// The French text of a run-time error code ("Erreur E/S %d" for unknown codes).
std::string RuntimeErrorText(int code);

// The run-time error users know for an errno value: a known code with its text,
// or "Erreur E/S" with the errno value itself (EIO is "Erreur E/S 5", not the
// "Accès au fichier refusé" of code 5).
RuntimeError RuntimeErrorFromErrno(int err);

[[noreturn]] void ThrowRangeError();
[[noreturn]] void ThrowOverflowError();
[[noreturn]] void ThrowFromErrno(int err);
// The same, naming the file (as messages show it).
[[noreturn]] void ThrowFromErrno(int err, std::string file);
[[noreturn]] void ThrowRefusal(std::string text);

}  // namespace morvil
