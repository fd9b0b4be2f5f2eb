// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#include "formats/text/utf8_windows.h"

#include "formats/text/utf8.h"

namespace morvil::utf8 {

void ValidWindows::Feed(std::string_view window, bool last) {
  if (broken_) return;
  std::size_t from = 0;
  if (!cut_.empty()) {
    // A character is at most four bytes.
    std::string joined = cut_;
    joined.append(window.substr(0, 4 - cut_.size()));
    std::size_t length = 0;
    if (!Next(joined, length) || length <= cut_.size()) {
      broken_ = true;
      return;
    }
    validUntil_ += static_cast<std::int64_t>(length);
    from = length - cut_.size();
    cut_.clear();
  }
  const std::size_t bad = FirstInvalid(window.substr(from));
  if (bad == std::string_view::npos) {
    validUntil_ += static_cast<std::int64_t>(window.size() - from);
    return;
  }
  validUntil_ += static_cast<std::int64_t>(bad);
  const std::string_view tail = window.substr(from + bad);
  // A character the window's end cuts leaves fewer than four bytes; whether
  // it is one is told by the next window's first bytes.
  if (tail.size() < 4 && !last) {
    cut_.assign(tail);
  } else {
    broken_ = true;
  }
}

}  // namespace morvil::utf8
