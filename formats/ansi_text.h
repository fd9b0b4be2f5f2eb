#pragma once

#include <string>
#include <string_view>

namespace morvil {

// Record texts live in memory as Windows-1252 ("ANSI") bytes, exactly as the
// file formats and the field rules expect them: cuts, trims and upper-casing
// work on these bytes. Conversion to Unicode happens only for display.
using AnsiString = std::string;
using AnsiView = std::string_view;

}  // namespace morvil
