// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
// The vCard reader on any file: every card reads or the file is refused with
// a message naming a line; values are valid UTF-8; each card read becomes a
// phonebook record whose texts stay within what the phonebook holds; the
// file is left exactly as it was.

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "formats/contacts/vcard_reader.h"
#include "formats/files/runtime_error.h"
#include "formats/text/utf8.h"
#include "fuzz/fuzz_support.h"
#include "transfers/drivers/contact_mapping.h"

namespace {

using morvil::fuzz::Check;

bool ValidUtf8(const std::string& text) {
  for (std::size_t i = 0; i < text.size();) {
    if (!morvil::utf8::Next(text, i)) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  morvil::fuzz::ClearScratch();
  const std::filesystem::path file = morvil::fuzz::ScratchDir() / "FUZZ.vcf";
  morvil::fuzz::WriteFile(file, data, size);
  try {
    morvil::VcardReader reader(file, morvil::fileio::SystemFileSystem());
    morvil::VcardCard card;
    morvil::ContactTextLanding landing(morvil::OemCodePage::kCp850);
    morvil::Utf8Record5 texts;
    morvil::Phonebook5Values record;
    std::vector<char32_t> spelled;
    int cards = 0;
    while (reader.Next(card)) {
      Check(++cards <= static_cast<int>(size), "more cards than bytes");
      for (const morvil::VcardProperty& property : card.properties) {
        Check(property.line >= card.firstLine, "a property before its card");
        for (const std::string& value : property.values) {
          Check(ValidUtf8(value), "a value that is not UTF-8");
        }
      }
      morvil::RecordFromCard(card, texts);
      landing.Land(texts, record, spelled);
      for (const morvil::AnsiString& text : record) {
        for (const char c : text) {
          Check(static_cast<unsigned char>(c) >= 0x20 && c != 0x7F,
                "a control character in a phonebook text");
        }
      }
    }
  } catch (const morvil::RuntimeError& error) {
    Check(error.text().find(", ligne ") != std::string::npos, "a refusal naming no line");
  }
  const morvil::fuzz::Bytes after = morvil::fuzz::ReadFile(file);
  Check(after.size() == size && std::equal(after.begin(), after.end(), data),
        "reading a vCard file changed it");
  return 0;
}
