// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
// The phonebook reader on any main file: both kinds open it, every record is
// read, and the file is left exactly as it was.

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "formats/files/runtime_error.h"
#include "formats/phonebook/phonebook.h"
#include "fuzz/fuzz_support.h"

namespace {

using morvil::fuzz::Check;

// True when the object took the file as its own version.
template <typename Phonebook, typename Values>
bool ReadAll(const std::filesystem::path& file, Values& values, std::size_t notesIndex) {
  Phonebook phonebook(morvil::OemCodePage::kCp850, morvil::fileio::SystemFileSystem());
  (void)phonebook.Init(file);
  bool opened = false;
  try {
    opened = phonebook.Open();
    if (!opened) return false;
    for (std::uint32_t n = 0; n < phonebook.Count(); ++n) {
      phonebook.ReadRecord(static_cast<std::uint16_t>(n), values);
      for (std::size_t i = 0; i < values.size(); ++i) {
        Check(values[i].size() <= (i == notesIndex ? 63u : 31u), "a text longer than its field");
        Check(values[i].find('\0') == std::string::npos, "a text that holds a NUL");
      }
    }
    phonebook.Close();
  } catch (const morvil::RuntimeError& error) {
    Check(!error.text().empty(), "an error without a text");
  }
  return opened;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  morvil::fuzz::ClearScratch();
  const std::filesystem::path file = morvil::fuzz::ScratchDir() / "FUZZ.DAN";
  morvil::fuzz::WriteFile(file, data, size);

  morvil::Phonebook3Values values3;
  morvil::Phonebook5Values values5;
  const bool opened3 = ReadAll<morvil::Phonebook3File>(file, values3, values3.size());
  const bool opened5 = ReadAll<morvil::Phonebook5File>(file, values5, morvil::kV5Notes);
  Check(!(opened3 && opened5), "one main file recognised as both versions");

  const morvil::fuzz::Bytes after = morvil::fuzz::ReadFile(file);
  Check(after.size() == size && std::equal(after.begin(), after.end(), data),
        "reading a phonebook changed its main file");
  return 0;
}
