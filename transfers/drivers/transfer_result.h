// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace morvil {

enum class TransferOutcome {
  kNoSource,      // no source chosen: the message was shown, nothing else happened
  kTransferred,   // the output was written (0 records included), or would be in a dry run
  kDeclined,      // the user declined to replace the output: nothing written
  kUnrecognised,  // the phonebook is of neither version: message shown, nothing written
};

// What the formats did to the data on the way, for the account given after
// the closing message. Only what loses or changes information is counted:
// rules that lose nothing (upper-casing) are not.
struct TransferReport {
  // Values cut to the width of their target field.
  struct Cut {
    std::string field;  // the target field's caption, UTF-8
    int width = 0;      // characters kept
    std::int32_t count = 0;
  };
  std::vector<Cut> cuts;
  // Records holding a character the target's code page lacks, spelt out.
  std::int32_t recordsSpelledOut = 0;
  // Records with neither a name nor a company.
  std::int32_t recordsWithoutName = 0;
  // Records marked deleted in a dBase source: transferred, or left out.
  std::int32_t deletedTransferred = 0;
  std::int32_t deletedLeftOut = 0;
  // Rows of a CSV source whose every cell was empty or blank, passed over.
  std::int32_t blankRowsPassedOver = 0;

  // One change to one record, kept for the detailed account (up to
  // TransferOptions::changeLimit of them; the counts above cover them all).
  struct Change {
    enum class Kind { kCut, kWithoutName, kSpelledOut, kDeletedTransferred, kDeletedLeftOut };
    Kind kind = Kind::kCut;
    std::int32_t record = 0;  // from 1
    std::string field;        // caption, UTF-8; empty for a whole record
    std::string before;       // UTF-8
    std::string after;        // UTF-8
  };
  std::vector<Change> changes;
  // Changes that happened past the limit and were only counted.
  std::int32_t changesLeftOut = 0;

  [[nodiscard]] bool Empty() const noexcept {
    return cuts.empty() && recordsSpelledOut == 0 && recordsWithoutName == 0 &&
           deletedTransferred == 0 && deletedLeftOut == 0 && blankRowsPassedOver == 0;
  }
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
  TransferReport report;
};

}  // namespace morvil
