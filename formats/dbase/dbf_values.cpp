// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#include "formats/dbase/dbf_values.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>

#include "formats/files/byte_order.h"

namespace morvil::dbf_values {

namespace {

bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }

void PutDigits(AnsiString& out, std::uint64_t value, int width) {
  char digits[24];
  int n = 0;
  do {
    digits[n++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0 || n < width);
  while (n > 0) out.push_back(digits[--n]);
}

void PutCivilDate(AnsiString& out, int day, int month, int year) {
  PutDigits(out, static_cast<std::uint64_t>(day), 2);
  out.push_back('/');
  PutDigits(out, static_cast<std::uint64_t>(month), 2);
  out.push_back('/');
  PutDigits(out, static_cast<std::uint64_t>(year), 4);
}

}  // namespace

void Date(const unsigned char* p, std::size_t n, AnsiString& out) {
  out.clear();
  if (n < 8) return;
  for (std::size_t i = 0; i < 8; ++i) {
    if (!IsDigit(p[i])) return;
  }
  const auto number = [&](std::size_t at, std::size_t width) {
    int v = 0;
    for (std::size_t i = at; i < at + width; ++i) v = v * 10 + (p[i] - '0');
    return v;
  };
  const int year = number(0, 4);
  const int month = number(4, 2);
  const int day = number(6, 2);
  // "00000000" is how some writers leave a date empty.
  if (year == 0 || month < 1 || month > 12 || day < 1 || day > 31) return;
  PutCivilDate(out, day, month, year);
}

void Logical(unsigned char c, AnsiString& out) {
  switch (c) {
    case 'T':
    case 't':
    case 'Y':
    case 'y':
    case 'J':
    case 'j':
      out = "Oui";
      return;
    case 'F':
    case 'f':
    case 'N':
    case 'n':
      out = "Non";
      return;
    default:
      out.clear();
  }
}

void Integer(std::int64_t value, AnsiString& out) {
  out.clear();
  if (value < 0) out.push_back('-');
  // Through the unsigned type, so that the most negative value keeps its digits.
  const std::uint64_t magnitude =
      value < 0 ? ~static_cast<std::uint64_t>(value) + 1 : static_cast<std::uint64_t>(value);
  PutDigits(out, magnitude, 1);
}

void Currency(std::int64_t tenThousandths, AnsiString& out) {
  out.clear();
  if (tenThousandths < 0) out.push_back('-');
  const std::uint64_t magnitude = tenThousandths < 0
                                      ? ~static_cast<std::uint64_t>(tenThousandths) + 1
                                      : static_cast<std::uint64_t>(tenThousandths);
  PutDigits(out, magnitude / 10000, 1);
  out.push_back('.');
  PutDigits(out, magnitude % 10000, 4);
}

void Double(double value, AnsiString& out) {
  out.clear();
  if (!std::isfinite(value)) return;
  if (value == 0) {
    out.push_back('0');  // -0 as well: a person reads no sign on nothing
    return;
  }
  // Plain digits for the sizes people write (0.0001 to 10^16), powers of ten
  // beyond, as a spreadsheet or Python shows them; always the fewest digits
  // that read back as the same number.
  const double magnitude = std::fabs(value);
  const std::chars_format format = magnitude >= 1e-4 && magnitude < 1e16
                                       ? std::chars_format::fixed
                                       : std::chars_format::scientific;
  char text[64];
  const std::to_chars_result r = std::to_chars(text, text + sizeof text, value, format);
  out.assign(text, r.ptr);
}

void DateTime(std::uint32_t julianDay, std::uint32_t milliseconds, AnsiString& out) {
  out.clear();
  // The civil calendar from a Julian day number (Fliegel and Van Flandern).
  if (julianDay == 0 || julianDay > 5373484) return;  // past 31/12/9999
  std::int64_t l = std::int64_t{julianDay} + 68569;
  const std::int64_t n = 4 * l / 146097;
  l -= (146097 * n + 3) / 4;
  const std::int64_t i = 4000 * (l + 1) / 1461001;
  l = l - 1461 * i / 4 + 31;
  const std::int64_t j = 80 * l / 2447;
  const int day = static_cast<int>(l - 2447 * j / 80);
  l = j / 11;
  const int month = static_cast<int>(j + 2 - 12 * l);
  const int year = static_cast<int>(100 * (n - 49) + i + l);
  if (year < 1) return;
  const std::uint32_t seconds = milliseconds / 1000;
  if (seconds >= 24 * 3600) return;
  PutCivilDate(out, day, month, year);
  out.push_back(' ');
  PutDigits(out, seconds / 3600, 2);
  out.push_back(':');
  PutDigits(out, seconds / 60 % 60, 2);
  out.push_back(':');
  PutDigits(out, seconds % 60, 2);
}

std::int32_t Level7Integer(const unsigned char* p) {
  return static_cast<std::int32_t>(byte_order::GetU32BigEndian(p) ^ 0x80000000u);
}

double Level7Double(const unsigned char* p) {
  std::uint64_t bits = byte_order::GetU64BigEndian(p);
  // Positive numbers had their sign bit set, negative ones every bit turned.
  bits = (bits & 0x8000000000000000ull) != 0 ? bits & 0x7FFFFFFFFFFFFFFFull : ~bits;
  return std::bit_cast<double>(bits);
}

bool IsMissingNumber(const unsigned char* p, std::size_t n) {
  bool asterisk = false;
  for (std::size_t i = 0; i < n; ++i) {
    if (p[i] == '*') {
      asterisk = true;
    } else if (p[i] != ' ') {
      return false;
    }
  }
  return asterisk;
}

}  // namespace morvil::dbf_values
