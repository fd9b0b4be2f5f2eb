// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#pragma once

#include <algorithm>
#include <string>
#include <string_view>

// Case of protocol words (page names, extensions, the answers to a
// question), folded in ASCII only: never through the locale, where a
// Turkish one lowers 'I' to a dotless i and "ISO-8859-2" would stop being
// a page.

namespace morvil {

[[nodiscard]] constexpr char AsciiLower(char c) noexcept {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

[[nodiscard]] inline std::string AsciiLowered(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = AsciiLower(c);
  return out;
}

[[nodiscard]] constexpr bool SameIgnoringAsciiCase(std::string_view a,
                                                   std::string_view b) noexcept {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return AsciiLower(x) == AsciiLower(y);
         });
}

}  // namespace morvil
