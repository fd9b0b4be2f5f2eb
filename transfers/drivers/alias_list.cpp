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

AliasList::AliasList(std::size_t expectedCount) : slots_(SlotCountFor(0), 0) {
  // Reserved, not touched: only the pages the names fill count. The index
  // grows with the names, which are often far fewer than the records.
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

std::uint32_t AliasList::CounterOf(std::uint32_t slot) const {
  return byte_order::GetU32(arena_.data() + (slot & kOffsetMask) - 1);
}

bool AliasList::IsMadeAndTaken(AnsiView text) const {
  // "#" and the counter in five digits at least, zeros in front, as Take
  // writes it and only so.
  const std::size_t hash = text.rfind('#');
  if (hash == AnsiView::npos) return false;
  const AnsiView digits = text.substr(hash + 1);
  if (digits.size() < 5 || digits.size() > 9 || (digits.size() > 5 && digits[0] == '0')) {
    return false;
  }
  std::uint32_t k = 0;
  for (const char c : digits) {
    if (c < '0' || c > '9') return false;
    k = k * 10 + static_cast<std::uint32_t>(c - '0');
  }
  const std::uint32_t base = Find(text.substr(0, hash));
  return base != 0 && k < CounterOf(base);
}

std::uint32_t AliasList::Insert(AnsiView text) {
  text = text.substr(0, kMaxLength);
  const std::size_t offset = arena_.size();
  // Far past a phonebook's 65535 records: the index cannot name it.
  if (offset + kEntryHeader + text.size() >= kOffsetMask) ThrowOverflowError();
  if (3 * (count_ + 1) > 2 * slots_.size()) Grow();
  arena_.resize(offset + kEntryHeader + text.size());
  byte_order::PutU32(arena_.data() + offset, 0);
  std::memcpy(arena_.data() + offset + kEntryHeader, text.data(), text.size());
  ++count_;
  const std::uint32_t hash = Hash(text);
  const std::uint32_t slot = Tag(hash) | static_cast<std::uint32_t>(text.size()) << kOffsetBits |
                             static_cast<std::uint32_t>(offset + 1);
  Place(slot, hash);
  return slot;
}

void AliasList::Take(AnsiView base, AnsiString& alias) {
  alias.assign(base);
  std::uint32_t baseSlot = Find(base);
  // A made alias brought again as a name gets a counter of its own.
  if (baseSlot == 0 && IsMadeAndTaken(base)) baseSlot = Insert(base);
  if (baseSlot == 0) {
    Insert(base);
    return;
  }
  std::uint32_t k = CounterOf(baseSlot);
  for (;; ++k) {
    char digits[12];
    int length = 0;
    for (std::uint32_t rest = k; rest != 0 || length < 5; rest /= 10) {
      digits[length++] = static_cast<char>('0' + rest % 10);
    }
    alias.assign(base);
    alias.push_back('#');
    while (length > 0) alias.push_back(digits[--length]);
    if (!IsTaken(alias)) break;
  }
  // Made, so taken from now on: the counter passes it, nothing is kept.
  // An offset, not a pointer: Insert may have moved the arena.
  byte_order::PutU32(arena_.data() + (baseSlot & kOffsetMask) - 1, k + 1);
}

}  // namespace morvil
