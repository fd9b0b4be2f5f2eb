// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace morvil::utf8 {

// How far a file read window after window is valid UTF-8 from its text's
// start: the readers look at each window once, word by word, and a value
// that lies before that point needs no look of its own. At the first
// malformed sequence it stops for good; from there the readers look at each
// value alone, so that a refusal names the value's own line.
class ValidWindows {
 public:
  // Where the text starts in the file (after a byte-order mark).
  explicit ValidWindows(std::int64_t start = 0) : validUntil_(start) {}

  // The next window, which starts where the last ended; `last` when the
  // file ends with it.
  void Feed(std::string_view window, bool last);

  // The file is UTF-8 from its text's start up to `offset`, excluded.
  [[nodiscard]] bool ValidBefore(std::int64_t offset) const noexcept {
    return offset <= validUntil_;
  }
  // The same point: the file is UTF-8 before it.
  [[nodiscard]] std::int64_t ValidUntil() const noexcept { return validUntil_; }

 private:
  std::int64_t validUntil_;
  bool broken_ = false;
  // A character cut by the window's end: its first bytes.
  std::string cut_;
};

}  // namespace morvil::utf8
