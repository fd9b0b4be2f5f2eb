// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#include "language/language_choice.h"

#include <cstdlib>
#include <optional>

namespace morvil {

namespace {

// "fr_CA.UTF-8@euro" -> "fr".
std::string_view LanguagePart(std::string_view locale) {
  return locale.substr(0, locale.find_first_of("_.@"));
}

bool IsUntranslatedLocale(std::string_view locale) {
  // "C.UTF-8" is still the C locale: no language, only an encoding.
  const std::string_view language = LanguagePart(locale);
  return language == "C" || language == "POSIX";
}

// One name of a list or a locale variable: ours when we have it; the C
// locale names the original texts, which are French.
std::optional<Language> LanguageWeHave(std::string_view locale) {
  if (IsUntranslatedLocale(locale)) return Language::kFrench;
  const std::string_view language = LanguagePart(locale);
  if (language == "fr") return Language::kFrench;
  if (language == "en") return Language::kEnglish;
  return std::nullopt;
}

bool IsSet(const char* value) { return value != nullptr && *value != '\0'; }

}  // namespace

Language ChooseLanguage(const EnvironmentReader& environment) {
  if (const char* list = environment("LANGUAGE"); IsSet(list)) {
    std::string_view rest(list);
    bool named = false;
    while (!rest.empty()) {
      const std::size_t colon = rest.find(':');
      const std::string_view item = rest.substr(0, colon);
      rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
      if (item.empty()) continue;
      named = true;
      if (const auto language = LanguageWeHave(item)) return *language;
    }
    if (named) return Language::kEnglish;
  }
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* locale = environment(name);
    if (!IsSet(locale)) continue;
    return LanguageWeHave(locale).value_or(Language::kEnglish);
  }
  return Language::kFrench;
}

Language LanguageFromEnvironment() {
  return ChooseLanguage([](const char* name) { return std::getenv(name); });
}

std::string_view LanguageCode(Language language) {
  return language == Language::kEnglish ? "en" : "fr";
}

}  // namespace morvil
