// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#pragma once

#include <cstddef>
#include <cstdint>

#include "formats/text/ansi_text.h"

// The field types that are not text in the file, written out as a person
// reads them. Each takes the field's bytes and replaces `out`; a blank or
// impossible value gives the empty text, never the bytes themselves.
namespace morvil::dbf_values {

// "AAAAMMJJ" as JJ/MM/AAAA.
void Date(const unsigned char* p, std::size_t n, AnsiString& out);
// T, Y, J as "Oui"; F, N as "Non"; anything else (blank, '?') as empty.
void Logical(unsigned char c, AnsiString& out);
void Integer(std::int64_t value, AnsiString& out);
// Visual FoxPro's currency: a count of ten-thousandths, shown with 4 decimals.
void Currency(std::int64_t tenThousandths, AnsiString& out);
// The shortest text that reads back as the same double, in plain digits from
// 0.0001 to 10^16 and as d.ddde±XX beyond; empty for NaN and infinities.
void Double(double value, AnsiString& out);
// A Julian day number and the milliseconds since midnight, as
// JJ/MM/AAAA HH:MM:SS (seconds cut, not rounded). Day 0 is no date at all.
void DateTime(std::uint32_t julianDay, std::uint32_t milliseconds, AnsiString& out);

// dBase level 7 stores its numbers big-endian with the sign bit turned over,
// so that their bytes sort as the numbers do.
[[nodiscard]] std::int32_t Level7Integer(const unsigned char* p);
[[nodiscard]] double Level7Double(const unsigned char* p);

// A numeric field of asterisks (blanks around them allowed): how dBase
// marks a number too wide for its field, and how shapelib, under GDAL, writes
// a missing one. There is no number to read.
[[nodiscard]] bool IsMissingNumber(const unsigned char* p, std::size_t n);

}  // namespace morvil::dbf_values
