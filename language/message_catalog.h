// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace morvil {

// A compiled gettext catalog (a .mo file, as msgfmt writes it), held in
// memory and searched by its original texts. Read by our own code rather
// than through glibc's gettext(): glibc picks the catalog from the process's
// locale and ignores LANGUAGE under the C locale, so it cannot be told "this
// language, whatever the locale says" without changing the environment the
// program's children inherit.
class MessageCatalog {
 public:
  MessageCatalog() = default;

  // An empty catalog when the file is missing or not a well-formed catalog:
  // a broken translation must leave the original texts, never stop the
  // program or read past the file.
  [[nodiscard]] static MessageCatalog Load(const std::filesystem::path& file);
  [[nodiscard]] static MessageCatalog FromBytes(std::string bytes);

  [[nodiscard]] bool empty() const noexcept { return count_ == 0; }
  [[nodiscard]] std::uint32_t size() const noexcept { return count_; }

  // The translation of `original`, or null when the catalog has none (or an
  // empty one, which msgfmt keeps only for fuzzy or untranslated entries).
  [[nodiscard]] const char* Find(std::string_view original) const;
  // The plural entry keyed by its singular text: form 0 is the singular, 1
  // the plural, as the catalog's language orders them.
  [[nodiscard]] const char* FindPlural(std::string_view singular, unsigned form) const;

 private:
  struct Entry {
    std::string_view original;
    std::string_view translation;  // forms separated by NUL
  };
  [[nodiscard]] std::uint32_t Word(std::size_t offset) const;
  [[nodiscard]] bool EntryAt(std::uint32_t table, std::uint32_t index,
                             std::string_view& text) const;
  [[nodiscard]] bool Lookup(std::string_view singular, Entry& entry) const;

  std::string bytes_;
  bool swapped_ = false;
  std::uint32_t count_ = 0;
  std::uint32_t originals_ = 0;
  std::uint32_t translations_ = 0;
};

}  // namespace morvil
