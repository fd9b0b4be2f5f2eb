// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace morvil {

enum class VcardVersion { k30, k40 };

// Writes vCards (RFC 6350, or RFC 2426 for 3.0) into a caller's buffer:
// UTF-8, CRLF line ends, values escaped, content lines folded at 75 octets
// without ever splitting a UTF-8 sequence. The buffer is the caller's so that
// a record loop reuses one allocation for every card.
class VcardWriter {
 public:
  VcardWriter(std::string& out, VcardVersion version) : VcardWriter(out, version, own_) {}
  // `scratch` holds a content line while it is folded, kept by a caller
  // that writes many cards.
  VcardWriter(std::string& out, VcardVersion version, std::string& scratch)
      : out_(out), version_(version), line_(scratch) {}
  VcardWriter(const VcardWriter&) = delete;
  VcardWriter& operator=(const VcardWriter&) = delete;

  // BEGIN:VCARD and the VERSION line.
  void BeginCard();
  void EndCard();

  // One content line: `nameAndParameters` as it is ("TEL;TYPE=fax"), then
  // the components joined by ';', each escaped.
  void Property(std::string_view nameAndParameters, std::initializer_list<std::string_view> values);
  void Property(std::string_view nameAndParameters, std::string_view value) {
    Property(nameAndParameters, {value});
  }

  // The longest content line before it is folded, in octets (CRLF excluded).
  static constexpr std::size_t kLineOctets = 75;

 private:
  // Folds the content line written from `start` on, longer than a line.
  void Fold(std::size_t start);

  std::string own_;
  std::string& out_;
  VcardVersion version_;
  std::string& line_;
};

}  // namespace morvil
