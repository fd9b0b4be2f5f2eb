// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

// Offsets and widths of the dBase III file layout as this system writes and
// reads it, and of the variants and memo files other programs write.
// docs/dbf_format.md describes the layout as a whole.

namespace morvil {

// Appended to the base name of a file this system writes (never replacing a dot in it).
inline constexpr std::string_view kDbfExtension = ".DBF";

// --- header (32 bytes), little-endian numbers
inline constexpr std::size_t kDbfHeaderSize = 32;
inline constexpr std::size_t kDbfVersionOffset = 0;        // 1 byte
inline constexpr std::size_t kDbfYearOffset = 1;           // 1 byte: years since 1900
inline constexpr std::size_t kDbfMonthOffset = 2;          // 1 byte: 1-12
inline constexpr std::size_t kDbfDayOffset = 3;            // 1 byte: 1-31
inline constexpr std::size_t kDbfRecordCountOffset = 4;    // 4 bytes, signed
inline constexpr std::size_t kDbfHeaderLengthOffset = 8;   // 2 bytes
inline constexpr std::size_t kDbfRecordLengthOffset = 10;  // 2 bytes
// Bytes 12-31 are written as 0, but for the language driver byte below.

// --- field descriptor (32 bytes each, from offset 32)
inline constexpr std::size_t kDbfDescriptorSize = 32;
inline constexpr std::size_t kDbfDescriptorsOffset = kDbfHeaderSize;
inline constexpr std::size_t kDbfNameOffset = 0;  // 11 bytes, ended by the first byte 0
inline constexpr std::size_t kDbfNameSize = 11;
inline constexpr std::size_t kDbfMaxNameLength = 10;
inline constexpr std::size_t kDbfTypeOffset = 11;    // 1 byte: 'C', 'N', ...
inline constexpr std::size_t kDbfLengthOffset = 16;  // 1 byte
inline constexpr std::size_t kDbfDecimalsOffset = 17;
inline constexpr std::size_t kDbfWorkAreaOffset = 20;  // written as 1
inline constexpr std::size_t kDbfOrdinalOffset = 23;   // written as the field's number, from 1

// --- what other writers add to the header
inline constexpr std::size_t kDbfTableFlagsOffset = 28;  // Visual FoxPro: 0x02 the table has memos
// The code page of the text; written as this system's OEM page (0x02 CP850,
// 0x01 CP437).
inline constexpr std::size_t kDbfLanguageDriverOffset = 29;
// Visual FoxPro keeps the path of its database container after the
// terminator: the header length counts it, the field list ends before it.
inline constexpr std::size_t kDbfVfpBacklinkSize = 263;
// Byte 18 of a Visual FoxPro descriptor.
inline constexpr std::size_t kDbfFieldFlagsOffset = 18;
inline constexpr unsigned char kDbfFieldSystem = 0x01;    // hidden column (_NullFlags)
inline constexpr unsigned char kDbfFieldNullable = 0x02;  // may hold null, one bit in _NullFlags
// The hidden column whose bits tell null values and short variable-length ones.
inline constexpr char kDbfNullFlagsType = '0';

// --- dBase level 7 (version byte 4): a longer header, 48-byte descriptors
inline constexpr std::size_t kDbf7HeaderSize = 68;  // 32 + language driver name 32 + 4 reserved
inline constexpr std::size_t kDbf7DescriptorSize = 48;
inline constexpr std::size_t kDbf7NameSize = 32;
inline constexpr std::size_t kDbf7TypeOffset = 32;
inline constexpr std::size_t kDbf7LengthOffset = 33;
inline constexpr std::size_t kDbf7DecimalsOffset = 34;

// --- version byte (offset 0) of the files users bring
inline constexpr unsigned char kDbfVersionFoxBase = 0x02;
inline constexpr unsigned char kDbfVersionDbase3 = 0x03;
inline constexpr unsigned char kDbfVersionDbase7 = 0x04;
inline constexpr unsigned char kDbfVersionVfp = 0x30;
inline constexpr unsigned char kDbfVersionVfpAutoIncrement = 0x31;
inline constexpr unsigned char kDbfVersionVfpVarchar = 0x32;
inline constexpr unsigned char kDbfVersionDbase4SqlTable = 0x43;
inline constexpr unsigned char kDbfVersionDbase4SqlSystem = 0x63;
inline constexpr unsigned char kDbfVersionDbase3Memo = 0x83;
// dBase IV with a memo as Perl's XBase writes its "version 4".
inline constexpr unsigned char kDbfVersionDbase4MemoXBase = 0x84;
inline constexpr unsigned char kDbfVersionDbase4Memo = 0x8B;
inline constexpr unsigned char kDbfVersionDbase7Memo = 0x8C;
inline constexpr unsigned char kDbfVersionDbase4SqlMemo = 0xCB;
inline constexpr unsigned char kDbfVersionFoxProMemo = 0xF5;
inline constexpr unsigned char kDbfVersionFoxBaseMemo = 0xFB;

// --- memo files (.DBT of dBase, .FPT of FoxPro), beside the dBase file
inline constexpr std::string_view kDbtExtension = ".DBT";
inline constexpr std::string_view kFptExtension = ".FPT";
// dBase III: 512-byte blocks from block 1, the text ended by 0x1A.
inline constexpr std::size_t kDbtBlockSize = 512;
inline constexpr unsigned char kDbtEndOfText = 0x1A;
// dBase IV: the block size at offset 20 of the header (16 bits); each memo
// starts with FF FF 08 00 and its length, those 8 bytes included.
inline constexpr std::size_t kDbt4BlockSizeOffset = 20;
inline constexpr unsigned char kDbt4MemoMark[4] = {0xFF, 0xFF, 0x08, 0x00};
inline constexpr std::size_t kDbt4MemoHeaderSize = 8;
inline constexpr std::size_t kDbt4MemoLengthOffset = 4;  // 4 bytes
inline constexpr std::uint32_t kDbt4MinBlockSize = 64;
// FoxPro: big-endian numbers; the block size at offset 6 (16 bits), and each
// memo starts with its type (1 = text) and its length, 4 bytes each.
inline constexpr std::size_t kFptBlockSizeOffset = 6;
inline constexpr std::size_t kFptHeaderSize = 512;
inline constexpr std::size_t kFptMemoHeaderSize = 8;
inline constexpr std::uint32_t kFptMemoText = 1;

// --- sizes and markers
// The most fields this system writes.
inline constexpr int kDbfMaxFields = 128;
// The field numbers the assignment stores (one byte in the settings file).
inline constexpr int kDbfAssignableFields = 255;
// Header, no descriptor, terminator: the smallest header length that holds a file.
inline constexpr int kDbfMinHeaderLength = static_cast<int>(kDbfHeaderSize) + 1;
inline constexpr unsigned char kDbfVersionWritten = 3;
inline constexpr unsigned char kDbfHeaderTerminator = 0x0D;
inline constexpr unsigned char kDbfEndOfFile = 0x1A;
inline constexpr unsigned char kDbfDescriptorWorkArea = 1;
inline constexpr unsigned char kDbfRecordLive = ' ';  // deletion flag of a record kept
inline constexpr unsigned char kDbfRecordDeleted = '*';
inline constexpr std::size_t kDbfDeletionFlagSize = 1;  // first byte of every record
// The longest value a field takes; the rest of a longer field is blanks.
inline constexpr std::size_t kDbfMaxValueLength = 254;

}  // namespace morvil
