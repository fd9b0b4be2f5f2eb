// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#pragma once

// Both file formats store their integers little-endian, whatever the machine:
// these are the only places that put the bytes together or apart. FoxPro's
// memo files and dBase level 7's binary fields are the big-endian exceptions.

#include <array>
#include <cstdint>

namespace morvil::byte_order {

[[nodiscard]] constexpr std::uint16_t GetU16(const unsigned char* p) {
  return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}

[[nodiscard]] constexpr std::uint32_t GetU32(const unsigned char* p) {
  return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 |
         std::uint32_t{p[3]} << 24;
}

// Two's complement, as the files were written on the machines of their time.
[[nodiscard]] constexpr std::int32_t GetI32(const unsigned char* p) {
  return static_cast<std::int32_t>(GetU32(p));
}

constexpr void PutU16(unsigned char* p, std::uint16_t v) {
  p[0] = static_cast<unsigned char>(v);
  p[1] = static_cast<unsigned char>(v >> 8);
}

constexpr void PutU32(unsigned char* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
}

constexpr void PutI32(unsigned char* p, std::int32_t v) {
  PutU32(p, static_cast<std::uint32_t>(v));
}

[[nodiscard]] constexpr std::uint16_t GetU16BigEndian(const unsigned char* p) {
  return static_cast<std::uint16_t>(p[0] << 8 | p[1]);
}

[[nodiscard]] constexpr std::uint32_t GetU32BigEndian(const unsigned char* p) {
  return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 |
         std::uint32_t{p[3]};
}

[[nodiscard]] constexpr std::uint64_t GetU64(const unsigned char* p) {
  return std::uint64_t{GetU32(p)} | std::uint64_t{GetU32(p + 4)} << 32;
}

[[nodiscard]] constexpr std::uint64_t GetU64BigEndian(const unsigned char* p) {
  return std::uint64_t{GetU32BigEndian(p)} << 32 | std::uint64_t{GetU32BigEndian(p + 4)};
}

static_assert(GetU32BigEndian(std::array<unsigned char, 4>{0, 0, 2, 1}.data()) == 0x201);
static_assert(GetI32(std::array<unsigned char, 4>{0xFE, 0xFF, 0xFF, 0xFF}.data()) == -2);
static_assert(GetU16(std::array<unsigned char, 2>{0x34, 0x12}.data()) == 0x1234);

}  // namespace morvil::byte_order
