#include "transfers/drivers/alias_list.h"

#include <algorithm>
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
  const std::uint64_t hash = Hash(text);
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
    const std::uint64_t slot = slots_[i];
    if (slot == 0) return -1;
    if ((slot ^ hash) >> 32 != 0) continue;
    const std::size_t index = (slot & 0xFFFFFFFFu) - 1;
    const Alias& alias = aliases_[index];
    if (AnsiView(alias.bytes.data(), alias.length) == text) return static_cast<std::int64_t>(index);
  }
}

void AliasList::Insert(AnsiView text) {
  if (2 * (aliases_.size() + 1) > slots_.size()) Grow();
  Alias alias;
  alias.length = static_cast<std::uint8_t>(std::min(text.size(), kMaxLength));
  std::memcpy(alias.bytes.data(), text.data(), alias.length);
  aliases_.push_back(alias);
  Place(aliases_.size() - 1);
}

void AliasList::Place(std::size_t index) {
  const Alias& alias = aliases_[index];
  const std::uint64_t hash = Hash(AnsiView(alias.bytes.data(), alias.length));
  const std::size_t mask = slots_.size() - 1;
  std::size_t i = hash & mask;
  while (slots_[i] != 0) i = (i + 1) & mask;
  slots_[i] = Slot(hash, index);
}

void AliasList::Grow() {
  slots_.assign(slots_.size() * 2, 0);
  for (std::size_t n = 0; n < aliases_.size(); ++n) Place(n);
}

void AliasList::Take(AnsiView base, AnsiString& alias) {
  alias.assign(base);
  const std::int64_t baseIndex = Find(base);
  if (baseIndex >= 0) {
    std::uint32_t k = aliases_[static_cast<std::size_t>(baseIndex)].nextSuffix;
    for (;; ++k) {
      // "#" and the counter in five digits at least, zeros in front.
      char digits[12];
      int length = 0;
      for (std::uint32_t rest = k; rest != 0 || length < 5; rest /= 10) {
        digits[length++] = static_cast<char>('0' + rest % 10);
      }
      alias.assign(base);
      alias.push_back('#');
      while (length > 0) alias.push_back(digits[--length]);
      if (Find(alias) < 0) break;
    }
    // An index, not a reference: Insert may move the aliases.
    aliases_[static_cast<std::size_t>(baseIndex)].nextSuffix = k + 1;
  }
  Insert(alias);
}

}  // namespace morvil
