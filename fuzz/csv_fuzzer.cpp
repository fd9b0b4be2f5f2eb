// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
// The CSV reader on any file, the first byte choosing the separator and the
// encoding: every row has the header's width or the file is refused with a
// message naming a line; row lines only grow; the file is left as it was.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "formats/contacts/csv.h"
#include "formats/files/runtime_error.h"
#include "fuzz/fuzz_support.h"

namespace {

using morvil::fuzz::Check;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  morvil::fuzz::ClearScratch();
  const std::filesystem::path file = morvil::fuzz::ScratchDir() / "FUZZ.csv";
  morvil::fuzz::WriteFile(file, data + 1, size - 1);
  constexpr char kSeparators[] = {0, ',', ';', '\t'};
  constexpr morvil::CsvEncoding kEncodings[] = {
      morvil::CsvEncoding::kDetect, morvil::CsvEncoding::kUtf8, morvil::CsvEncoding::kWindows1252,
      morvil::CsvEncoding::kDetect};
  const morvil::CsvReadOptions options{kSeparators[data[0] & 3], kEncodings[(data[0] >> 2) & 3]};
  try {
    morvil::CsvReader reader(file, options, morvil::fileio::SystemFileSystem());
    const std::size_t width = reader.Header().size();
    Check(width >= 1, "a header without a column");
    std::vector<morvil::Utf8String> row;
    int lastLine = 1;
    while (reader.NextRow(row)) {
      Check(row.size() == width, "a row of another width than the header");
      Check(reader.RowLine() > lastLine, "a row that does not start after the last");
      lastLine = reader.RowLine();
      for (const morvil::Utf8String& field : row) {
        Check(field.bytes().find('\0') == std::string::npos, "a NUL in a field");
      }
    }
  } catch (const morvil::RuntimeError& error) {
    Check(error.text().find(", ligne ") != std::string::npos, "a refusal naming no line");
  }
  const morvil::fuzz::Bytes after = morvil::fuzz::ReadFile(file);
  Check(after.size() == size - 1 && std::equal(after.begin(), after.end(), data + 1),
        "reading a CSV file changed it");
  return 0;
}
