// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
// What every transfer of the table promises about the files around it, run
// through morvil-cli: the source and the files read with it are never an
// output, whatever the letter case; a device, FIFO or broken link is no
// output; a link to a file is written through and kept; a declined
// replacement and a dry run write nothing; a refusal comes before the
// question.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "tests/hardening/harness.h"
#include "tests/transfers/fixtures.h"
#include "transfers/engine/transfer_table.h"

namespace morvil {

// Test names say which transfer failed; the row's bytes would not.
void PrintTo(const Transfer& transfer, std::ostream* os) { *os << transfer.command; }

}  // namespace morvil

namespace morvil::hardening {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;
using testing::WriteBytes;

const std::string kNothingWritten = "Rien n'a été écrit.";

Bytes Text(const std::string& text) { return Bytes(text.begin(), text.end()); }

// The source of `kind` in `dir`, with the files its reader takes beside it;
// returns the source's name.
std::string WriteSource(const fs::path& dir, SourceKind kind) {
  switch (kind) {
    case SourceKind::kPhonebook:
      WriteSmallPhonebook(dir / "src.DAN", 3);
      for (const char* side : {"CRT", "ADR", "I01", "I02", "GRP"}) {
        WriteBytes(dir / (std::string("src.") + side), Bytes(10, side[0]));
      }
      return "src.DAN";
    case SourceKind::kDbase:
      WriteSmallDbf(dir / "src.DBF", 3);
      WriteBytes(dir / "src.DBT", Bytes(512, 0));
      WriteBytes(dir / "src.cpg", Text("850"));
      return "src.DBF";
    case SourceKind::kVcard:
      WriteBytes(dir / "src.vcf", Text("BEGIN:VCARD\r\nVERSION:4.0\r\nFN:Martin\r\nN:Martin;;;;\r\n"
                                       "END:VCARD\r\n"));
      return "src.vcf";
    case SourceKind::kCsv:
      WriteBytes(dir / "src.csv", Text("Nom,Prénom,Ville\r\nMartin,Hélène,Lyon\r\n"));
      return "src.csv";
  }
  return {};
}

// The files of the source a run must leave alone, as an output would name
// them: its own name in another case, then those read beside it.
std::vector<std::string> FilesOfSource(SourceKind kind) {
  switch (kind) {
    case SourceKind::kPhonebook:
      return {"src.DAN", "SRC.dan", "src.CRT", "src.adr", "SRC.I01", "src.i02", "src.GRP"};
    case SourceKind::kDbase:
      return {"src.DBF", "src.dbf", "src.DBT", "src.dbt", "src.FPT", "src.cpg", "SRC.CPG"};
    case SourceKind::kVcard:
      return {"src.vcf", "SRC.VCF"};
    case SourceKind::kCsv:
      return {"src.csv", "Src.Csv"};
  }
  return {};
}

std::string UsualOutput(SinkKind sink) {
  switch (sink) {
    case SinkKind::kPhonebook:
      return "src.DAN";
    case SinkKind::kDbase:
    case SinkKind::kWinPhone:
      return "src.DBF";
    case SinkKind::kVcard:
      return "src.vcf";
    case SinkKind::kCsv:
      return "src.csv";
  }
  return {};
}

class TransferContract : public ::testing::TestWithParam<Transfer> {
 protected:
  void SetUp() override {
    source_ = WriteSource(dir_.path(), GetParam().source);
    if (GetParam().Takes(kTakesAssignment)) WriteSmallSettings(dir_ / "morvil.ini");
  }

  Outcome Run(std::vector<std::string> extra) const {
    std::vector<std::string> argv = {CliProgram(), GetParam().command, source_};
    argv.insert(argv.end(), extra.begin(), extra.end());
    Process process(argv, dir_.path());
    return process.Finish();
  }

