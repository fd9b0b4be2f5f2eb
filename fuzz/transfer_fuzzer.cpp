// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
// Each transfer of the table, whole, on any source file, with a user who
// replaces every output, and sometimes a write, the sync or the rename that
// fails. Whatever happens, the source is unchanged and no temporary file is
// left; a transfer that fails leaves the previous output and its side files
// as they were, one that succeeds leaves an output our own readers read
// whole, with as many records as it said. The same transfer run dry
// afterwards asks, writes and deletes nothing, and counts what the real one
// did.
//
// Input: two control bytes, then the source file (for a dBase source, its
// .CPG and memo files may follow, see SplitDbfInput).
//   byte 0    the transfer: its row in the table modulo 10; 9 the field list
//             of a dBase file
//   byte 1    bit 0  WinPhone: second address line always joined; from a
//                    dBase file: the deleted records left out
//             bit 1  code page 437 instead of 850
//             bit 2  cards of version 3.0; CSV written and read with ';'
//             bits 4-7  0 no fault; 1-13 that write fails (ENOSPC, EIO for
//                    even codes); 14 the sync fails; 15 the rename fails

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "formats/contacts/csv.h"
#include "formats/contacts/vcard_reader.h"
#include "formats/dbase/dbf.h"
#include "formats/files/fileio.h"
#include "formats/files/runtime_error.h"
#include "formats/phonebook/phonebook.h"
#include "fuzz/fuzz_support.h"
#include "tests/support/faulty_file_system.h"
#include "transfers/drivers/field_map.h"
#include "transfers/drivers/messages.h"
#include "transfers/drivers/transfers.h"
#include "transfers/engine/run_transfer.h"
#include "transfers/engine/transfer_table.h"

namespace {

namespace fs = std::filesystem;
using morvil::SinkKind;
using morvil::SourceKind;
using morvil::Transfer;
using morvil::fuzz::Bytes;
using morvil::fuzz::Check;
using morvil::testing::FileOp;

constexpr const char* kSideExtensions[] = {".CRT", ".ADR", ".I01", ".I02", ".GRP"};

struct Fault {
  FileOp op = FileOp::kWrite;
  int call = 0;  // the write's number, from 1
  int error = 0;
  [[nodiscard]] bool planned() const { return error != 0; }
};

Fault FaultOf(std::uint8_t control) {
  Fault fault;
  const int code = control >> 4;
  if (code == 0) return fault;
  fault.error = (code & 1) != 0 ? ENOSPC : EIO;
  if (code == 15) {
    fault.op = FileOp::kRename;
  } else if (code == 14) {
    fault.op = FileOp::kSync;
  } else {
    fault.call = code;
  }
  return fault;
}

Bytes Marked(const std::string& what) { return Bytes(what.begin(), what.end()); }

const char* ExtensionOf(SourceKind kind) {
  switch (kind) {
    case SourceKind::kPhonebook:
      return ".DAN";
    case SourceKind::kDbase:
      return ".DBF";
    case SourceKind::kVcard:
      return ".vcf";
    case SourceKind::kCsv:
      return ".csv";
  }
  return "";
}

const char* ExtensionOf(SinkKind kind) {
  switch (kind) {
    case SinkKind::kPhonebook:
      return ".DAN";
    case SinkKind::kDbase:
    case SinkKind::kWinPhone:
      return ".DBF";
    case SinkKind::kVcard:
      return ".vcf";
    case SinkKind::kCsv:
      return ".csv";
  }
  return "";
}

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

// What the transfers reading vCard and CSV take of it: as many cards or rows
// as were written, none refused.
void CheckAddressBookOutput(const fs::path& file, SinkKind sink, char separator,
                            std::int32_t records) {
  std::int32_t read = 0;
  try {
    if (sink == SinkKind::kVcard) {
      morvil::VcardReader reader(file, morvil::fileio::SystemFileSystem());
      while (reader.Skip()) ++read;
    } else {
      morvil::CsvReadOptions options;
      options.separator = separator;
      morvil::CsvReader reader(file, options, morvil::fileio::SystemFileSystem());
      std::vector<morvil::Utf8String> fields;
      while (reader.NextRow(fields)) ++read;
    }
  } catch (const morvil::RuntimeError& error) {
    Check(false, "our own reader refuses what was written: " + error.text());
  }
  Check(read == records, "the address book output does not hold the records transferred");
}

std::int64_t Get(const Bytes& b, std::size_t at, int width) {
  std::uint32_t v = 0;
  for (int i = width - 1; i >= 0; --i) v = (v << 8) | (at + i < b.size() ? b[at + i] : 0);
  return width == 4 ? std::int64_t{static_cast<std::int32_t>(v)} : std::int64_t{v};
}

// Where the last record transferred ends in a phonebook or dBase source, by
// its header.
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
         a.deletedTransferred == b.deletedTransferred && a.deletedLeftOut == b.deletedLeftOut &&
         a.blankRowsPassedOver == b.blankRowsPassedOver;
}

