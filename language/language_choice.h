// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#pragma once

#include <functional>
#include <string_view>

namespace morvil {

// The languages the interface speaks. French is the original: its texts are
// the catalog's keys, and what a program without any language setting shows.
enum class Language { kFrench, kEnglish };

// Reads one environment variable: null when it is unset.
using EnvironmentReader = std::function<const char*(const char* name)>;

// The interface language the environment asks for. LANGUAGE is a list
// ("de:fr"): its first language we have wins, and a list naming none of ours
// gets English, the language most people read after their own. Without it
// the locale decides (LC_ALL, then LC_MESSAGES, then LANG, the first one set);
// none set, or the C/POSIX locale, is French, so that scripts written against
// the French texts keep reading them.
[[nodiscard]] Language ChooseLanguage(const EnvironmentReader& environment);

// The same, from the process's own environment.
[[nodiscard]] Language LanguageFromEnvironment();

// "fr" or "en": the catalog directory's and Qt's name for the language.
[[nodiscard]] std::string_view LanguageCode(Language language);

}  // namespace morvil
