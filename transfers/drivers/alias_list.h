#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "formats/ansi_text.h"

namespace morvil {

// The aliases written so far in one WinPhone transfer. An alias already taken
// gets "#00000", "#00001", ... after its base, the first one free.
//
// Every alias is upper case in a-z by construction, so comparing them without
// regard to the case of a-z is comparing their bytes. Each base remembers the
// first suffix it has not yet found taken: aliases are never removed, so a
// transfer of 65535 records named alike stays linear.
class AliasList {
 public:
  // Longest alias: 15 characters of base, "#" and the counter.
  static constexpr std::size_t kMaxLength = 24;

  explicit AliasList(std::size_t expectedCount);

  // The unique alias for `base` (at most 15 characters), added to the list.
  void Take(AnsiView base, AnsiString& alias);

 private:
  struct Alias {
    std::array<char, kMaxLength> bytes{};
    std::uint8_t length = 0;
    std::uint32_t nextSuffix = 0;  // first counter not known to be taken
  };

  [[nodiscard]] static std::uint64_t Hash(AnsiView text);
  // Index of `text` in aliases_, or -1.
  [[nodiscard]] std::int64_t Find(AnsiView text) const;
  void Insert(AnsiView text);
  void Place(std::size_t index);
  void Grow();

  // Open addressing; 0 is an empty slot, else the hash's upper half and the
  // alias's index + 1, so that most misses never touch the alias itself.
  [[nodiscard]] static std::uint64_t Slot(std::uint64_t hash, std::size_t index) {
    return (hash & 0xFFFFFFFF00000000ull) | (index + 1);
  }

  std::vector<Alias> aliases_;
  std::vector<std::uint64_t> slots_;
};

}  // namespace morvil
