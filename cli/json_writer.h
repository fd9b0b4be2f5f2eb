// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace morvil::cli {

// Builds one JSON text, compact, for the commands that print --json. Texts
// are UTF-8 and pass through; quotes, backslashes and control characters
// are escaped. A byte that is not UTF-8 (a file name in another encoding, a
// field type byte of a damaged file) is written as U+FFFD: the whole output
// stays valid UTF-8, which JSON readers require.
class JsonWriter {
 public:
  JsonWriter& BeginObject() { return Open('{'); }
  JsonWriter& EndObject() { return Close('}'); }
  JsonWriter& BeginArray() { return Open('['); }
  JsonWriter& EndArray() { return Close(']'); }
  // The key of the next value, inside an object.
  JsonWriter& Key(std::string_view key);
  JsonWriter& String(std::string_view text);
  JsonWriter& Number(std::int64_t value);
  JsonWriter& Bool(bool value);
  JsonWriter& Null();

  [[nodiscard]] const std::string& text() const noexcept { return text_; }

 private:
  JsonWriter& Open(char bracket);
  JsonWriter& Close(char bracket);
  void Separate();
  void Quote(std::string_view text);

  std::string text_;
  bool needsComma_ = false;
};

}  // namespace morvil::cli
