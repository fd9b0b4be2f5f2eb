// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace morvil {

// The cards and rows a transfer has made in memory, read back the way their
// readers will read the file, so that what a preview shows is the output
// itself rather than a second opinion about it. Texts are UTF-8.

// One property of a card: its name with its parameters as written
// ("TEL;TYPE=work,voice"), and its value unescaped, its components joined
// by ';', a line break as '\n'.
struct CardProperty {
  std::string head;
  std::string value;
};

// The properties of one card (BEGIN, VERSION and END left out), in order.
// Folded lines are unfolded first.
void ReadCardText(std::string_view card, std::vector<CardProperty>& properties);

// The fields of one CSV row as `separator` and RFC 4180 quoting give them
// (the row's line end, and a byte-order mark before it, left out).
void ReadCsvRowText(std::string_view row, char separator, std::vector<std::string>& fields);

}  // namespace morvil
