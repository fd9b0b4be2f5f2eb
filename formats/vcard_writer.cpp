// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#include "formats/vcard_writer.h"

namespace morvil {

namespace {

// The length of the UTF-8 sequence a lead byte announces; 1 for a byte that
// announces none, which is then written as it is.
std::size_t SequenceLength(unsigned char lead) {
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  if (lead >= 0xE0) return lead <= 0xEF ? 3 : 1;
  if (lead >= 0xC2) return 2;
  return 1;
}

}  // namespace

void VcardWriter::BeginCard() {
  out_ += "BEGIN:VCARD\r\n";
  out_ += version_ == VcardVersion::k40 ? "VERSION:4.0\r\n" : "VERSION:3.0\r\n";
}

void VcardWriter::EndCard() { out_ += "END:VCARD\r\n"; }

void VcardWriter::StartLine() { lineOctets_ = 0; }

void VcardWriter::EndLine() { out_ += "\r\n"; }

void VcardWriter::PutCharacter(const char* bytes, std::size_t size) {
  if (lineOctets_ + size > kLineOctets) {
    out_ += "\r\n ";
    lineOctets_ = 1;
  }
  out_.append(bytes, size);
  lineOctets_ += size;
}

void VcardWriter::PutEscaped(std::string_view value) {
  for (std::size_t i = 0; i < value.size();) {
    const char c = value[i];
    switch (c) {
      case '\\':
        PutCharacter("\\\\", 2);
        ++i;
        continue;
      case ',':
        PutCharacter("\\,", 2);
        ++i;
        continue;
      case ';':
        PutCharacter("\\;", 2);
        ++i;
        continue;
      case '\r':
        // CRLF, CR and LF are each one line break of the text.
        PutCharacter("\\n", 2);
        i += (i + 1 < value.size() && value[i + 1] == '\n') ? 2 : 1;
        continue;
      case '\n':
        PutCharacter("\\n", 2);
        ++i;
        continue;
      default:
        break;
    }
    std::size_t length = SequenceLength(static_cast<unsigned char>(c));
    if (length > value.size() - i) length = 1;
    PutCharacter(value.data() + i, length);
    i += length;
  }
}

void VcardWriter::Property(std::string_view nameAndParameters,
                           std::initializer_list<std::string_view> values) {
  StartLine();
  for (const char c : nameAndParameters) PutCharacter(&c, 1);
  PutCharacter(":", 1);
  bool first = true;
  for (const std::string_view value : values) {
    if (!first) PutCharacter(";", 1);
    first = false;
    PutEscaped(value);
  }
  EndLine();
}

}  // namespace morvil
