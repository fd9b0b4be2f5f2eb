// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#include "formats/contacts/csv.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "formats/text/byte_words.h"

namespace morvil {

namespace {

bool HoldsSpecial(std::uint64_t word, char separator) {
  using byte_words::BytesEqual;
  return (BytesEqual(word, static_cast<unsigned char>(separator)) | BytesEqual(word, '"') |
          BytesEqual(word, '\r') | BytesEqual(word, '\n')) != 0;
}

// Looked at a word at a time, the last few bytes in the word that ends with
// the text: a field is rarely quoted, and every byte of every field is asked.
bool NeedsQuotes(std::string_view text, char separator) {
  const char* p = text.data();
  const std::size_t n = text.size();
  std::size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    if (HoldsSpecial(byte_words::Load(p + i), separator)) return true;
  }
  if (i == n) return false;
  if (n >= 8) {
    // The bytes shifted in are 0, which no special byte is.
    return HoldsSpecial(byte_words::Load(p + n - 8) >> (8 * (8 - (n - i))), separator);
  }
  for (; i < n; ++i) {
    const char c = p[i];
    if (c == separator || c == '"' || c == '\r' || c == '\n') return true;
  }
  return false;
}

}  // namespace

void CsvWriter::Field(std::string_view text) {
  BeginField().append(text);
  EndField();
}

void CsvWriter::QuoteIfNeeded() {
  if (NeedsQuotes(std::string_view(out_).substr(fieldStart_), separator_)) Quote();
}

void CsvWriter::Quote() {
  const std::string_view text = std::string_view(out_).substr(fieldStart_);
  // Quoted where it lies, from its end: each quote doubled, one before and
  // one after the whole.
  const auto quotes = static_cast<std::size_t>(std::count(text.begin(), text.end(), '"'));
  if (quotes == 0) {
    // A separator or a line break only, the most common reason.
    out_.insert(fieldStart_, 1, '"');
    out_ += '"';
    return;
  }
  std::size_t from = out_.size();
  out_.resize(from + quotes + 2);
  std::size_t to = out_.size();
  out_[--to] = '"';
  while (from > fieldStart_) {
    const char c = out_[--from];
    out_[--to] = c;
    if (c == '"') out_[--to] = '"';
  }
  out_[--to] = '"';
}

void CsvWriter::EndRow() {
  out_ += "\r\n";
  rowStarted_ = false;
}

}  // namespace morvil
