// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#include "formats/text/spelling.h"

#include <algorithm>
#include <array>

#include "formats/text/utf8.h"
#include "language/translate.h"

namespace morvil {

namespace {

// Looks characters up in a table ordered by code, to give their spelling, tell whether they are
// small letters and word the warning that lists them. Each look-up goes through one binary search,
// so the table's order is checked at compile time. A character missing from the table stays
// distinct from one whose spelling is empty.
struct Spelling {
  char32_t code;
  bool lower;
  const char* text;
};

#include "formats/text/spelling_table.inc"

constexpr bool Sorted() {
  for (std::size_t i = 1; i < kSpellings.size(); ++i) {
    // Equal codes fail too: a character has one entry at most.
    if (kSpellings[i - 1].code >= kSpellings[i].code) return false;
  }
  return true;
}
static_assert(Sorted(), "the spelling table is searched by halves");

const Spelling* Find(char32_t c) {
  const auto* at =
      std::lower_bound(kSpellings.begin(), kSpellings.end(), c,
                       [](const Spelling& s, char32_t wanted) { return s.code < wanted; });
  // The search stops at the first code not below `c`, which may be a later character's or the end.
  return at != kSpellings.end() && at->code == c ? at : nullptr;
}

// Any character, those past U+FFFF included (a UTF-8 source holds them).
void AppendUtf8(char32_t c, std::string& out) {
  if (c <= 0xFFFF) {
    utf8::Append(c, out);
    return;
  }
  // Four bytes, six bits in each of the last three: U+1F600 gives F0 9F 98 80.
  out += static_cast<char>(0xF0 | (c >> 18));
  out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
  out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
  out += static_cast<char>(0x80 | (c & 0x3F));
}

}  // namespace

std::optional<std::string_view> SpellingOf(char32_t c) {
  if (const Spelling* s = Find(c)) return std::string_view(s->text);
  return std::nullopt;
}

bool IsLowerCaseLetter(char32_t c) {
  if (c >= 'a' && c <= 'z') return true;
  // Answered without the table; 0xF7 is the division sign, amid the letters.
  if (c >= 0xDF && c <= 0xFF) return c != 0xF7;
  if (const Spelling* s = Find(c)) return s->lower;
  return false;
}

std::string DescribeSpellings(const std::vector<char32_t>& characters) {
  constexpr std::size_t kNamed = 12;
  std::string out;
  for (std::size_t k = 0; k < characters.size(); ++k) {
    const char32_t c = characters[k];
    // Tested before the separator: of 15 characters, 12 are named, then " et 3 autres".
    if (k == kNamed) {
      out += " et " + std::to_string(characters.size() - kNamed) + " autres";
      break;
    }
    if (!out.empty()) out += ", ";
    if (c == 0xFFFD) {
      out += "octet illisible → ?";
      continue;
    }
    AppendUtf8(c, out);
    out += " → ";
    const std::optional<std::string_view> spelling = SpellingOf(c);
    if (!spelling) {
      out += "?";
    } else if (spelling->empty()) {
      out += Tr("(rien)");
    } else {
      out += *spelling;
    }
  }
  return out;
}

}  // namespace morvil
