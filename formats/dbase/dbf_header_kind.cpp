// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#include "formats/dbase/dbf_header_kind.h"

#include "formats/dbase/dbf_layout.h"
#include "formats/dbase/dbf_variant.h"
#include "formats/files/byte_order.h"

namespace morvil {

DbfHeaderKind DbfHeaderKindOf(const unsigned char* header, std::size_t bytes,
                              const fileio::InputFile& input) {
  if (bytes == 0) return DbfHeaderKind::kNone;
  const unsigned char version = header[kDbfVersionOffset];
  // A date no writer puts there tells a text or another format that happens
  // to start with a version byte.
  const bool dateFits =
      bytes <= kDbfMonthOffset ||
      (header[kDbfMonthOffset] <= 12 && (bytes <= kDbfDayOffset || header[kDbfDayOffset] <= 31));
  if (!dateFits) return DbfHeaderKind::kNone;
  if (DialectOf(version)) return DbfHeaderKind::kRead;
  if (bytes < kDbfHeaderSize) return DbfHeaderKind::kNone;
  // A header of the usual shape around an unknown version byte: a dBase
  // writer of some other kind, rather than no dBase file at all.
  const int headerLength = byte_order::GetU16(&header[kDbfHeaderLengthOffset]);
  const int recordLength = byte_order::GetU16(&header[kDbfRecordLengthOffset]);
  unsigned char terminator = 0;
  if (headerLength > kDbfMinHeaderLength && recordLength > 0 &&
      (headerLength - kDbfMinHeaderLength) % kDbfDescriptorSize == 0 &&
      input.ReadAt(headerLength - 1, &terminator, 1) == 1 && terminator == kDbfHeaderTerminator) {
    return DbfHeaderKind::kUnsupported;
  }
  return DbfHeaderKind::kNone;
}

}  // namespace morvil
