#pragma once

#include <cstdint>
#include <filesystem>

namespace morvil {

enum class TransferOutcome {
  kNoSource,      // no source chosen: the message was shown, nothing else happened
  kTransferred,   // the output was written (0 records included)
  kDeclined,      // the user declined to replace the output: nothing written
  kUnrecognised,  // the phonebook is of neither version: message shown, nothing written
};

// What a transfer did. Errors are not results: they are thrown (RuntimeError)
// at the failed operation, after which nothing of the output is left.
struct TransferResult {
  TransferOutcome outcome = TransferOutcome::kNoSource;
  // The count of the closing message.
  std::int32_t records = 0;
  // The main output file (X.DAN or X.DBF); empty for kNoSource.
  std::filesystem::path output;
  // Whether the closing message was shown (the information message).
  bool closingMessageShown = false;
};

}  // namespace morvil
