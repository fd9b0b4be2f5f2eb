// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
// The word and sixteen-byte helpers against the byte loops they stand for.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "formats/text/byte_words.h"

namespace morvil::byte_words {
namespace {

// Each short length, its bytes in an allocation of exactly that size, so
// that a read past them is the sanitizer's fault to report; upper-half
// bytes and a 0 among them, which must come out where they were.
TEST(ByteWordsTest, AShortLoadHoldsItsBytesAndZerosPastThem) {
  for (std::size_t n = 0; n <= 8; ++n) {
    for (std::size_t zeroAt = 0; zeroAt <= n; ++zeroAt) {
      const auto bytes = std::make_unique<unsigned char[]>(n);
      std::uint64_t expected = 0;
      for (std::size_t k = 0; k < n; ++k) {
        bytes[k] = k == zeroAt ? 0 : static_cast<unsigned char>(0x41 + 0x13 * k);
        expected |= std::uint64_t{bytes[k]} << (8 * k);
      }
      EXPECT_EQ(LoadShort(bytes.get(), n), expected) << "n " << n << " zero at " << zeroAt;
    }
  }
}

// The same for sixteen lanes: each length up to a whole piece, exactly
// allocated, the lanes past it 0.
TEST(ByteWordsTest, AShortPieceHoldsItsBytesAndZerosPastThem) {
  for (std::size_t n = 0; n <= 16; ++n) {
    const auto bytes = std::make_unique<unsigned char[]>(n);
    for (std::size_t k = 0; k < n; ++k) bytes[k] = static_cast<unsigned char>(0x80 + 7 * k);
    const Bytes16 v = LoadShort16(bytes.get(), n);
    for (std::size_t k = 0; k < 16; ++k) {
      EXPECT_EQ(v[k], k < n ? bytes[k] : 0) << "n " << n << " lane " << k;
    }
  }
}

// Lanes read from a comparison: which answered, the first of them, none.
TEST(ByteWordsTest, LanesTellEachAnsweringByteAndTheFirst) {
  const auto check = [](std::uint32_t pattern) {
    Bytes16 v{};
    for (int k = 0; k < 16; ++k) v[k] = (pattern >> k) & 1 ? 0x80 : 0x7F;
    const Lanes lanes = Lanes::Of(v >= 0x80);
    EXPECT_EQ(lanes.Any(), pattern != 0) << pattern;
    std::size_t first = 16;
    for (std::size_t k = 0; k < 16; ++k) {
      if ((pattern >> k) & 1) {
        first = k;
        break;
      }
    }
    EXPECT_EQ(lanes.First(), first) << pattern;
  };
  for (std::uint32_t pattern = 0; pattern < 0x10000; ++pattern) check(pattern);
}

}  // namespace
}  // namespace morvil::byte_words
