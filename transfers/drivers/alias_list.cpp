#include "transfers/drivers/alias_list.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace morvil {

namespace {

std::size_t SlotCountFor(std::size_t count) {
  std::size_t slots = 16;
  while (slots < 2 * count) slots *= 2;
  return slots;
}

}  // namespace

AliasList::AliasList(std::size_t expectedCount) : slots_(SlotCountFor(expectedCount), 0) {
  aliases_.reserve(expectedCount);
}

std::uint64_t AliasList::Hash(AnsiView text) {
  std::uint64_t h = 14695981039346656037ull;  // FNV-1a
  for (const char c : text) {
    h ^= static_cast<unsigned char>(c);
    h *= 1099511628211ull;
  }
  return h;
}

std::int64_t AliasList::Find(AnsiView text) const {
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t i = Hash(text) & mask;; i = (i + 1) & mask) {
    const std::uint32_t slot = slots_[i];
    if (slot == 0) return -1;
    const Alias& alias = aliases_[slot - 1];
    if (AnsiView(alias.bytes.data(), alias.length) == text) return slot - 1;
  }
}

void AliasList::Insert(AnsiView text) {
  if (2 * (aliases_.size() + 1) > slots_.size()) Grow();
  Alias alias;
  alias.length = static_cast<std::uint8_t>(std::min(text.size(), kMaxLength));
  std::memcpy(alias.bytes.data(), text.data(), alias.length);
  aliases_.push_back(alias);
  const std::size_t mask = slots_.size() - 1;
  std::size_t i = Hash(text) & mask;
  while (slots_[i] != 0) i = (i + 1) & mask;
  slots_[i] = static_cast<std::uint32_t>(aliases_.size());
}

void AliasList::Grow() {
  slots_.assign(slots_.size() * 2, 0);
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t n = 0; n < aliases_.size(); ++n) {
    const Alias& alias = aliases_[n];
    std::size_t i = Hash(AnsiView(alias.bytes.data(), alias.length)) & mask;
    while (slots_[i] != 0) i = (i + 1) & mask;
    slots_[i] = static_cast<std::uint32_t>(n + 1);
  }
}

void AliasList::Take(AnsiView base, AnsiString& alias) {
  alias.assign(base);
  const std::int64_t baseIndex = Find(base);
  if (baseIndex >= 0) {
    std::uint32_t k = aliases_[baseIndex].nextSuffix;
    char suffix[16];
    for (;; ++k) {
      const int length = std::snprintf(suffix, sizeof suffix, "#%05u", k);
      alias.assign(base);
      alias.append(suffix, static_cast<std::size_t>(length));
      if (Find(alias) < 0) break;
    }
    // Find() may not hold across Insert (Grow), so keep the index, not a reference.
    aliases_[baseIndex].nextSuffix = k + 1;
  }
  Insert(alias);
}

}  // namespace morvil
