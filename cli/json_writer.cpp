// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#include "cli/json_writer.h"

#include <cstdio>

#include "formats/text/utf8.h"

namespace morvil::cli {

// Goes before a key, a value or an opening bracket; one flag is enough without a nesting stack,
// since Open clears it and Close sets it again.
void JsonWriter::Separate() {
  if (needsComma_) text_ += ',';
  needsComma_ = true;
}

JsonWriter& JsonWriter::Open(char bracket) {
  Separate();
  text_ += bracket;
  needsComma_ = false;
  return *this;
}

// Skips Separate, so no comma precedes the bracket; the closed container then counts as a value,
// and its next sibling gets one.
JsonWriter& JsonWriter::Close(char bracket) {
  text_ += bracket;
  needsComma_ = true;
  return *this;
}

JsonWriter& JsonWriter::Key(std::string_view key) {
  Separate();
  Quote(key);
  text_ += ':';
  // The value's own Separate must add nothing after the colon: "a" then 1 gives "a":1.
  needsComma_ = false;
  return *this;
}

JsonWriter& JsonWriter::String(std::string_view value) {
  Separate();
  Quote(value);
  return *this;
}

JsonWriter& JsonWriter::Number(std::int64_t value) {
  Separate();
  text_ += std::to_string(value);
  return *this;
}

JsonWriter& JsonWriter::Bool(bool value) {
  Separate();
  text_ += value ? "true" : "false";
  return *this;
}

JsonWriter& JsonWriter::Null() {
  Separate();
  text_ += "null";
  return *this;
}

void JsonWriter::Quote(std::string_view value) {
  text_ += '"';
  std::size_t i = 0;
  while (i < value.size()) {
    const char c = value[i];
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x80) {
      const std::size_t start = i;
      // Next must advance i even when it fails, as this branch skips the increment below.
      if (utf8::Next(value, i)) {
        text_.append(value.data() + start, i - start);
      } else {
        text_ += "\\ufffd";
      }
      continue;
    }
    ++i;
    if (c == '"' || c == '\\') {
      text_ += '\\';
      text_ += c;
    } else if (byte < 0x20 || byte == 0x7F) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
      text_ += escaped;
    } else {
      text_ += c;
    }
  }
  text_ += '"';
}

}  // namespace morvil::cli