struct Run {
  morvil::TransferResult result;
  bool failed = false;
  std::string errorText;
};

// The one place the fuzzer calls a transfer of the table.
Run RunOnce(const Transfer& transfer, const morvil::TransferInputs& inputs,
            morvil::TransferUser& user, const morvil::TransferOptions& options) {
  Run run;
  try {
    run.result = morvil::RunTransfer(transfer.id, inputs, user, options);
  } catch (const morvil::RuntimeError& error) {
    run.failed = true;
    run.errorText = error.text();
  }
  return run;
}

// The same transfer run dry: it asks at most what the real one asks, writes, renames and deletes
// nothing, and when the real one went through, it counts what that one did.
void CheckDryRun(const Transfer& transfer, const morvil::TransferInputs& inputs,
                 morvil::TransferOptions options, const morvil::TransferResult* real) {
  const fs::path dir = inputs.source.parent_path();
  const auto before = Listing(dir);
  morvil::testing::FaultyFileSystem fileSystem;
  options.fileSystem = &fileSystem;
  options.dryRun = true;
  morvil::fuzz::YesUser user;
  const Run run = RunOnce(transfer, inputs, user, options);
  // The replacement question is part of what a dry run tells; nothing else.
  Check(user.questions <= 1, "a dry run asked more than the replacement question");
  Check(fileSystem.Calls(FileOp::kCreate) == 0 && fileSystem.Calls(FileOp::kWrite) == 0 &&
            fileSystem.Calls(FileOp::kSync) == 0 && fileSystem.Calls(FileOp::kRename) == 0 &&
            fileSystem.Calls(FileOp::kUnlink) == 0,
        "a dry run made, wrote, renamed or deleted a file");
  Check(Listing(dir) == before, "a dry run changed its directory");
  if (real == nullptr) return;
  Check(!run.failed && run.result.outcome == morvil::TransferOutcome::kTransferred,
        "a dry run failed where the transfer went through");
  Check(run.result.records == real->records && SameReport(run.result.report, real->report),
        "a dry run counted otherwise than the transfer");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::size_t row = data[0] % 10;
  const std::uint8_t control = data[1];
  const bool listFields = row == morvil::kTransfers.size();
  const Transfer& transfer =
      listFields ? morvil::TransferOf(morvil::TransferId::kDbfToDan) : morvil::kTransfers[row];
  const bool secondLine = (control & 1) != 0;
  const morvil::OemCodePage page =
      (control & 2) != 0 ? morvil::OemCodePage::kCp437 : morvil::OemCodePage::kCp850;
  const bool alternative = (control & 4) != 0;
  const Fault fault = FaultOf(control);
  morvil::fuzz::ClearScratch();
  const fs::path dir = morvil::fuzz::ScratchDir();
  const fs::path source = dir / (std::string("SRC") + ExtensionOf(transfer.source));
  const fs::path output = dir / (std::string("SRC") + ExtensionOf(transfer.sink));
  // A dBase source may bring its memo and .CPG files along.
  morvil::fuzz::DbfInput input;
  if (transfer.source == SourceKind::kDbase) {
    input = morvil::fuzz::SplitDbfInput(data + 2, size - 2);
  } else {
    input.dbf.assign(data + 2, data + size);
  }
  const Bytes& sourceBytes = input.dbf;
  morvil::fuzz::WriteDbfInput(source, input);
  // A previous output, and the side files of a previous set, that a failed
  // transfer must leave exactly as they are.
  const Bytes previous = Marked("previous output");
  morvil::fuzz::WriteFile(output, previous);
  const bool toPhonebook = transfer.sink == SinkKind::kPhonebook;
  if (toPhonebook) {
    for (const char* extension : kSideExtensions) {
      morvil::fuzz::WriteFile(dir / (std::string("SRC") + extension), Marked(extension));
    }
  }

  // Small writes give a fault many places to strike; without one, the usual
  // buffer keeps long transfers quick.
  morvil::testing::FaultyFileSystem fileSystem;
  fileSystem.SetWriteBufferSize(fault.planned() ? 768 : 0);
  if (fault.planned()) fileSystem.Add({.op = fault.op, .call = fault.call, .error = fault.error});
  morvil::TransferOptions options(fileSystem);
  options.page = page;
  options.skipDeleted = secondLine && transfer.Takes(morvil::kTakesSkipDeleted);
  if (alternative) {
    options.vcardVersion = morvil::VcardVersion::k30;
    options.csvSeparator = ';';
  }
  const morvil::FieldMap fields = FuzzFieldMap();
  const morvil::TransferInputs inputs{
      .source = source, .assignment = &fields, .secondLine = secondLine};

  morvil::fuzz::YesUser user;
  Run run;
  if (listFields) {
    try {
      (void)morvil::ListDbfFields(source, options);
    } catch (const morvil::RuntimeError& error) {
      run.failed = true;
      run.errorText = error.text();
    }
  } else {
    run = RunOnce(transfer, inputs, user, options);
  }
  const int faultedCalls = fileSystem.Calls(fault.op);
  const bool faultStruck = fault.planned() && faultedCalls >= std::max(fault.call, 1);

  Check(user.busyDepth == 0, "the hourglass outlived the transfer");
  morvil::fuzz::CheckDbfInputUnchanged(source, input, "a transfer");
  Check(morvil::fuzz::TemporaryFiles(dir).empty(), "a temporary file was left behind");
  if (run.failed) Check(!run.errorText.empty(), "an error without a text");
  if (faultStruck) {
    Check(run.failed, "a transfer went on past a failed write, sync or rename");
    const std::string expected = fault.error == ENOSPC ? "Disque plein" : "Erreur E/S 5";
    // EIO's text goes on with the system's words for it.
    Check(run.errorText.rfind(expected, 0) == 0,
          "a failed write reported as \"" + run.errorText + "\"");
  }

  const bool transferred =
      !run.failed && run.result.outcome == morvil::TransferOutcome::kTransferred;
  if (listFields || !transferred) {
    Check(morvil::fuzz::ReadFile(output) == previous, "a failed transfer changed the old output");
    if (toPhonebook) {
      for (const char* extension : kSideExtensions) {
        Check(morvil::fuzz::ReadFile(dir / (std::string("SRC") + extension)) == Marked(extension),
              "a failed transfer deleted or changed a side file");
      }
    }
    if (!run.failed && run.result.outcome == morvil::TransferOutcome::kUnrecognised) {
      Check(!user.errors.empty() && user.errors[0] == morvil::kUnrecognisedPhonebookMessage,
            "an unrecognised phonebook without its message");
    }
    if (!listFields) CheckDryRun(transfer, inputs, options, nullptr);
    return 0;
  }

  Check(!faultStruck, "a transfer succeeded although a planned fault struck");
  const morvil::TransferReport& report = run.result.report;
  // Records left out still count on the meter.
  const std::int32_t read = run.result.records + report.deletedLeftOut;
  if (transfer.source == SourceKind::kPhonebook || transfer.source == SourceKind::kDbase) {
    Check(user.lastProgress == read, "the meter did not reach the record count");
    Check(EndOfRecords(sourceBytes, transfer.source == SourceKind::kPhonebook, read) <=
              static_cast<std::int64_t>(sourceBytes.size()),
          "a transfer made more records than its source holds");
  }
  Check(options.skipDeleted || report.deletedLeftOut == 0, "deleted records left out unasked");
  switch (transfer.sink) {
    case SinkKind::kPhonebook:
      CheckPhonebookOutput(output, run.result.records);
      for (const char* extension : kSideExtensions) {
        Check(!morvil::fuzz::Exists(dir / (std::string("SRC") + extension)),
              "a new phonebook set kept an old side file");
      }
      break;
    case SinkKind::kDbase:
    case SinkKind::kWinPhone:
      CheckDbfOutput(output, run.result.records);
      break;
    case SinkKind::kVcard:
    case SinkKind::kCsv:
      CheckAddressBookOutput(output, transfer.sink, options.csvSeparator, run.result.records);
      break;
  }
  CheckDryRun(transfer, inputs, options, &run.result);
  return 0;
}
