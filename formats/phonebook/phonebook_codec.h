// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#pragma once

// The header that a new set starts with. Internal to the phonebook objects.

#include <array>
#include <cstdint>

#include "formats/files/byte_order.h"
#include "formats/phonebook/phonebook_layout.h"

namespace morvil::phonebook_codec {

using byte_order::PutU16;
using byte_order::PutU32;

using HeaderImage = std::array<unsigned char, kPhonebookHeaderSize>;

// The header of a new version 5 set, record count 0.
constexpr HeaderImage WrittenHeader() {
  HeaderImage h{};
  for (std::size_t i = 0; i < kPhonebookHeaderText.size(); ++i) {
    h[i] = static_cast<unsigned char>(kPhonebookHeaderText[i]);
  }
  for (const std::size_t at : {kHeaderLineBreak1Offset, kHeaderLineBreak2Offset}) {
    h[at] = 0x0A;
    h[at + 1] = 0x0D;
  }
  h[kHeaderEofMarkOffset] = kHeaderEofMark;
  for (const HeaderWord& word : kHeaderConstantWords) PutU16(&h[word.offset], word.value);
  PutU32(&h[kHeaderDataOffsetOffset], static_cast<std::uint32_t>(kWrittenDataOffset));
  PutU16(&h[kHeaderCountOffset], 0);
  PutU16(&h[kHeaderRecordSizeOffset], kWrittenRecordSize);
  PutU16(&h[kHeaderFieldCountOffset], static_cast<std::uint16_t>(kFieldTable.size()));
  for (std::size_t i = 0; i < kFieldTable.size(); ++i) {
    unsigned char* entry = &h[kHeaderFieldTableOffset + i * kFieldTableEntrySize];
    PutU32(entry, kFieldTable[i].offset);
    PutU16(entry + 4, kFieldTable[i].width);
    PutU16(entry + 6, kFieldTable[i].attribute);
  }
  return h;
}

}  // namespace morvil::phonebook_codec
