// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

// Record texts are short and mostly plain ASCII: eight bytes at a time, one
// test tells a whole word needs no look of its own. The words are read in
// memory order on a little-endian machine, so that the lowest marked byte is
// the first in the text.
namespace morvil::byte_words {

inline constexpr std::uint64_t kLowBits = 0x0101010101010101ull;
inline constexpr std::uint64_t kHighBits = 0x8080808080808080ull;
inline constexpr std::uint64_t kBlanks = 0x2020202020202020ull;

[[nodiscard]] inline std::uint64_t Load(const void* p) {
  std::uint64_t w;
  std::memcpy(&w, p, sizeof w);
  return w;
}

// The `n` (0 to 8) bytes at `p` as the low end of a word whose other bytes
// are 0, never a byte past them read: two loads that overlap, their common
// bytes the same, instead of a step for each byte of a short text.
[[nodiscard]] inline std::uint64_t LoadShort(const unsigned char* p, std::size_t n) {
  if (n >= 4) {
    std::uint32_t first;
    std::uint32_t last;
    std::memcpy(&first, p, sizeof first);
    std::memcpy(&last, p + n - 4, sizeof last);
    return std::uint64_t{first} | (std::uint64_t{last} << (8 * (n - 4)));
  }
  if (n >= 2) {
    std::uint16_t first;
    std::uint16_t last;
    std::memcpy(&first, p, sizeof first);
    std::memcpy(&last, p + n - 2, sizeof last);
    return std::uint64_t{first} | (std::uint64_t{last} << (8 * (n - 2)));
  }
  return n == 1 ? std::uint64_t{p[0]} : 0;
}

[[nodiscard]] constexpr bool HasUpperHalf(std::uint64_t w) { return (w & kHighBits) != 0; }

// The high bit of each byte 0, and perhaps of some bytes after the first
// (borrows): the lowest bit set is exactly the first byte 0.
[[nodiscard]] constexpr std::uint64_t ZeroBytes(std::uint64_t w) {
  return (w - kLowBits) & ~w & kHighBits;
}

// The same for the bytes equal to `byte`.
[[nodiscard]] constexpr std::uint64_t BytesEqual(std::uint64_t w, unsigned char byte) {
  return ZeroBytes(w ^ (kLowBits * byte));
}

// The same for the bytes below `limit` (at most 0x80).
[[nodiscard]] constexpr std::uint64_t BytesBelow(std::uint64_t w, unsigned char limit) {
  return (w - kLowBits * limit) & ~w & kHighBits;
}

// Whether a byte is below 0x20 or is 0x7F (no byte of the upper half is).
[[nodiscard]] constexpr bool HasControl(std::uint64_t w) {
  return (BytesBelow(w, 0x20) | BytesEqual(w, 0x7F)) != 0;
}

// Where the first marked byte of a mask made above is.
[[nodiscard]] constexpr std::size_t FirstMarked(std::uint64_t mask) {
  return static_cast<std::size_t>(std::countr_zero(mask)) / 8;
}

// The first `n` (0 to 8) bytes of a word kept, the others cleared.
[[nodiscard]] constexpr std::uint64_t KeepFirst(std::uint64_t w, std::size_t n) {
  return n >= 8 ? w : w & ((std::uint64_t{1} << (8 * n)) - 1);
}

// Sixteen bytes in one step where the processor can (the compiler's vector
// extension: SSE2, NEON): a comparison gives a lane of 0xFF for each byte
// that answers it.
using Bytes16 = unsigned char __attribute__((vector_size(16)));

[[nodiscard]] inline Bytes16 Load16(const void* p) {
  Bytes16 v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

// The same for the `n` (0 to 16) bytes at `p` as the first lanes of sixteen,
// the others 0: a short text looked at in one step.
[[nodiscard]] inline Bytes16 LoadShort16(const unsigned char* p, std::size_t n) {
  if (n == 16) return Load16(p);
  // Made of its two words in registers: stored to memory and read back as
  // one piece, the read would wait for both stores to land.
  using Words2 = std::uint64_t __attribute__((vector_size(16)));
  const Words2 words =
      n >= 8 ? Words2{Load(p), LoadShort(p + 8, n - 8)} : Words2{LoadShort(p, n), 0};
  return reinterpret_cast<Bytes16>(words);
}

// A comparison's lanes as a mask of sixteen bits, the first byte in the
// lowest: one instruction on SSE2 (every x86-64), and the first lane that
// answered one count of trailing zeros instead of a test of each half.
struct Lanes {
  std::uint32_t mask = 0;

  template <typename Compared>
  [[nodiscard]] static Lanes Of(const Compared& compared) {
    static_assert(sizeof compared == 16);
#if defined(__SSE2__)
    using Chars16 = char __attribute__((vector_size(16)));
    Chars16 chars;
    std::memcpy(&chars, &compared, sizeof chars);
    return Lanes{static_cast<std::uint32_t>(__builtin_ia32_pmovmskb128(chars))};
#else
    // Each lane's high bit gathered into one byte by a multiplication that
    // moves the bits of the eight lanes to the top byte without carries.
    std::uint64_t low = 0;
    std::uint64_t high = 0;
    std::memcpy(&low, &compared, 8);
    std::memcpy(&high, reinterpret_cast<const unsigned char*>(&compared) + 8, 8);
    const auto gather = [](std::uint64_t w) {
      return static_cast<std::uint32_t>(((w & kHighBits) * 0x0002040810204081ull) >> 56);
    };
    return Lanes{gather(low) | (gather(high) << 8)};
#endif
  }
  [[nodiscard]] bool Any() const { return mask != 0; }
  // The first byte that answered, 16 when none did.
  [[nodiscard]] std::size_t First() const {
    return static_cast<std::size_t>(std::countr_zero(mask | 0x10000u));
  }
};

}  // namespace morvil::byte_words
