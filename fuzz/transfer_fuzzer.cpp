// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
// Each whole transfer on any source file, with a user who replaces every
// output, and sometimes a write that fails. Whatever happens, the source is
// unchanged and no temporary file is left; a transfer that fails leaves the
// previous output and its side files as they were, one that succeeds leaves an
// output our own readers read whole. The same transfer run dry afterwards
// asks, writes and deletes nothing, and counts what the real one did.
//
// Input: one control byte, then the source file (for a dBase source, its
// .CPG and memo files may follow, see SplitDbfInput).
//   bits 0-1  0 phonebook to dBase, 1 phonebook to WinPhone, 2 dBase to
//             phonebook, 3 the field list of a dBase file
//   bit 2     WinPhone: second address line always joined; dBase to
//             phonebook: the deleted records left out
//   bit 3     code page 437 instead of 850
//   bits 4-7  0 no fault; 1-14 that write fails (ENOSPC, EIO for odd bits 4);
//             15 the final rename fails

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "formats/dbase/dbf.h"
#include "formats/files/fileio.h"
#include "formats/files/runtime_error.h"
#include "formats/phonebook/phonebook.h"
#include "fuzz/fuzz_support.h"
#include "tests/support/faulty_file_system.h"
#include "transfers/drivers/field_map.h"
#include "transfers/drivers/messages.h"
#include "transfers/drivers/transfers.h"

