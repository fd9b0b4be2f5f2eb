#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace morvil {

// Record texts live in memory as Windows-1252 ("ANSI") bytes, exactly as the
// file formats and the field rules expect them: cuts, trims and upper-casing
// work on these bytes. Conversion to Unicode happens only for display.
using AnsiString = std::string;
using AnsiView = std::string_view;

// `text` without the `blanks` at either end. The record rules trim the blank
// only: a tab or any other control is data the user typed.
[[nodiscard]] constexpr AnsiView TrimBlanks(AnsiView text, AnsiView blanks = " ") {
  // A plain loop: find_first_not_of searches `blanks` once per byte, which the
  // record loops would feel.
  const auto isBlank = [blanks](char c) {
    for (const char b : blanks) {
      if (c == b) return true;
    }
    return false;
  };
  std::size_t first = 0;
  std::size_t last = text.size();
  while (first < last && isBlank(text[first])) ++first;
  while (last > first && isBlank(text[last - 1])) --last;
  return text.substr(first, last - first);
}

}  // namespace morvil
