// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#pragma once

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>

#include "language/language_choice.h"

// Marks a text for the catalog where it is kept before it is shown (a
// constant, a table): the place that shows it passes it through Tr().
#define N_(text) text

namespace morvil {

// The catalogs' names: the core and the command line share one; the desktop
// program adds its own, shipped with the package that holds it.
inline constexpr char kCoreCatalog[] = "morvil";
inline constexpr char kDesktopCatalog[] = "morvil-desktop";

// The interface's text for `french` (UTF-8), the catalog's key: itself in
// French, or when the catalog has no translation for it.
[[nodiscard]] const char* Tr(const char* french);
// The same for a text built at run time (a caption read from a table): a
// copy, since the French text is the argument itself.
[[nodiscard]] std::string Tr(const std::string& french);
// The form of a text with a count, as the interface's language says it:
// French puts 0 and 1 in the singular, English only 1.
[[nodiscard]] const char* TrN(const char* one, const char* many, std::int64_t n);

// `pattern` with %1..%9 replaced by `values` (and %% by %): a translated
// sentence puts the file names and numbers where its own grammar wants them.
[[nodiscard]] std::string Fill(std::string_view pattern,
                               std::initializer_list<std::string_view> values);

[[nodiscard]] Language InterfaceLanguage();

// Speaks `language` from now on, with the catalogs found under `localeDir`
// (LANG/LC_MESSAGES/NAME.mo). The choice is the process's, made once as it
// starts, before any thread: every text of every layer follows it, as a
// gettext program's would.
void UseLanguage(Language language, const std::filesystem::path& localeDir,
                 std::initializer_list<std::string_view> catalogs);

// Where the catalogs are: share/locale beside the program's own directory
// (an installed program, or one run from its build tree), else the
// installation's.
[[nodiscard]] std::filesystem::path CatalogDirectory();

// Takes the character type and the message language from the locale, and
// nothing else: never the number format, so that what is parsed and written
// does not change with it.
void TakeInterfaceLocale();

// What a program does first: TakeInterfaceLocale(), then speaks the language
// the environment asks for.
void StartInterfaceLanguage(std::initializer_list<std::string_view> catalogs);

}  // namespace morvil
