// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>

namespace morvil {

// Whether every byte of `text` is printable ASCII (0x20-0x7E): text that a
// page keeping ASCII as it is holds unchanged in UTF-8, with no control to
// blank and no byte 0 to end it. Most values of an address file are so, and
// shorter than two words: they are read a word at a time, the last word
// overlapping the one before, and the shortest in two or three loads.
[[nodiscard]] inline bool IsPrintableAscii(std::string_view text) {
  constexpr std::uint64_t kOnes = 0x0101010101010101ull;
  constexpr std::uint64_t kHighBits = 0x8080808080808080ull;
  // The high bit of each byte of the upper half, below 0x20 or 0x7F: exact
  // for "any byte", the borrows of the subtractions reaching only bytes
  // already found.
  const auto notPrintable = [&](std::uint64_t w) {
    const std::uint64_t below = (w - kOnes * 0x20) & ~w;
    const std::uint64_t del = w ^ (kOnes * 0x7F);
    return (w | below | ((del - kOnes) & ~del)) & kHighBits;
  };
  const char* p = text.data();
  const std::size_t n = text.size();
  std::uint64_t w;
  if (n >= 8) {
    std::uint64_t found = 0;
    for (std::size_t i = 0; i + 8 <= n; i += 8) {
      std::memcpy(&w, p + i, sizeof w);
      found |= notPrintable(w);
    }
    std::memcpy(&w, p + n - 8, sizeof w);
    return (found | notPrintable(w)) == 0;
  }
  if (n >= 4) {
    std::uint32_t low;
    std::uint32_t high;
    std::memcpy(&low, p, sizeof low);
    std::memcpy(&high, p + n - 4, sizeof high);
    return notPrintable(low | (std::uint64_t{high} << 32)) == 0;
  }
  if (n == 0) return true;
  // Blanks in the bytes no text fills.
  const auto byte = [&](std::size_t i) { return std::uint64_t{static_cast<unsigned char>(p[i])}; };
  w = (kOnes * 0x20 & ~std::uint64_t{0xFFFFFF}) | byte(0) | byte(n / 2) << 8 | byte(n - 1) << 16;
  return notPrintable(w) == 0;
}

}  // namespace morvil
