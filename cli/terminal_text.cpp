// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#include "cli/terminal_text.h"

#include <optional>

#include "formats/text/utf8.h"

namespace morvil::cli {

namespace {

bool IsControl(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

std::string Cleaned(std::string_view text, bool keepLines) {
  std::string out;
  out.reserve(text.size());
  bool inRun = false;
  std::size_t i = 0;
  while (i < text.size()) {
    const std::size_t start = i;
    const std::optional<char32_t> c = utf8::Next(text, i);
    if (keepLines && c && (*c == '\n' || (*c == '\r' && i < text.size() && text[i] == '\n'))) {
      out += static_cast<char>(*c);
      inRun = false;
      continue;
    }
    if (c && IsControl(*c)) {
      if (!inRun) out += ' ';
      inRun = true;
      continue;
    }
    inRun = false;
    if (c) {
      out.append(text.data() + start, i - start);
    } else {
      utf8::Append(0xFFFD, out);
    }
  }
  return out;
}

}  // namespace

std::string TerminalText(std::string_view text) { return Cleaned(text, false); }

std::string TerminalLines(std::string_view text) { return Cleaned(text, true); }

}  // namespace morvil::cli
