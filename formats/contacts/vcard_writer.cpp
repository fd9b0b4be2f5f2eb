// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#include "formats/contacts/vcard_writer.h"

#include <array>

namespace morvil {

namespace {

bool IsContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// The bytes a value escapes, found by one lookup a byte.
constexpr std::array<bool, 256> kEscaped = [] {
  std::array<bool, 256> escaped{};
  for (const unsigned char c : {'\\', ',', ';', '\r', '\n'}) escaped[c] = true;
  return escaped;
}();

}  // namespace

void VcardWriter::BeginCard() {
  out_ += "BEGIN:VCARD\r\n";
  out_ += version_ == VcardVersion::k40 ? "VERSION:4.0\r\n" : "VERSION:3.0\r\n";
}

void VcardWriter::EndCard() { out_ += "END:VCARD\r\n"; }

void VcardWriter::PutEscaped(std::string_view value) {
  for (std::size_t i = 0; i < value.size(); ++i) {
    const char c = value[i];
    switch (c) {
      case '\\':
        line_ += "\\\\";
        break;
      case ',':
        line_ += "\\,";
        break;
      case ';':
        line_ += "\\;";
        break;
      case '\r':
        // CRLF, CR and LF are each one line break of the text.
        if (i + 1 < value.size() && value[i + 1] == '\n') ++i;
        line_ += "\\n";
        break;
      case '\n':
        line_ += "\\n";
        break;
      default: {
        // The bytes up to the next that needs escaping go in one piece.
        std::size_t run = i + 1;
        while (run < value.size() && !kEscaped[static_cast<unsigned char>(value[run])]) ++run;
        line_.append(value.data() + i, run - i);
        i = run - 1;
      }
    }
  }
}

void VcardWriter::EmitFolded() {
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
  out_ += "\r\n";
}

void VcardWriter::Property(std::string_view nameAndParameters,
                           std::initializer_list<std::string_view> values) {
  line_.assign(nameAndParameters);
  line_ += ':';
  bool first = true;
  for (const std::string_view value : values) {
    if (!first) line_ += ';';
    first = false;
    PutEscaped(value);
  }
  EmitFolded();
}

}  // namespace morvil
