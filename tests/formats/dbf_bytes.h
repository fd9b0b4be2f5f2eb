// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#pragma once

// dBase tables and memo files put together byte by byte, as the writers of
// each variant lay them out, for the reading tests.

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace morvil::testing {

using RawBytes = std::vector<unsigned char>;

inline RawBytes B(const std::string& s) { return RawBytes(s.begin(), s.end()); }

inline void Put(RawBytes& out, const RawBytes& more) {
  out.insert(out.end(), more.begin(), more.end());
}

inline void PutLe(RawBytes& out, std::uint64_t v, int width) {
  for (int i = 0; i < width; ++i) out.push_back(static_cast<unsigned char>(v >> (8 * i)));
}

inline void PutBe(RawBytes& out, std::uint64_t v, int width) {
  for (int i = width - 1; i >= 0; --i) out.push_back(static_cast<unsigned char>(v >> (8 * i)));
}

inline RawBytes Le(std::uint64_t v, int width) {
  RawBytes b;
  PutLe(b, v, width);
  return b;
}

inline RawBytes Be(std::uint64_t v, int width) {
  RawBytes b;
  PutBe(b, v, width);
  return b;
}

struct FieldDesc {
  std::string name;
  char type;
  int length;
  int decimals = 0;
  unsigned char flags = 0;  // byte 18: Visual FoxPro's system and nullable bits
};

// One record: the deletion flag, then each field's bytes in order.
inline RawBytes Record(char flag, const std::vector<RawBytes>& values) {
  RawBytes r{static_cast<unsigned char>(flag)};
  for (const RawBytes& v : values) Put(r, v);
  return r;
}

inline int RecordLengthOf(const std::vector<FieldDesc>& fields) {
  int sum = 1;
  for (const FieldDesc& f : fields) sum += f.length;
  return sum;
}

// Header of 32 bytes, 32-byte descriptors, 0x0D, `backlink` bytes 0 (Visual
// FoxPro's 263), the records, 0x1A.
inline RawBytes Table(unsigned char version, const std::vector<FieldDesc>& fields,
                      const std::vector<RawBytes>& records, std::size_t backlink = 0) {
  RawBytes b{version, 126, 12, 22};
  PutLe(b, records.size(), 4);
  PutLe(b, 32 + 32 * fields.size() + 1 + backlink, 2);
  PutLe(b, static_cast<std::uint64_t>(RecordLengthOf(fields)), 2);
  b.resize(32, 0);
  std::uint64_t displacement = 1;
  for (const FieldDesc& f : fields) {
    RawBytes d(32, 0);
    for (std::size_t i = 0; i < f.name.size() && i < 11; ++i) d[i] = f.name[i];
    d[11] = static_cast<unsigned char>(f.type);
    for (int i = 0; i < 4; ++i) d[12 + i] = static_cast<unsigned char>(displacement >> (8 * i));
    d[16] = static_cast<unsigned char>(f.length);
    d[17] = static_cast<unsigned char>(f.decimals);
    d[18] = f.flags;
    Put(b, d);
    displacement += static_cast<std::uint64_t>(f.length);
  }
  b.push_back(0x0D);
  b.insert(b.end(), backlink, 0);
  for (const RawBytes& r : records) Put(b, r);
  b.push_back(0x1A);
  return b;
}

// dBase level 7: a 68-byte header (32, the language driver name, 4 reserved),
// 48-byte descriptors with 32-byte names, 0x0D, the records.
inline RawBytes Level7Table(const std::vector<FieldDesc>& fields,
                            const std::vector<RawBytes>& records) {
  RawBytes b{0x04, 126, 12, 22};
  PutLe(b, records.size(), 4);
  PutLe(b, 68 + 48 * fields.size() + 1, 2);
  PutLe(b, static_cast<std::uint64_t>(RecordLengthOf(fields)), 2);
  b.resize(32, 0);
  Put(b, B("DBWINUS0"));
  b.resize(68, 0);
  for (const FieldDesc& f : fields) {
    RawBytes d(48, 0);
    for (std::size_t i = 0; i < f.name.size() && i < 32; ++i) d[i] = f.name[i];
    d[32] = static_cast<unsigned char>(f.type);
    d[33] = static_cast<unsigned char>(f.length);
    d[34] = static_cast<unsigned char>(f.decimals);
    Put(b, d);
  }
  b.push_back(0x0D);
  for (const RawBytes& r : records) Put(b, r);
  b.push_back(0x1A);
  return b;
}

// A dBase III memo file: 512-byte header (next free block), then each memo
// from its own block, ended by 0x1A 0x1A.
inline RawBytes Dbt3(const std::vector<std::string>& memos) {
  RawBytes b(512, 0);
  for (const std::string& m : memos) {
    Put(b, B(m));
    b.push_back(0x1A);
    b.push_back(0x1A);
    b.resize((b.size() + 511) / 512 * 512, 0);
  }
  const std::size_t next = b.size() / 512;
  for (int i = 0; i < 4; ++i) b[i] = static_cast<unsigned char>(next >> (8 * i));
  return b;
}

// A dBase IV memo file: the block size at offset 20; each memo FF FF 08 00,
// its length including those 8 bytes, the text.
inline RawBytes Dbt4(std::uint16_t blockSize, const std::vector<std::string>& memos) {
  RawBytes b(blockSize, 0);
  b[20] = static_cast<unsigned char>(blockSize);
  b[21] = static_cast<unsigned char>(blockSize >> 8);
  for (const std::string& m : memos) {
    Put(b, {0xFF, 0xFF, 0x08, 0x00});
    PutLe(b, m.size() + 8, 4);
    Put(b, B(m));
    b.resize((b.size() + blockSize - 1) / blockSize * blockSize, 0);
  }
  return b;
}

// A FoxPro memo file: big-endian next free block at 0 and block size at 6,
// a 512-byte header; each memo its type (1 text, 0 picture), its length, its bytes.
inline RawBytes Fpt(std::uint16_t blockSize,
                    const std::vector<std::pair<int, std::string>>& memos) {
  RawBytes b(512, 0);
  const std::size_t unit = blockSize == 0 ? 1 : blockSize;
  b.resize((b.size() + unit - 1) / unit * unit, 0);
  for (const auto& [type, text] : memos) {
    PutBe(b, static_cast<std::uint64_t>(type), 4);
    PutBe(b, text.size(), 4);
    Put(b, B(text));
    b.resize((b.size() + unit - 1) / unit * unit, 0);
  }
  const std::size_t next = b.size() / unit;
  for (int i = 0; i < 4; ++i) b[i] = static_cast<unsigned char>(next >> (8 * (3 - i)));
  b[6] = static_cast<unsigned char>(blockSize >> 8);
  b[7] = static_cast<unsigned char>(blockSize);
  return b;
}

// The block where the n-th memo (from 0) of the builders above starts, for
// memos that each fit in one block.
inline std::uint32_t FirstBlock(std::size_t headerBytes, std::size_t blockSize) {
  return static_cast<std::uint32_t>((headerBytes + blockSize - 1) / blockSize);
}

}  // namespace morvil::testing
