#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

// Offsets and widths of the dBase III file layout as this system writes and
// reads it. docs/dbf_format.md describes the layout as a whole.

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
// Bytes 12-31 are written as 0 and never read.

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

// --- sizes and markers
inline constexpr int kDbfMaxFields = 128;
// Header, no descriptor, terminator: the smallest header length that holds a file.
inline constexpr int kDbfMinHeaderLength = static_cast<int>(kDbfHeaderSize) + 1;
inline constexpr unsigned char kDbfVersionWritten = 3;
inline constexpr unsigned char kDbfHeaderTerminator = 0x0D;
inline constexpr unsigned char kDbfEndOfFile = 0x1A;
inline constexpr unsigned char kDbfDescriptorWorkArea = 1;
inline constexpr unsigned char kDbfRecordLive = ' ';    // deletion flag of a record kept
inline constexpr std::size_t kDbfDeletionFlagSize = 1;  // first byte of every record
// The longest value a field takes; the rest of a longer field is blanks.
inline constexpr std::size_t kDbfMaxValueLength = 254;

}  // namespace morvil
