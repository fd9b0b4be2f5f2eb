// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace morvil {

// How a character is written in plain ASCII letters when the page a text is
// bound for lacks it: Œ as "OE", € as "EUR", ł as "l", Ő as "O", Cyrillic
// and Greek transliterated. tools/gen-spelling.py documents the sources.
// Nothing for a character with no spelling (Chinese, Arabic...).
[[nodiscard]] std::optional<std::string_view> SpellingOf(char32_t c);

// Whether `c` is a lower-case letter, as far as choosing "Zh" over "ZH" for
// a capital followed by it goes.
[[nodiscard]] bool IsLowerCaseLetter(char32_t c);

// "œ → oe, € → EUR": the characters spelt out in a record, for the warning
// that names them; past the first twelve (a record in Cyrillic has them all),
// only how many more. UTF-8.
[[nodiscard]] std::string DescribeSpellings(const std::vector<char32_t>& characters);

}  // namespace morvil
