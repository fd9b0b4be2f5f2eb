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
  // A failed system call whose errno has no kind of its own: "Erreur E/S N"
  // with the errno value, which systemError() keeps. The kinds start above
  // every errno value, so that no errno is ever taken for a kind.
  kSystemError = 1002,
  // The user stopped the transfer between two records: nothing was written.
  // Not a failure, but it leaves the record loop by the same road.
  kStopped = 1003,
  // A vCard or CSV file refused at one of its lines. Reading it is all that
  // failed: a transfer adds that it wrote nothing, a look at the file does not.
  kUnreadableLine = 1004,
};

// The one exception type of the system: a code and its French text (UTF-8).
// Thrown at the failed operation, caught where the event or command began.
class RuntimeError : public std::exception {
 public:
  explicit RuntimeError(RuntimeErrorCode code);
  RuntimeError(RuntimeErrorCode code, std::string text);

  // What went wrong, for the code that decides what to do about it.
  [[nodiscard]] RuntimeErrorCode code() const noexcept { return code_; }
  // The errno of the failed system call, 0 when the error came from no call.
  [[nodiscard]] int systemError() const noexcept { return systemError_; }
  [[nodiscard]] const std::string& text() const noexcept { return text_; }
  const char* what() const noexcept override { return text_.c_str(); }
  // The file the failed operation was about, as messages show it; empty when
  // the error is no file's. The user is told "FILE : TEXT", as cp does.
  [[nodiscard]] const std::string& file() const noexcept { return file_; }
  // Names the file, unless a closer operation named one already.
  RuntimeError& AboutFile(std::string file);
  // The error of a failed system call: its kind and text, and its errno.
  [[nodiscard]] static RuntimeError FromSystem(int err, RuntimeErrorCode code, std::string text);

 private:
  RuntimeErrorCode code_;
  int systemError_ = 0;
  std::string text_;
  std::string file_;
};

// The text of a run-time error code in the interface's language ("Erreur E/S
// %d" in French for unknown codes).
std::string RuntimeErrorText(RuntimeErrorCode code);

// The run-time error users know for an errno value (the table in
// runtime_error.cpp): a known kind with its text, or kSystemError, "Erreur
// E/S" with the errno value itself (EIO is "Erreur E/S 5", and its kind is not
// the kFileAccessDenied that 5 also is).
RuntimeError RuntimeErrorFromErrno(int err);

[[noreturn]] void ThrowRangeError();
[[noreturn]] void ThrowOverflowError();
[[noreturn]] void ThrowFromErrno(int err);
// The same, naming the file (as messages show it).
[[noreturn]] void ThrowFromErrno(int err, std::string file);
[[noreturn]] void ThrowRefusal(std::string text);

}  // namespace morvil
