// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#include "transfers/engine/prepared_cells.h"

#include "formats/contacts/csv.h"

namespace morvil {

namespace {

// The logical lines of a card: a line end followed by a blank or a tab
// continues the line before it.
std::vector<std::string> Unfolded(std::string_view card) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (at < card.size()) {
    // A last line with no line end runs to the end of the card; `at` then passes the size and the
    // loop stops.
    std::size_t end = card.find('\n', at);
    if (end == std::string_view::npos) end = card.size();
    std::string_view line = card.substr(at, end - at);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // Just one blank is dropped, so "NOTE:ab" followed by " cd" gives "NOTE:abcd" and a second
    // blank would stay as text. A blank-led first line has nothing to continue and stands alone.
    if (!lines.empty() && !line.empty() && (line.front() == ' ' || line.front() == '\t')) {
      lines.back().append(line.substr(1));
    } else {
      lines.emplace_back(line);
    }
    at = end + 1;
  }
  return lines;
}

// Where the value starts: the first ':' outside a quoted parameter value.
std::size_t ValueColon(std::string_view line) {
  // In TEL;X="a:b":12 the colon at 8 is inside quotes, so the result is 11.
  bool quoted = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '"') quoted = !quoted;
    if (line[i] == ':' && !quoted) return i;
  }
  return std::string_view::npos;
}

// Compares the whole head, ASCII case ignored: "begin" matches, "BEGIN;X" does not.
bool IsFrame(std::string_view head) {
  for (const std::string_view frame : {"BEGIN", "END", "VERSION"}) {
    if (head.size() == frame.size()) {
      bool same = true;
      for (std::size_t i = 0; i < head.size() && same; ++i) {
        const char c = head[i] >= 'a' && head[i] <= 'z' ? static_cast<char>(head[i] - 32) : head[i];
        same = c == frame[i];
      }
      if (same) return true;
    }
  }
  return false;
}

}  // namespace

void ReadCardText(std::string_view card, std::vector<CardProperty>& properties) {
  properties.clear();
  for (const std::string& line : Unfolded(card)) {
    const std::size_t colon = ValueColon(line);
    // A line without a value colon, an empty one included, gives no property.
    if (colon == std::string::npos) continue;
    const std::string_view head = std::string_view(line).substr(0, colon);
    if (IsFrame(head)) continue;
    CardProperty& property = properties.emplace_back();
    property.head.assign(head);
    // "\n" and "\N" are line breaks; every other escaped character stands
    // for itself, the separators of components among them.
    for (std::size_t i = colon + 1; i < line.size(); ++i) {
      // A backslash that ends the line has nothing to escape and is kept. The value a\,b becomes
      // "a,b".
      if (line[i] == '\\' && i + 1 < line.size()) {
        ++i;
        property.value += line[i] == 'n' || line[i] == 'N' ? '\n' : line[i];
      } else {
        property.value += line[i];
      }
    }
  }
}

// Walks the row once, `quoted` telling whether a separator is text or ends the field. With ';' the
// row "a;""b""";c gives a;"b" and c.
void ReadCsvRowText(std::string_view row, char separator, std::vector<std::string>& fields) {
  fields.clear();
  if (row.substr(0, kUtf8ByteOrderMark.size()) == kUtf8ByteOrderMark) {
    row.remove_prefix(kUtf8ByteOrderMark.size());
  }
  if (row.size() >= 2 && row.substr(row.size() - 2) == "\r\n") row.remove_suffix(2);
  std::string field;
  bool quoted = false;
  for (std::size_t i = 0; i < row.size(); ++i) {
    const char c = row[i];
    if (quoted) {
      // The doubled quote must be tested before the single one, or its first half would close the
      // field.
      if (c == '"' && i + 1 < row.size() && row[i + 1] == '"') {
        field += '"';
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else {
        field += c;
      }
    } else if (c == '"') {
      quoted = true;
    } else if (c == separator) {
      fields.push_back(std::move(field));
      // A moved-from string has no specified content, so it is emptied before the next field.
      field.clear();
    } else {
      field += c;
    }
  }
  // No separator follows the last field, so it is added here: an empty row gives one empty field,
  // and "a," with ',' gives "a" and an empty one.
  fields.push_back(std::move(field));
}

}  // namespace morvil
