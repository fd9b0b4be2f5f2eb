// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
// The dBase reader on any file and its memo file: open, list the fields, read
// every field of every record the file holds (and one more), raw and as a
// person reads it, and leave both files as they were.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "formats/dbase/dbf.h"
#include "formats/dbase/dbf_page.h"
#include "formats/files/runtime_error.h"
#include "fuzz/fuzz_support.h"

namespace {

using morvil::fuzz::Check;

void ReadEverything(const std::filesystem::path& file, const morvil::fuzz::DbfInput& input) {
  const std::size_t fileSize = input.dbf.size();
  morvil::DbfFile dbf(morvil::OemCodePage::kCp850, morvil::fileio::SystemFileSystem());
  dbf.Init(file);
  try {
    dbf.Open();
  } catch (const morvil::RuntimeError& error) {
    Check(!error.text().empty(), "an error without a text");
    return;
  }
  // A .CPG either names the page or, if it says anything, gets one warning and
  // the next rule decides.
  const morvil::PageDecision& decision = dbf.Page();
  if (decision.origin == morvil::PageOrigin::kCpgFile) {
    Check(input.hasCpg && decision.warnings.empty(), "a page from a .CPG with a warning");
  } else {
    // The .CPG's own, and the one that says the text decided.
    Check(decision.warnings.size() <= (input.hasCpg ? 1U : 0U) + 1U,
          "more warnings about the page than the .CPG and the text can give");
  }
  const int fields = dbf.FieldCount();
  // As many as a header of 65535 bytes holds.
  Check(fields >= 0 && fields <= 2046, "a field count outside 0..2046");
  // A page other than the phonebook's own may spell a character in up to
  // four letters, and takes a character of several bytes as one.
  const bool ownPage = dbf.Page().page == morvil::TextPage::Oem(morvil::OemCodePage::kCp850);
  const std::size_t widest = ownPage ? 1 : 4;
  for (int k = 1; k <= fields; ++k) {
    Check(dbf.FieldName(k).size() <= 32 * widest, "a field name longer than its 32 bytes");
    (void)dbf.FieldType(k);
  }

  // Records that fit in the file, then one more: fields of length 0 read
  // nothing, so the header's count alone cannot bound the loop.
  const std::int64_t recordLength = std::max(1, dbf.RecordLength());
  const std::int64_t fitting =
      (static_cast<std::int64_t>(fileSize) - dbf.HeaderLength()) / recordLength;
  const std::int64_t last =
      std::min<std::int64_t>(dbf.RecordCount(), std::max<std::int64_t>(fitting, 0) + 1);
  morvil::AnsiString value;
  // Every field number the loop below reads, for the reading of a record at once.
  std::vector<std::uint8_t> numbers;
  for (int k = 0; k <= fields + 1 && k <= 128; ++k) numbers.push_back(static_cast<std::uint8_t>(k));
  std::vector<morvil::AnsiString> oneByOne(numbers.size());
  std::vector<morvil::AnsiString> atOnce(numbers.size());
  // A memo file that is a directory: one warning, and every memo empty.
  int memoFileWarnings = 0;
  try {
    for (std::int32_t n = 0; n < last; ++n) {
      for (int k = 0; k <= fields + 1 && k <= 128; ++k) {
        dbf.GetField(n, k, value);
        const std::size_t expected = k == 0 || k > fields ? 0 : dbf.FieldLength(k);
        if (ownPage) {
          Check(value.size() == expected, "a value that is not exactly its field's length");
        } else {
          Check(value.size() >= expected && value.size() <= expected * widest,
                "a value narrower than its field, or more than four letters a byte");
        }
        dbf.GetValue(n, k, value);
        oneByOne[static_cast<std::size_t>(k)] = value;
        if (input.memoIsDirectory && k > 0 && k <= fields && dbf.FieldType(k) == 'M') {
          Check(value.empty(), "a memo read from a directory");
        }
        Check(value.size() <= std::max<std::size_t>(expected * widest, 4096 * widest),
              "a value longer than its memo limit");
        if (k > 0 && k <= fields) {
          // Text ends at its first byte 0; what follows it is kept as it is.
          const bool text = dbf.FieldType(k) == 'C' || dbf.FieldType(k) == 'N' ||
                            dbf.FieldType(k) == 'F' || dbf.FieldType(k) == 'V';
          for (const char c : value) {
            if (text && c == 0) break;
            Check(static_cast<unsigned char>(c) >= 0x20 && c != 0x7F,
                  "a control character in a value");
          }
        }
      }
      dbf.GetValues(n, numbers, atOnce);
      Check(atOnce == oneByOne, "a record read at once unlike its fields one by one");
      (void)dbf.IsDeleted(n);
      for (const std::string& note : dbf.TakeNotes()) {
        if (note.starts_with("fichier mémo")) ++memoFileWarnings;
      }
      Check(!input.memoIsDirectory || memoFileWarnings <= 1,
            "a memo directory warned about more than once");
    }
  } catch (const morvil::RuntimeError& error) {
    Check(!error.text().empty(), "an error without a text");
  }
  dbf.Close();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  morvil::fuzz::ClearScratch();
  const std::filesystem::path file = morvil::fuzz::ScratchDir() / "FUZZ.DBF";
  const morvil::fuzz::DbfInput input = morvil::fuzz::SplitDbfInput(data, size);
  morvil::fuzz::WriteDbfInput(file, input);

  ReadEverything(file, input);

  morvil::fuzz::CheckDbfInputUnchanged(file, input, "reading a dBase file");
  return 0;
}
