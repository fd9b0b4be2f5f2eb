// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#include "language/translate.h"

#include <clocale>
#include <system_error>
#include <vector>

#include "language/message_catalog.h"

namespace morvil {

namespace {

// Turns French interface texts into the chosen language through one process-wide object.
// StartInterfaceLanguage sets the locale, then has UseLanguage store the language and load its
// catalogs. Tr and TrN search those catalogs in the order they were given, and the first that has
// the text wins. Until a language is set, or when no catalog answers, callers get the French text.
struct Interface {
  Language language = Language::kFrench;
  std::vector<MessageCatalog> catalogs;
};

// Set once as the program starts, like gettext's own text domain: the
// texts are asked for in every layer, from places that have no other
// common owner.
Interface& Current() {
  static Interface interface;
  return interface;
}

}  // namespace

const char* Tr(const char* french) {
  const Interface& interface = Current();
  if (interface.language == Language::kFrench) return french;
  for (const MessageCatalog& catalog : interface.catalogs) {
    if (const char* text = catalog.Find(french)) return text;
  }
  return french;
}

std::string Tr(const std::string& french) { return Tr(french.c_str()); }

const char* TrN(const char* one, const char* many, std::int64_t n) {
  const Interface& interface = Current();
  if (interface.language == Language::kEnglish) {
    for (const MessageCatalog& catalog : interface.catalogs) {
      // English counts 0 as plural: n = 0 asks for form 1 here, while the French rule below gives
      // 0 the singular.
      if (const char* text = catalog.FindPlural(one, n == 1 ? 0 : 1)) return text;
    }
  }
  return n > 1 ? many : one;
}

std::string Fill(std::string_view pattern, std::initializer_list<std::string_view> values) {
  std::string out;
  out.reserve(pattern.size() + 32);
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    const char c = pattern[i];
    if (c == '%' && i + 1 < pattern.size()) {
      const char next = pattern[i + 1];
      if (next == '%') {
        out += '%';
        ++i;
        continue;
      }
      if (next >= '1' && next <= '9') {
        const std::size_t index = static_cast<std::size_t>(next - '1');
        // A number beyond the values vanishes from the output, and an inserted value is not
        // scanned for marks again: "%2/%1" with a and b gives "b/a".
        if (index < values.size()) out += *(values.begin() + index);
        ++i;
        continue;
      }
    }
    out += c;
  }
  return out;
}

Language InterfaceLanguage() { return Current().language; }

void UseLanguage(Language language, const std::filesystem::path& localeDir,
                 std::initializer_list<std::string_view> catalogs) {
  Interface& interface = Current();
  interface.language = language;
  // Frees the texts that earlier Tr and TrN results may point into, so such pointers must not be
  // kept across another call.
  interface.catalogs.clear();
  if (language == Language::kFrench) return;
  const std::filesystem::path dir = localeDir / std::string(LanguageCode(language)) / "LC_MESSAGES";
  for (std::string_view name : catalogs) {
    MessageCatalog catalog = MessageCatalog::Load(dir / (std::string(name) + ".mo"));
    if (!catalog.empty()) interface.catalogs.push_back(std::move(catalog));
  }
}

std::filesystem::path CatalogDirectory() {
  std::error_code error;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  if (!error) {
    // The first parent_path drops the program's name, the second its directory: /usr/bin/x leads
    // to /usr/share/locale.
    const std::filesystem::path beside = program.parent_path().parent_path() / "share" / "locale";
    if (std::filesystem::is_directory(beside, error)) return beside;
  }
  return MORVIL_LOCALEDIR;
}

void TakeInterfaceLocale() {
  // Has to come first: LC_ALL resets every category and would undo the two calls below.
  std::setlocale(LC_ALL, "C");
  std::setlocale(LC_CTYPE, "");
  std::setlocale(LC_MESSAGES, "");
}

void StartInterfaceLanguage(std::initializer_list<std::string_view> catalogs) {
  TakeInterfaceLocale();
  UseLanguage(LanguageFromEnvironment(), CatalogDirectory(), catalogs);
}

}  // namespace morvil
