// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#include "formats/contacts/vcard_writer.h"

#include <cstdint>

#include "formats/text/byte_words.h"

namespace morvil {

namespace {

bool IsContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// The bytes a value escapes, marked in a word.
std::uint64_t Escaped(std::uint64_t w) {
  using byte_words::BytesEqual;
  return BytesEqual(w, '\\') | BytesEqual(w, ',') | BytesEqual(w, ';') | BytesEqual(w, '\r') |
         BytesEqual(w, '\n');
}

// Where the first byte from `i` on that needs escaping is, or the value's
// end: a word at a time, most values holding none.
std::size_t NextEscaped(std::string_view value, std::size_t i) {
  const char* p = value.data();
  const std::size_t n = value.size();
  for (; i + 8 <= n; i += 8) {
    if (const std::uint64_t marked = Escaped(byte_words::Load(p + i)); marked != 0) {
      return i + byte_words::FirstMarked(marked);
    }
  }
  if (i == n) return n;
  if (n >= 8) {
    // The last bytes as the low end of the word that ends with the value;
    // the bytes shifted in are 0, which none of those escaped is.
    const std::uint64_t marked = Escaped(byte_words::Load(p + n - 8) >> (8 * (8 - (n - i))));
    return marked != 0 ? i + byte_words::FirstMarked(marked) : n;
  }
  for (; i < n; ++i) {
    const char c = p[i];
    if (c == '\\' || c == ',' || c == ';' || c == '\r' || c == '\n') return i;
  }
  return n;
}

}  // namespace

void VcardWriter::BeginCard() {
  out_ += version_ == VcardVersion::k40 ? "BEGIN:VCARD\r\nVERSION:4.0\r\n"
                                        : "BEGIN:VCARD\r\nVERSION:3.0\r\n";
}

void VcardWriter::EndCard() { out_ += "END:VCARD\r\n"; }

void VcardWriter::PutEscaped(std::string_view value) {
  std::size_t i = 0;
  while (i < value.size()) {
    const std::size_t run = NextEscaped(value, i);
    out_.append(value.data() + i, run - i);
    if (run == value.size()) return;
    i = run + 1;
    switch (value[run]) {
      case '\\':
        out_ += "\\\\";
        break;
      case ',':
        out_ += "\\,";
        break;
      case ';':
        out_ += "\\;";
        break;
      default:
        // CRLF, CR and LF are each one line break of the text.
        if (value[run] == '\r' && i < value.size() && value[i] == '\n') ++i;
        out_ += "\\n";
        break;
    }
  }
}

void VcardWriter::Fold(std::size_t start) {
  // Only a long line is copied: most fit as they were written.
  line_.assign(out_, start, std::string::npos);
  out_.resize(start);
  std::string_view rest = line_;
  std::size_t room = kLineOctets;
  while (rest.size() > room) {
    // Back off to the start of the character the fold would cut.
    std::size_t cut = room;
    while (cut > 0 && IsContinuationByte(rest[cut])) --cut;
    if (cut == 0) cut = room;  // no character start within reach: bytes as they are
    out_.append(rest.data(), cut);
    out_ += "\r\n ";
    rest.remove_prefix(cut);
    room = kLineOctets - 1;
  }
  out_.append(rest.data(), rest.size());
}

void VcardWriter::Property(std::string_view nameAndParameters,
                           std::initializer_list<std::string_view> values) {
  // Written in place; folded afterwards if it turned out longer than a line.
  const std::size_t start = out_.size();
  out_ += nameAndParameters;
  out_ += ':';
  bool first = true;
  for (const std::string_view value : values) {
    if (!first) out_ += ';';
    first = false;
    PutEscaped(value);
  }
  if (out_.size() - start > kLineOctets) Fold(start);
  out_ += "\r\n";
}

}  // namespace morvil
