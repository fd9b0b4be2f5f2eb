// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "formats/text/codepage.h"

namespace morvil {

// What the text of a file that declares no page says about itself.
enum class ContentVerdict {
  kUtf8,         // valid UTF-8 holding characters of more than one byte
  kWindows1252,  // decisively Windows-1252 rather than the OEM page
  kUndecided,    // plain ASCII, or nothing decisive: the OEM page stays
};

// Reads texts one at a time (each field value, each field name) and weighs
// them. UTF-8 is recognised by its strict form; between Windows-1252 and the
// OEM page, each upper byte counts for the page in which it is a letter that
// fits its neighbours (a small letter within a word, a capital at its start
// or among capitals) and against the page in which it is box drawing, a
// control or a capital inside a small-letter word. Windows-1252 wins only by
// a clear margin: the OEM page is what files of this system's world hold.
class ContentScan {
 public:
  explicit ContentScan(OemCodePage oem);

  void Feed(const unsigned char* text, std::size_t n);
  [[nodiscard]] ContentVerdict Verdict() const;
  // Whether more text would not change the verdict: UTF-8 ruled out and the
  // upper bytes weighed plenty, or thousands of characters of several bytes
  // found valid (one bad sequence further on is a damaged character, not
  // another page).
  [[nodiscard]] bool Settled() const noexcept {
    return validUtf8_ ? multiByteCount_ >= kEnoughUpperBytes : weighed_ >= kEnoughUpperBytes;
  }

  // The weights, for the tests.
  [[nodiscard]] std::int64_t oemScore() const noexcept { return oemScore_; }
  [[nodiscard]] std::int64_t ansiScore() const noexcept { return ansiScore_; }

 private:
  static constexpr std::int64_t kEnoughUpperBytes = 8192;

  void FeedUtf8(const unsigned char* text, std::size_t n);

  // What each byte is in either page (letter of which case, sign, graphic),
  // worked out once.
  std::array<unsigned char, 256> oemKind_{};
  std::array<unsigned char, 256> ansiKind_{};
  std::int64_t weighed_ = 0;
  std::int64_t multiByteCount_ = 0;
  bool validUtf8_ = true;
  bool multiByte_ = false;
  bool ansiUndefined_ = false;
  std::int64_t oemScore_ = 0;
  std::int64_t ansiScore_ = 0;
};

}  // namespace morvil
