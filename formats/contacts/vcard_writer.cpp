// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#include "formats/contacts/vcard_writer.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "formats/text/byte_words.h"

namespace morvil {

namespace {

bool IsContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// The byte a look marked, at p[i], into `to`: escaped, or as it is when it
// is another control; `i` past it.
char* Put(const char* p, std::size_t n, std::size_t& i, char* to) {
  const char c = p[i++];
  if (c != '\\' && c != ',' && c != ';' && c != '\r' && c != '\n') {
    *to++ = c;
    return to;
  }
  *to++ = '\\';
  if (c == '\r' || c == '\n') {
    // CRLF, CR and LF are each one line break of the text.
    if (c == '\r' && i < n && p[i] == '\n') ++i;
    *to++ = 'n';
  } else {
    *to++ = c;
  }
  return to;
}

// The bytes a value may escape among sixteen: CR and LF are found as bytes
// below 0x20, in fewer steps than each alone, and a control that is neither
// is then written as it is.
byte_words::Lanes MaybeEscaped16(const byte_words::Bytes16 v) {
  return byte_words::Lanes::Of((v < 0x20) | (v == '\\') | (v == ',') | (v == ';'));
}

// `value` escaped into `to`, which has room for twice its size and 16 bytes
// more; where the escaped text ends. A piece is stored whole and kept up to
// its first byte to escape, so that a run of plain text is one step; the
// last piece, most values' only one, is read short, never past the value.
char* EscapedInto(std::string_view value, char* to) {
  const char* p = value.data();
  const std::size_t n = value.size();
  std::size_t i = 0;
  while (i < n) {
    const std::size_t left = std::min<std::size_t>(16, n - i);
    const byte_words::Bytes16 v =
        byte_words::LoadShort16(reinterpret_cast<const unsigned char*>(p) + i, left);
    std::memcpy(to, &v, sizeof v);
    // The lanes past the value's end read as 0 and are marked too: only a
    // mark before them counts.
    const std::uint32_t marks = MaybeEscaped16(v).mask & ((1u << left) - 1);
    if (marks == 0) {
      to += left;
      i += left;
      continue;
    }
    const byte_words::Lanes first{marks};
    const std::size_t plain = first.First();
    to += plain;
    i += plain;
    to = Put(p, n, i, to);
  }
  return to;
}

}  // namespace

void VcardWriter::BeginCard() {
  out_ += version_ == VcardVersion::k40 ? "BEGIN:VCARD\r\nVERSION:4.0\r\n"
                                        : "BEGIN:VCARD\r\nVERSION:3.0\r\n";
}

void VcardWriter::EndCard() { out_ += "END:VCARD\r\n"; }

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
  // Room for the line at its longest, every byte escaped, made once; the
  // line is written into it through a pointer and the buffer cut back to
  // what it took. Folded afterwards if it turned out longer than a line.
  const std::size_t start = out_.size();
  std::size_t room = nameAndParameters.size() + values.size() + 16;
  for (const std::string_view value : values) room += 2 * value.size();
  out_.resize(start + room);
  char* const line = out_.data() + start;
  char* to = line;
  std::memcpy(to, nameAndParameters.data(), nameAndParameters.size());
  to += nameAndParameters.size();
  char glue = ':';
  for (const std::string_view value : values) {
    *to++ = glue;
    glue = ';';
    to = EscapedInto(value, to);
  }
  const auto length = static_cast<std::size_t>(to - line);
  if (length <= kLineOctets) {
    // The line end goes in the room too: the slack holds it.
    to[0] = '\r';
    to[1] = '\n';
    out_.resize(start + length + 2);
    return;
  }
  out_.resize(start + length);
  Fold(start);
  out_ += "\r\n";
}

}  // namespace morvil
