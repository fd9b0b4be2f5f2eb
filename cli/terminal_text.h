// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#pragma once

#include <string>
#include <string_view>

namespace morvil::cli {

// A text taken from a file (a value, a field or column name, a file name)
// as it may be printed to a terminal: each control character (C0, DEL, C1)
// or run of them one blank, so that no escape sequence, carriage return or
// bell of a file reaches the terminal or breaks a table's lines; each byte
// that is not UTF-8 U+FFFD.
[[nodiscard]] std::string TerminalText(std::string_view text);

// The same for a text of several lines: its line breaks (LF, CR LF) kept.
[[nodiscard]] std::string TerminalLines(std::string_view text);

}  // namespace morvil::cli
