// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

namespace morvil {

// Text in UTF-8, as vCard and CSV files hold it. A type of its own, where
// AnsiString is a mere alias of std::string, so that a UTF-8 text is never
// taken for a record text nor a record text for UTF-8 without one of the
// conversions that say which way they go: both are bytes, and a mix-up
// compiles silently and garbles every accented letter.
class Utf8String {
 public:
  Utf8String() = default;
  explicit Utf8String(std::string bytes) noexcept : bytes_(std::move(bytes)) {}

  [[nodiscard]] const std::string& bytes() const noexcept { return bytes_; }
  [[nodiscard]] std::string& bytes() noexcept { return bytes_; }
  [[nodiscard]] std::string_view view() const noexcept { return bytes_; }
  [[nodiscard]] bool empty() const noexcept { return bytes_.empty(); }
  [[nodiscard]] std::size_t size() const noexcept { return bytes_.size(); }
  void clear() noexcept { bytes_.clear(); }

  friend bool operator==(const Utf8String&, const Utf8String&) = default;

 private:
  std::string bytes_;
};

}  // namespace morvil
