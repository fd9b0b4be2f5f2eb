// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "formats/text/ansi_text.h"

namespace morvil {

// The aliases written so far in one WinPhone transfer. An alias already taken
// gets "#00000", "#00001", ... after its base, the first one free.
//
// Every alias is upper case in a-z by construction, so comparing them without
// regard to the case of a-z is comparing their bytes. Each base remembers the
// first suffix it has not yet found taken: aliases are never removed, so a
// transfer of 65535 records named alike stays linear.
//
// A transfer keeps every alias until its end, so they are packed, and an
// alias made of a base and its counter is not kept at all: "MARTIN#00007"
// is taken when MARTIN's counter is past 7, since the counter only ever
// passes suffixes that are taken. Only the names the records bring are
// kept, about twenty bytes each with their index: 65535 records named
// alike cost a few bytes, 65535 names all different 1.6 MB.
class AliasList {
 public:
  // Longest alias kept: 15 characters of base, "#" and the counter.
  static constexpr std::size_t kMaxLength = 24;

  explicit AliasList(std::size_t expectedCount);

  // The unique alias for `base` (at most 15 characters), added to the list.
  void Take(AnsiView base, AnsiString& alias);

 private:
  // A name in arena_: the first suffix not known to be taken (32 bits),
  // then its text.
  static constexpr std::size_t kEntryHeader = 4;

  // A slot of the index: 0 when empty, else the entry's offset + 1 (21 bits),
  // its text length (5 bits) and 6 bits of its hash, so that most misses
  // never touch the arena.
  static constexpr int kOffsetBits = 21;
  static constexpr int kLengthBits = 5;
  static constexpr std::uint32_t kOffsetMask = (1u << kOffsetBits) - 1;
  static constexpr std::uint32_t kLengthMask = (1u << kLengthBits) - 1;
  static_assert(kMaxLength <= kLengthMask);

  [[nodiscard]] static std::uint32_t Hash(AnsiView text);
  [[nodiscard]] static std::uint32_t Tag(std::uint32_t hash) {
    return hash << (kOffsetBits + kLengthBits);
  }
  [[nodiscard]] std::size_t Home(std::uint32_t hash) const {
    return static_cast<std::size_t>((std::uint64_t{hash} * slots_.size()) >> 32);
  }
  [[nodiscard]] AnsiView TextOf(std::uint32_t slot) const;
  // The slot of the name `text`, or 0.
  [[nodiscard]] std::uint32_t Find(AnsiView text) const;
  // Whether `text` is an alias made of a kept name and a suffix its counter
  // has passed.
  [[nodiscard]] bool IsMadeAndTaken(AnsiView text) const;
  [[nodiscard]] bool IsTaken(AnsiView text) const {
    return Find(text) != 0 || IsMadeAndTaken(text);
  }
  [[nodiscard]] std::uint32_t CounterOf(std::uint32_t slot) const;
  // Keeps the name `text`; returns its slot.
  std::uint32_t Insert(AnsiView text);
  void Place(std::uint32_t slot, std::uint32_t hash);
  void Grow();

  std::vector<unsigned char> arena_;
  std::vector<std::uint32_t> slots_;
  std::size_t count_ = 0;
};

}  // namespace morvil
