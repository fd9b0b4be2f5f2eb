// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace morvil {

// Record texts live in memory as Windows-1252 ("ANSI") bytes, exactly as the
// file formats and the field rules expect them: cuts, trims and upper-casing
// work on these bytes. Conversion to Unicode happens only for display.
using AnsiString = std::string;
using AnsiView = std::string_view;

// `text` without the blanks at either end. The record rules trim the blank
// only; the controls a source holds are made blanks before a value gets here
// (control_blanks.h).
[[nodiscard]] inline AnsiView TrimBlanks(AnsiView text) {
  // dBase values come padded with blanks to their field's length: the tail
  // is read eight bytes at a time, and the word holding the last other byte
  // tells at once where the text ends.
  constexpr std::uint64_t kEightBlanks = 0x2020202020202020ull;
  const char* const p = text.data();
  std::size_t last = text.size();
  bool found = false;
  if constexpr (std::endian::native == std::endian::little) {
    while (last >= 8) {
      std::uint64_t w;
      std::memcpy(&w, p + last - 8, sizeof w);
      if (const std::uint64_t other = w ^ kEightBlanks; other != 0) {
        // The highest byte in memory is the word's most significant one.
        last -= static_cast<std::size_t>(std::countl_zero(other)) / 8;
        found = true;
        break;
      }
      last -= 8;
    }
  }
  if (!found) {
    while (last > 0 && p[last - 1] == ' ') --last;
  }
  std::size_t first = 0;
  while (first < last && p[first] == ' ') ++first;
  return text.substr(first, last - first);
}

// The same for another set of blanks (the settings files trim tabs too).
[[nodiscard]] constexpr AnsiView TrimBlanks(AnsiView text, AnsiView blanks) {
  const auto isBlank = [blanks](char c) { return blanks.find(c) != AnsiView::npos; };
  std::size_t first = 0;
  std::size_t last = text.size();
  while (first < last && isBlank(text[first])) ++first;
  while (last > first && isBlank(text[last - 1])) --last;
  return text.substr(first, last - first);
}

// The same as TrimBlanks, in place: a loop that reuses `text` keeps its memory.
inline void TrimBlanksInPlace(std::string& text) {
  const AnsiView kept = TrimBlanks(text);
  const auto first = static_cast<std::size_t>(kept.data() - text.data());
  text.resize(first + kept.size());
  text.erase(0, first);
}

}  // namespace morvil
