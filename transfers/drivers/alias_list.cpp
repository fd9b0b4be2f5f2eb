// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#include "transfers/drivers/alias_list.h"

#include <algorithm>
#include <cstring>

#include "formats/files/byte_order.h"
#include "formats/files/runtime_error.h"

namespace morvil {

namespace {

// Two slots for three aliases at most: linear probing stays short.
std::size_t SlotCountFor(std::size_t count) {
  return std::max<std::size_t>(16, count + count / 2 + 1);
}

}  // namespace

AliasList::AliasList(std::size_t expectedCount) : slots_(SlotCountFor(expectedCount), 0) {
  // Reserved, not touched: only the pages the aliases fill count.
  arena_.reserve(expectedCount * (kEntryHeader + kMaxLength));
}

std::uint32_t AliasList::Hash(AnsiView text) {
  std::uint32_t h = 2166136261u;  // FNV-1a, then mixed so that every bit counts
  for (const char c : text) {
    h ^= static_cast<unsigned char>(c);
    h *= 16777619u;
  }
  h ^= h >> 16;
  h *= 0x85EBCA6Bu;
  h ^= h >> 13;
  h *= 0xC2B2AE35u;
  h ^= h >> 16;
  return h;
}

AnsiView AliasList::TextOf(std::uint32_t slot) const {
  const std::size_t offset = (slot & kOffsetMask) - 1;
  const std::size_t length = (slot >> kOffsetBits) & kLengthMask;
  return AnsiView(reinterpret_cast<const char*>(arena_.data()) + offset + kEntryHeader, length);
}

std::uint32_t AliasList::Find(AnsiView text) const {
  const std::uint32_t hash = Hash(text);
  const std::uint32_t tag = Tag(hash);
  const std::uint32_t tagMask = Tag(~0u);
  for (std::size_t i = Home(hash);; i = i + 1 == slots_.size() ? 0 : i + 1) {
    const std::uint32_t slot = slots_[i];
    if (slot == 0) return 0;
    if ((slot & tagMask) == tag && TextOf(slot) == text) return slot;
  }
}

void AliasList::Place(std::uint32_t slot, std::uint32_t hash) {
  std::size_t i = Home(hash);
  while (slots_[i] != 0) i = i + 1 == slots_.size() ? 0 : i + 1;
  slots_[i] = slot;
}

void AliasList::Grow() {
  std::vector<std::uint32_t> old(slots_.size() * 2, 0);
  old.swap(slots_);
  for (const std::uint32_t slot : old) {
    if (slot != 0) Place(slot, Hash(TextOf(slot)));
  }
}

void AliasList::Insert(AnsiView text) {
  text = text.substr(0, kMaxLength);
  const std::size_t offset = arena_.size();
  // Far past a phonebook's 65535 records: the index cannot name it.
  if (offset + kEntryHeader + text.size() >= kOffsetMask) ThrowOverflowError();
  if (3 * (count_ + 1) > 2 * slots_.size()) Grow();
  arena_.resize(offset + kEntryHeader + text.size());
  std::memcpy(arena_.data() + offset + kEntryHeader, text.data(), text.size());
  ++count_;
  const std::uint32_t hash = Hash(text);
  Place(Tag(hash) | static_cast<std::uint32_t>(text.size()) << kOffsetBits |
            static_cast<std::uint32_t>(offset + 1),
        hash);
}

void AliasList::Take(AnsiView base, AnsiString& alias) {
  alias.assign(base);
  const std::uint32_t baseSlot = Find(base);
  if (baseSlot != 0) {
    const std::size_t entry = (baseSlot & kOffsetMask) - 1;
    std::uint32_t k = byte_order::GetU16(arena_.data() + entry);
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
      if (Find(alias) == 0) break;
    }
    // An offset, not a pointer: Insert may move the arena.
    byte_order::PutU16(arena_.data() + entry,
                       static_cast<std::uint16_t>(std::min<std::uint32_t>(k + 1, 0xFFFF)));
  }
  Insert(alias);
}

}  // namespace morvil
