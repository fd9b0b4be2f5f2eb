// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
// The settings file reader and writer on any file: every entry the file seems
// to hold is read, one is written, the written text reads back and no other
// entry changes.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "components/profile/ini_file.h"
#include "components/profile/profile.h"
#include "formats/text/codepage.h"
#include "fuzz/fuzz_support.h"

namespace {

using morvil::AnsiString;
using morvil::fuzz::Check;

struct Name {
  AnsiString section;
  AnsiString entry;
};

std::string_view Trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
    s.remove_suffix(1);
  return s;
}

// The names a reader of the file would guess, found without the code under
// test: "[section]" lines and "entry=" lines, a few dozen at most.
std::vector<Name> GuessNames(std::string_view text) {
  std::vector<Name> names;
  AnsiString section;
  while (!text.empty() && names.size() < 32) {
    const std::size_t lf = text.find('\n');
    const std::string_view line = Trimmed(text.substr(0, lf));
    text = lf == std::string_view::npos ? std::string_view() : text.substr(lf + 1);
    if (line.size() >= 2 && line.front() == '[') {
      section = AnsiString(line.substr(1, line.find(']') - 1));
    } else if (const std::size_t eq = line.find('='); eq != std::string_view::npos && eq > 0) {
      names.push_back({section, AnsiString(line.substr(0, eq))});
    }
  }
  return names;
}

// Names as the layer takes them: up to a NUL, blanks around them dropped,
// letters of either case alike.
bool SameName(std::string_view a, std::string_view b) {
  const auto key = [](std::string_view s) {
    return morvil::AnsiUpper(Trimmed(s.substr(0, s.find('\0'))));
  };
  return key(a) == key(b);
}

AnsiString Read(const Name& name, const std::string& file) {
  const AnsiString text = morvil::ini::GetPrivateProfileString(name.section, name.entry, "-", file,
                                                               morvil::fileio::SystemFileSystem());
  Check(text.size() <= morvil::ini::kMaxProfileText, "an entry longer than 255 characters");
  // A lone carriage return is no line break in these files: it may be data.
  Check(text.find_first_of(std::string_view("\0\n", 2)) == AnsiString::npos,
        "an entry holding a NUL or a line feed");
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  morvil::fuzz::ClearScratch();
  const std::string file = (morvil::fuzz::ScratchDir() / "morvil.ini").string();
  morvil::fuzz::WriteFile(file, data, size);
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  // The field assignment as the dBase-to-phonebook dialog loads it.
  morvil::TProfile ini(morvil::fileio::SystemFileSystem());
  ini.SetDefaultText("0");
  ini.SetFileName(file);
  ini.SetSection("champs annuaire");
  for (const char* entry : {"Nom", "Pr\xE9nom", "Notes", "Code postal"}) {
    ini.SetEntry(entry);
    (void)ini.Value();
    (void)ini.State();
  }

  std::vector<Name> names = GuessNames(text);
  names.push_back({"champs annuaire", "Nom"});
  std::vector<AnsiString> before;
  for (const Name& name : names) before.push_back(Read(name, file));

  // One entry of the file (or a new one) receives a text it did not hold.
  const Name& target = names[size % names.size()];
  const AnsiString written = "v" + std::to_string(size) + (size % 3 == 0 ? " Soci\xE9t\xE9" : "");
  if (!morvil::ini::WritePrivateProfileString(target.section, target.entry, written, file,
                                              morvil::fileio::SystemFileSystem())) {
    return 0;  // refused or unreadable: nothing more to hold it to
  }
  Check(Read(target, file) == written, "a written entry does not read back");
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (SameName(names[i].section, target.section) && SameName(names[i].entry, target.entry)) {
      continue;
    }
    Check(Read(names[i], file) == before[i], "writing one entry changed another");
  }
  return 0;
}
