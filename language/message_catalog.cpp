// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#include "language/message_catalog.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <utility>

namespace morvil {

namespace {

// The .mo header: magic, revision, entry count, the offsets of the originals'
// and the translations' tables (each entry a length and an offset).
constexpr std::uint32_t kMagic = 0x950412de;
constexpr std::uint32_t kSwappedMagic = 0xde120495;
constexpr std::size_t kCountOffset = 8;
constexpr std::size_t kOriginalsOffset = 12;
constexpr std::size_t kTranslationsOffset = 16;
constexpr std::size_t kHeaderSize = 28;

std::uint32_t Swap(std::uint32_t v) {
  return (v >> 24) | ((v >> 8) & 0xff00U) | ((v << 8) & 0xff0000U) | (v << 24);
}

// The part of an entry before its first NUL: the singular of a plural entry.
std::string_view FirstForm(std::string_view text) { return text.substr(0, text.find('\0')); }

}  // namespace

MessageCatalog MessageCatalog::Load(const std::filesystem::path& file) {
  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(std::fopen(file.c_str(), "rb"),
                                                           &std::fclose);
  if (!in) return {};
  std::string bytes;
  char buffer[16384];
  std::size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, in.get())) > 0) bytes.append(buffer, got);
  // A directory opens, then fails to read: no catalog either.
  if (std::ferror(in.get()) != 0) return {};
  return FromBytes(std::move(bytes));
}

MessageCatalog MessageCatalog::FromBytes(std::string bytes) {
  MessageCatalog catalog;
  catalog.bytes_ = std::move(bytes);
  if (catalog.bytes_.size() < kHeaderSize) return {};
  const std::uint32_t magic = catalog.Word(0);
  if (magic != kMagic) {
    if (magic != kSwappedMagic) return {};
    catalog.swapped_ = true;
  }
  const std::uint64_t count = catalog.Word(kCountOffset);
  const std::uint64_t originals = catalog.Word(kOriginalsOffset);
  const std::uint64_t translations = catalog.Word(kTranslationsOffset);
  const std::uint64_t size = catalog.bytes_.size();
  if (originals + count * 8 > size || translations + count * 8 > size) return {};
  catalog.count_ = static_cast<std::uint32_t>(count);
  catalog.originals_ = static_cast<std::uint32_t>(originals);
  catalog.translations_ = static_cast<std::uint32_t>(translations);
  // Every entry is checked once here, so that a lookup never meets a bad one.
  for (std::uint32_t i = 0; i < catalog.count_; ++i) {
    std::string_view text;
    if (!catalog.EntryAt(catalog.originals_, i, text) ||
        !catalog.EntryAt(catalog.translations_, i, text)) {
      return {};
    }
  }
  return catalog;
}

std::uint32_t MessageCatalog::Word(std::size_t offset) const {
  std::uint32_t v;
  std::memcpy(&v, bytes_.data() + offset, sizeof v);
  return swapped_ ? Swap(v) : v;
}

bool MessageCatalog::EntryAt(std::uint32_t table, std::uint32_t index,
                             std::string_view& text) const {
  const std::size_t at = static_cast<std::size_t>(table) + static_cast<std::size_t>(index) * 8;
  const std::uint64_t length = Word(at);
  const std::uint64_t offset = Word(at + 4);
  // msgfmt ends every text with a NUL, which the length leaves out.
  if (offset + length >= bytes_.size() || bytes_[offset + length] != '\0') return false;
  text = std::string_view(bytes_.data() + offset, length);
  return true;
}

bool MessageCatalog::Lookup(std::string_view singular, Entry& entry) const {
  // msgfmt sorts the originals by their bytes, so a binary search finds one.
  std::uint32_t low = 0;
  std::uint32_t high = count_;
  while (low < high) {
    const std::uint32_t middle = low + (high - low) / 2;
    std::string_view original;
    (void)EntryAt(originals_, middle, original);
    const int order = FirstForm(original).compare(singular);
    if (order == 0) {
      entry.original = original;
      (void)EntryAt(translations_, middle, entry.translation);
      return !entry.translation.empty();
    }
    if (order < 0) {
      low = middle + 1;
    } else {
      high = middle;
    }
  }
  return false;
}

const char* MessageCatalog::Find(std::string_view original) const {
  // The header entry (an empty original) is no translation.
  if (original.empty()) return nullptr;
  Entry entry;
  if (!Lookup(original, entry)) return nullptr;
  return entry.translation.data();
}

const char* MessageCatalog::FindPlural(std::string_view singular, unsigned form) const {
  if (singular.empty()) return nullptr;
  Entry entry;
  if (!Lookup(singular, entry)) return nullptr;
  std::string_view forms = entry.translation;
  for (unsigned i = 0; i < form; ++i) {
    const std::size_t end = forms.find('\0');
    if (end == std::string_view::npos) return nullptr;
    forms.remove_prefix(end + 1);
  }
  return forms.empty() ? nullptr : forms.data();
}

}  // namespace morvil