  TempDir dir_;
  // Where outputs go that are not checked against the source's directory.
  TempDir out_;
  std::string source_;
};

TEST_P(TransferContract, NoFileOfTheSourceIsAnOutputInAnyLetterCase) {
  for (const std::string& file : FilesOfSource(GetParam().source)) {
    const Snapshot before = TakeSnapshot(dir_.path());
    // No --yes or --no: a question asked would read the empty input.
    const Outcome run = Run({"-o", file});
    EXPECT_EQ(run.status, 1) << file << "\n" << run.err;
    EXPECT_NE(run.err.find(kNothingWritten), std::string::npos) << file << "\n" << run.err;
    EXPECT_EQ(run.err.find("existe déjà"), std::string::npos) << file;
    EXPECT_EQ(TakeSnapshot(dir_.path()), before)
        << file << Differences(before, TakeSnapshot(dir_.path()));
  }
}

TEST_P(TransferContract, TheSettingsFileInUseIsNoOutput) {
  if (!GetParam().Takes(kTakesAssignment)) GTEST_SKIP() << "reads no settings file";
  const Snapshot before = TakeSnapshot(dir_.path());
  const Outcome run = Run({"--settings", "morvil.ini", "-o", "morvil.ini", "--yes"});
  EXPECT_EQ(run.status, 1) << run.err;
  EXPECT_NE(run.err.find("fichier de paramètres"), std::string::npos) << run.err;
  EXPECT_EQ(TakeSnapshot(dir_.path()), before);
}

TEST_P(TransferContract, ADeviceOrAFifoIsNoOutputAndIsLeftAsItWas) {
  ASSERT_EQ(::mkfifo((dir_ / "fifo").c_str(), 0600), 0);
  for (const std::string& output : {std::string("/dev/null"), (dir_ / "fifo").string()}) {
    const Outcome run = Run({"-o", output, "--yes"});
    EXPECT_EQ(run.status, 1) << output << "\n" << run.err;
    EXPECT_EQ(run.err, "morvil-cli: " + output + " : n'est pas un fichier ordinaire\n");
  }
  struct stat st {};
  ASSERT_EQ(::stat("/dev/null", &st), 0);
  EXPECT_TRUE(S_ISCHR(st.st_mode));
  ASSERT_EQ(::stat((dir_ / "fifo").c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

TEST_P(TransferContract, ALinkIsWrittenThroughAndKept) {
  fs::create_directory(out_ / "real");
  const std::string usual = UsualOutput(GetParam().sink);
  WriteBytes(out_ / "real" / usual, Bytes(5, 'x'));
  const fs::path link = out_ / ("link-" + usual);
  fs::create_symlink(fs::path("real") / usual, link);
  const Outcome run = Run({"-o", link.string(), "--yes"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_GT(fs::file_size(out_ / "real" / usual), 5U);
  EXPECT_TRUE(testing::TemporaryFiles(out_.path()).empty());
  EXPECT_TRUE(testing::TemporaryFiles(out_ / "real").empty());
}

TEST_P(TransferContract, ABrokenLinkIsNoOutput) {
  fs::create_symlink("nowhere/at-all", out_ / "dangling");
  fs::create_symlink("loop-b", out_ / "loop-a");
  fs::create_symlink("loop-a", out_ / "loop-b");
  const Snapshot before = TakeSnapshot(dir_.path());
  for (const char* link : {"dangling", "loop-a"}) {
    const Outcome run = Run({"-o", (out_ / link).string(), "--yes"});
    EXPECT_EQ(run.status, 1) << link << "\n" << run.err;
    EXPECT_NE(run.err.find("lien symbolique"), std::string::npos) << run.err;
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(out_ / link)));
  }
  EXPECT_EQ(TakeSnapshot(dir_.path()), before);
  EXPECT_FALSE(fs::exists(out_ / "nowhere"));
}

TEST_P(TransferContract, AnotherPhonebooksSideFilesAreNoOutput) {
  WriteSmallPhonebook(dir_ / "other.DAN", 1);
  for (const char* side : {"CRT", "ADR", "I01", "I02", "GRP"}) {
    WriteBytes(dir_ / (std::string("other.") + side), Bytes(7, side[0]));
  }
  std::vector<std::string> outputs = {"other.CRT", "other.grp"};
  // A phonebook named "other" would take other.DAN's side files as its own.
  if (GetParam().sink == SinkKind::kPhonebook) outputs.push_back("other");
  for (const std::string& output : outputs) {
    const Snapshot before = TakeSnapshot(dir_.path());
    const Outcome run = Run({"-o", output, "--yes"});
    EXPECT_EQ(run.status, 1) << output << "\n" << run.err;
    EXPECT_NE(run.err.find(kNothingWritten), std::string::npos) << output << "\n" << run.err;
    EXPECT_EQ(TakeSnapshot(dir_.path()), before) << output;
  }
}

TEST_P(TransferContract, APhonebookNamedLikeASideFileIsRefused) {
  if (GetParam().sink != SinkKind::kPhonebook) GTEST_SKIP() << "writes no phonebook";
  for (const char* output : {"carnet.CRT", "carnet.i01", "carnet.Grp"}) {
    const Snapshot before = TakeSnapshot(dir_.path());
    const Outcome run = Run({"-o", output, "--yes"});
    EXPECT_EQ(run.status, 1) << output << "\n" << run.err;
    EXPECT_NE(run.err.find("fichier annexe"), std::string::npos) << run.err;
    EXPECT_EQ(TakeSnapshot(dir_.path()), before) << output;
  }
}

TEST_P(TransferContract, ADeclinedReplacementAndADryRunWriteNothing) {
  const std::string output = (out_ / UsualOutput(GetParam().sink)).string();
  WriteBytes(output, Bytes(9, 'o'));
  const Snapshot before = TakeSnapshot(dir_.path());
  const Snapshot outBefore = TakeSnapshot(out_.path());
  const Outcome declined = Run({"-o", output, "--no"});
  EXPECT_EQ(declined.status, 3) << declined.err;
  // A dry run follows the same rule: declined, then told so.
  const Outcome dryDeclined = Run({"-o", output, "--essai", "--no"});
  EXPECT_EQ(dryDeclined.status, 3) << dryDeclined.err;
  EXPECT_NE(dryDeclined.out.find("ne serait pas remplacé"), std::string::npos) << dryDeclined.out;
  const Outcome dry = Run({"-o", output, "--essai", "--yes"});
  EXPECT_EQ(dry.status, 0) << dry.err;
  EXPECT_EQ(TakeSnapshot(dir_.path()), before);
  EXPECT_EQ(TakeSnapshot(out_.path()), outBefore);
}

// The count at the start of the closing line ("3 fiches ...") or of the dry
// run's ("essai : 3 fiches seraient ..."); -1 when there is none.
int CountSaid(const std::string& out) {
  std::string text = out.rfind("essai : ", 0) == 0 ? out.substr(8) : out;
  const std::size_t digits = text.find_first_not_of("0123456789");
  if (digits == 0 || digits == std::string::npos) return -1;
  return std::stoi(text.substr(0, digits));
}

TEST_P(TransferContract, TheDryRunCountsWhatTheTransferWrites) {
  const std::string output = (out_ / UsualOutput(GetParam().sink)).string();
  const Outcome dry = Run({"-o", output, "--essai"});
  ASSERT_EQ(dry.status, 0) << dry.err;
  EXPECT_FALSE(fs::exists(output));
  const Outcome real = Run({"-o", output, "--yes"});
  ASSERT_EQ(real.status, 0) << real.err;
  EXPECT_EQ(CountSaid(dry.out), CountSaid(real.out)) << dry.out << real.out;
  EXPECT_GT(CountSaid(real.out), 0) << real.out;
}

// Whatever write or rename fails, the previous output stays as it was, no
// temporary file is left and the source's files are unchanged.
TEST_P(TransferContract, AFailedWriteOrRenameKeepsThePreviousOutput) {
  if (CliTestHooksProgram().empty()) GTEST_SKIP() << "no fault switch in this build";
  const fs::path output = out_ / UsualOutput(GetParam().sink);
  const Bytes previous(9, 'o');
  const Snapshot source = TakeSnapshot(dir_.path());
  for (const char* fault :
       {"write:1:EIO", "write:2:ENOSPC", "write:3:EIO", "write:5:ENOSPC", "rename:EIO"}) {
    SCOPED_TRACE(fault);
    WriteBytes(output, previous);
    std::vector<std::string> argv = {
        CliTestHooksProgram(), GetParam().command, source_, "-o", output.string(), "--yes"};
    Process process(argv, dir_.path(),
                    {{"MORVIL_TEST_FAULT", fault}, {"MORVIL_TEST_WRITE_BUFFER", "64"}});
    const Outcome run = process.Finish();
    // A small output may be written whole before the fault's turn comes.
    if (run.status != 0) {
      EXPECT_EQ(run.status, 1) << run.err;
      EXPECT_EQ(testing::ReadBytes(output), previous);
    }
    EXPECT_TRUE(testing::TemporaryFiles(out_.path()).empty());
    EXPECT_EQ(TakeSnapshot(dir_.path()), source);
  }
}

// The transfer that reads what `sink` writes.
const Transfer& ReaderOf(SinkKind sink) {
  const SourceKind wanted = sink == SinkKind::kPhonebook ? SourceKind::kPhonebook
                            : sink == SinkKind::kVcard   ? SourceKind::kVcard
                            : sink == SinkKind::kCsv     ? SourceKind::kCsv
                                                         : SourceKind::kDbase;
  for (const Transfer& transfer : kTransfers) {
    if (transfer.source == wanted) return transfer;
  }
  return kTransfers.front();
}

TEST_P(TransferContract, WhatASourceOfNoRecordGivesItsReaderTakesAsNoRecord) {
  TempDir empty;
  switch (GetParam().source) {
    case SourceKind::kPhonebook:
      WriteSmallPhonebook(empty / "src.DAN", 0);
      break;
    case SourceKind::kDbase:
      WriteSmallDbf(empty / "src.DBF", 0);
      break;
    case SourceKind::kVcard:
      WriteBytes(empty / "src.vcf", Bytes{});
      break;
    case SourceKind::kCsv:
      WriteBytes(empty / "src.csv", Text("Nom,Prénom,Ville\r\n"));
      break;
  }
  const std::string settings = (dir_ / "morvil.ini").string();
  WriteSmallSettings(settings);
  auto run = [&](const Transfer& transfer, const fs::path& source) {
    std::vector<std::string> argv = {CliProgram(),
                                     transfer.command,
                                     source.string(),
                                     "-o",
                                     (out_ / fs::path(transfer.command)).string(),
                                     "--yes"};
    if (transfer.Takes(kTakesAssignment)) argv.insert(argv.end(), {"--settings", settings});
    fs::create_directory(out_ / fs::path(transfer.command));
    Process process(argv, empty.path());
    return process.Finish();
  };
  const Outcome written = run(GetParam(), empty / FilesOfSource(GetParam().source).front());
  ASSERT_EQ(written.status, 0) << written.err;
  EXPECT_EQ(written.out.rfind("0 fiches", 0), 0U) << written.out;
  const Transfer& reader = ReaderOf(GetParam().sink);
  const Outcome read =
      run(reader, out_ / fs::path(GetParam().command) / UsualOutput(GetParam().sink));
  ASSERT_EQ(read.status, 0) << reader.command << ": " << read.err;
  EXPECT_EQ(read.out.rfind("0 fiches", 0), 0U) << reader.command << ": " << read.out;
}

std::string NameOf(const ::testing::TestParamInfo<Transfer>& info) {
  return std::string(info.param.command);
}

INSTANTIATE_TEST_SUITE_P(EveryTransfer, TransferContract, ::testing::ValuesIn(kTransfers), NameOf);

}  // namespace
}  // namespace morvil::hardening