namespace {

namespace fs = std::filesystem;
using morvil::fuzz::Bytes;
using morvil::fuzz::Check;

constexpr const char* kSideExtensions[] = {".CRT", ".ADR", ".I01", ".I02", ".GRP"};

enum class Kind { kDanToDbf, kDanToPkg, kDbfToDan, kFields };

struct Fault {
  int write = 0;  // from 1; 0 none
  bool rename = false;
  int error = 0;
  [[nodiscard]] bool planned() const { return write != 0 || rename; }
};

Fault FaultOf(std::uint8_t control) {
  Fault fault;
  const int code = control >> 4;
  if (code == 0) return fault;
  fault.error = (code & 1) != 0 ? ENOSPC : EIO;
  if (code == 15) {
    fault.rename = true;
  } else {
    fault.write = code;
  }
  return fault;
}

Bytes Marked(const std::string& what) { return Bytes(what.begin(), what.end()); }

// The output our own readers make of it: every record, every field.
void CheckDbfOutput(const fs::path& file, std::int32_t records) {
  morvil::DbfFile dbf(morvil::OemCodePage::kCp850, morvil::fileio::SystemFileSystem());
  dbf.Init(file);
  dbf.Open();
  Check(dbf.RecordCount() == records, "the dBase output does not hold the records transferred");
  const int fields = dbf.FieldCount();
  Check(fields == 13 || fields == 22 || fields == 33, "the dBase output has an unknown field set");
  morvil::AnsiString value;
  for (std::int32_t n = 0; n < records; ++n) {
    for (int k = 1; k <= fields; ++k) dbf.GetField(n, k, value);
  }
  dbf.Close();
  const Bytes bytes = morvil::fuzz::ReadFile(file);
  Check(!bytes.empty() && bytes.back() == 0x1A, "the dBase output lacks its end byte");
}

void CheckPhonebookOutput(const fs::path& file, std::int32_t records) {
  morvil::Phonebook5File phonebook(morvil::OemCodePage::kCp850, morvil::fileio::SystemFileSystem());
  Check(phonebook.Init(file), "the phonebook output has no name");
  Check(phonebook.Open(), "the phonebook output is not a version 5 file");
  Check(phonebook.Count() == records, "the phonebook output does not hold the records transferred");
  morvil::Phonebook5Values values;
  for (std::int32_t n = 0; n < records; ++n) {
    phonebook.ReadRecord(static_cast<std::uint16_t>(n), values);
  }
  phonebook.Close();
  Check(morvil::fuzz::ReadFile(file).size() == 768u * (1u + static_cast<unsigned>(records)),
        "the phonebook output is not 768 bytes per record and header");
}

std::int64_t Get(const Bytes& b, std::size_t at, int width) {
  std::uint32_t v = 0;
  for (int i = width - 1; i >= 0; --i) v = (v << 8) | (at + i < b.size() ? b[at + i] : 0);
  return width == 4 ? std::int64_t{static_cast<std::int32_t>(v)} : std::int64_t{v};
}

// Where the last record transferred ends in the source, by its header.
std::int64_t EndOfRecords(const Bytes& source, bool phonebook, std::int32_t records) {
  if (records == 0) return 0;
  if (phonebook) {
    const std::int64_t size = Get(source, 98, 2);
    return Get(source, 92, 4) + (records - 1) * size + std::min<std::int64_t>(size, 768);
  }
  return Get(source, 8, 2) + records * Get(source, 10, 2);
}

morvil::FieldMap FuzzFieldMap() {
  morvil::FieldMap map;
  for (int item = 0; item < morvil::FieldMap::kUsedEntries; ++item) {
    map.SetEntry(item, static_cast<std::uint8_t>(item + 1));
  }
  return map;
}

// The names and sizes of the files of `dir`: what a dry run must leave alone.
std::vector<std::pair<std::string, std::uintmax_t>> Listing(const fs::path& dir) {
  std::vector<std::pair<std::string, std::uintmax_t>> entries;
  for (const auto& entry : fs::directory_iterator(dir)) {
    std::error_code ec;
    entries.emplace_back(entry.path().filename().string(), entry.file_size(ec));
  }
  std::sort(entries.begin(), entries.end());
  return entries;
}

bool SameReport(const morvil::TransferReport& a, const morvil::TransferReport& b) {
  if (a.cuts.size() != b.cuts.size()) return false;
  for (std::size_t i = 0; i < a.cuts.size(); ++i) {
    if (a.cuts[i].field != b.cuts[i].field || a.cuts[i].width != b.cuts[i].width ||
        a.cuts[i].count != b.cuts[i].count) {
      return false;
    }
  }
  return a.recordsSpelledOut == b.recordsSpelledOut &&
         a.recordsWithoutName == b.recordsWithoutName &&
         a.deletedTransferred == b.deletedTransferred && a.deletedLeftOut == b.deletedLeftOut;
}

// The same transfer run dry: it asks at most what the real one asks, writes, renames and deletes
// nothing, and when the real one went through, it counts what that one did.
void CheckDryRun(Kind kind, const fs::path& source, bool secondLine, morvil::OemCodePage page,
                 const morvil::TransferResult* real) {
  const fs::path dir = source.parent_path();
  const auto before = Listing(dir);
  morvil::testing::FaultyFileSystem fileSystem;
  morvil::TransferOptions options;
  options.page = page;
  options.fileSystem = &fileSystem;
  options.dryRun = true;
  morvil::fuzz::YesUser user;
  morvil::TransferResult result;
  bool failed = false;
  try {
    switch (kind) {
      case Kind::kDanToDbf:
        result = morvil::RunPhonebookToDbf(source, user, options);
        break;
      case Kind::kDanToPkg:
        result = morvil::RunPhonebookToWinPhone(source, secondLine, user, options);
        break;
      case Kind::kDbfToDan:
        options.skipDeleted = secondLine;
        result = morvil::RunDbfToPhonebook(source, FuzzFieldMap(), user, options);
        break;
      case Kind::kFields:
        return;
    }
  } catch (const morvil::RuntimeError&) {
    failed = true;
  }
  using morvil::testing::FileOp;
  // The replacement question is part of what a dry run tells; nothing else.
  Check(user.questions <= 1, "a dry run asked more than the replacement question");
  Check(fileSystem.Calls(FileOp::kCreate) == 0 && fileSystem.Calls(FileOp::kWrite) == 0 &&
            fileSystem.Calls(FileOp::kRename) == 0 && fileSystem.Calls(FileOp::kUnlink) == 0,
        "a dry run made, wrote, renamed or deleted a file");
  Check(Listing(dir) == before, "a dry run changed its directory");
  if (real == nullptr) return;
  Check(!failed && result.outcome == morvil::TransferOutcome::kTransferred,
        "a dry run failed where the transfer went through");
  Check(result.records == real->records && SameReport(result.report, real->report),
        "a dry run counted otherwise than the transfer");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::uint8_t control = data[0];
  const Kind kind = static_cast<Kind>(control & 3);
  const bool secondLine = (control & 4) != 0;
  const morvil::OemCodePage page =
      (control & 8) != 0 ? morvil::OemCodePage::kCp437 : morvil::OemCodePage::kCp850;
  const Fault fault = FaultOf(control);
  morvil::fuzz::ClearScratch();
  const fs::path dir = morvil::fuzz::ScratchDir();
  const bool fromPhonebook = kind == Kind::kDanToDbf || kind == Kind::kDanToPkg;
  const fs::path source = dir / (fromPhonebook ? "SRC.DAN" : "SRC.DBF");
  const fs::path output = dir / (fromPhonebook ? "SRC.DBF" : "SRC.DAN");
  // A dBase source may bring its memo file along.
  morvil::fuzz::DbfInput input;
  if (fromPhonebook) {
    input.dbf.assign(data + 1, data + size);
  } else {
    input = morvil::fuzz::SplitDbfInput(data + 1, size - 1);
  }
  const Bytes& sourceBytes = input.dbf;
  morvil::fuzz::WriteDbfInput(source, input);
  // A previous output, and the side files of a previous set, that a failed
  // transfer must leave exactly as they are.
  const Bytes previous = Marked("previous output");
  morvil::fuzz::WriteFile(output, previous);
  if (kind == Kind::kDbfToDan) {
    for (const char* extension : kSideExtensions) {
      morvil::fuzz::WriteFile(dir / (std::string("SRC") + extension), Marked(extension));
    }
  }

  // Small writes give a fault many places to strike; without one, the usual
  // buffer keeps long transfers quick.
  morvil::testing::FaultyFileSystem fileSystem;
  fileSystem.SetWriteBufferSize(fault.planned() ? 768 : 0);
  if (fault.write != 0) {
    fileSystem.Add(
        {.op = morvil::testing::FileOp::kWrite, .call = fault.write, .error = fault.error});
  }
  if (fault.rename) fileSystem.Add({.op = morvil::testing::FileOp::kRename, .error = fault.error});
  morvil::TransferOptions options;
  options.page = page;
  options.fileSystem = &fileSystem;

  morvil::fuzz::YesUser user;
  morvil::TransferResult result;
  bool failed = false;
  std::string errorText;
  try {
    switch (kind) {
      case Kind::kDanToDbf:
        result = morvil::RunPhonebookToDbf(source, user, options);
        break;
      case Kind::kDanToPkg:
        result = morvil::RunPhonebookToWinPhone(source, secondLine, user, options);
        break;
      case Kind::kDbfToDan: {
        options.skipDeleted = secondLine;
        result = morvil::RunDbfToPhonebook(source, FuzzFieldMap(), user, options);
        break;
      }
      case Kind::kFields:
        (void)morvil::ListDbfFields(source, options);
        break;
    }
  } catch (const morvil::RuntimeError& error) {
    failed = true;
    errorText = error.text();
  }
  const bool faultStruck =
      fault.write != 0 && fileSystem.Calls(morvil::testing::FileOp::kWrite) >= fault.write;

  Check(user.busyDepth == 0, "the hourglass outlived the transfer");
  morvil::fuzz::CheckDbfInputUnchanged(source, input, "a transfer");
  Check(morvil::fuzz::TemporaryFiles(dir).empty(), "a temporary file was left behind");
  if (failed) Check(!errorText.empty(), "an error without a text");
  if (faultStruck) {
    Check(failed, "a transfer went on past a failed write");
    const std::string expected = fault.error == ENOSPC ? "Disque plein" : "Erreur E/S 5";
    // EIO's text goes on with the system's words for it.
    Check(errorText.rfind(expected, 0) == 0, "a failed write reported as \"" + errorText + "\"");
  }

  const bool transferred = !failed && result.outcome == morvil::TransferOutcome::kTransferred;
  if (kind == Kind::kFields || !transferred) {
    Check(morvil::fuzz::ReadFile(output) == previous, "a failed transfer changed the old output");
    if (kind == Kind::kDbfToDan) {
      for (const char* extension : kSideExtensions) {
        Check(morvil::fuzz::ReadFile(dir / (std::string("SRC") + extension)) == Marked(extension),
              "a failed transfer deleted or changed a side file");
      }
    }
    if (!failed && result.outcome == morvil::TransferOutcome::kUnrecognised) {
      Check(!user.errors.empty() && user.errors[0] == morvil::kUnrecognisedPhonebookMessage,
            "an unrecognised phonebook without its message");
    }
    CheckDryRun(kind, source, secondLine, page, nullptr);
    return 0;
  }

  Check(!fault.rename, "a transfer succeeded although its rename failed");
  // Records left out still count on the meter.
  const std::int32_t read = result.records + result.report.deletedLeftOut;
  Check(user.lastProgress == read, "the meter did not reach the record count");
  Check(secondLine || kind != Kind::kDbfToDan || result.report.deletedLeftOut == 0,
        "deleted records left out unasked");
  Check(EndOfRecords(sourceBytes, fromPhonebook, read) <=
            static_cast<std::int64_t>(sourceBytes.size()),
        "a transfer made more records than its source holds");
  if (kind == Kind::kDbfToDan) {
    CheckPhonebookOutput(output, result.records);
    for (const char* extension : kSideExtensions) {
      Check(!morvil::fuzz::Exists(dir / (std::string("SRC") + extension)),
            "a new phonebook set kept an old side file");
    }
  } else {
    CheckDbfOutput(output, result.records);
  }
  CheckDryRun(kind, source, secondLine, page, &result);
  return 0;
}
