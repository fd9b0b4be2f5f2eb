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
  const std::size_t first = text.find_first_not_of(blanks);
  if (first == AnsiView::npos) return {};
  return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

}  // namespace morvil
