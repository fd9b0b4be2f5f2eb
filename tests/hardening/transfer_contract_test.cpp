// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
// What every transfer of the table promises about the files around it, run
// through morvil-cli: the source and the files read with it are never an
// output, whatever the letter case or link leads to them; a device, FIFO,
// socket or broken link is no output; a link to a file is written through
// and kept; a declined replacement and a dry run write nothing, the dry run
// telling what the transfer tells; a refusal comes before the question; a
// failed read, write, sync or rename and an interruption keep the previous
// output; and after every case the source's own files are as they were.

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <csignal>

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

class TransferContract : public ::testing::TestWithParam<Transfer> {
 protected:
  void SetUp() override {
    source_ = WriteSmallSource(dir_.path(), GetParam().source);
    if (GetParam().Takes(kTakesAssignment)) WriteSmallSettings(dir_ / "morvil.ini");
    sourceFiles_ = TakeSnapshot(dir_.path());
  }

  // Whatever a case did, the source, the files read beside it and the
  // settings are as they were, down to their modification time.
  void TearDown() override {
    const Snapshot now = TakeSnapshot(dir_.path());
    for (const auto& [name, state] : sourceFiles_) {
      const auto it = now.find(name);
      EXPECT_TRUE(it != now.end() && it->second == state) << name << " was changed";
    }
  }

  Outcome Run(std::vector<std::string> extra) const {
    std::vector<std::string> argv = {CliProgram(), GetParam().command, source_};
    argv.insert(argv.end(), extra.begin(), extra.end());
    Process process(argv, dir_.path());
    return process.Finish();
  }

  // The same run with the test build's fault switch.
  Process Start(const std::vector<std::string>& extra,
                const std::vector<std::pair<std::string, std::string>>& env) const {
    std::vector<std::string> argv = {CliTestHooksProgram(), GetParam().command, source_};
    argv.insert(argv.end(), extra.begin(), extra.end());
    return Process(argv, dir_.path(), env);
  }

  TempDir dir_;
  // Where outputs go that are not checked against the source's directory.
  TempDir out_;
  std::string source_;
  Snapshot sourceFiles_;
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

// A bound socket in `path`; the descriptor stays open for the test's life.
int BindSocket(const fs::path& path) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string name = path.string();
  if (fd < 0 || name.size() >= sizeof(address.sun_path)) return -1;
  name.copy(address.sun_path, name.size());
  if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) return -1;
  return fd;
}

TEST_P(TransferContract, ADeviceAFifoOrASocketIsNoOutputAndIsLeftAsItWas) {
  ASSERT_EQ(::mkfifo((dir_ / "fifo").c_str(), 0600), 0);
  const int socket = BindSocket(out_ / "socket");
  ASSERT_GE(socket, 0);
  // What /dev/stdout leads to when standard output is a pipe: a link whose
  // text ("pipe:[N]") names no path.
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  const std::string pipeLink =
      "/proc/" + std::to_string(::getpid()) + "/fd/" + std::to_string(ends[1]);
  for (const std::string& output :
       {std::string("/dev/null"), (dir_ / "fifo").string(), (out_ / "socket").string(), pipeLink}) {
    const Outcome run = Run({"-o", output, "--yes"});
    EXPECT_EQ(run.status, 1) << output << "\n" << run.err;
    EXPECT_EQ(run.err, "morvil-cli: " + output + " : n'est pas un fichier ordinaire\n");
  }
  struct stat st {};
  ASSERT_EQ(::stat("/dev/null", &st), 0);
  EXPECT_TRUE(S_ISCHR(st.st_mode));
  ASSERT_EQ(::stat((dir_ / "fifo").c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
  ASSERT_EQ(::stat((out_ / "socket").c_str(), &st), 0);
  EXPECT_TRUE(S_ISSOCK(st.st_mode));
  ::close(socket);
  ::close(ends[0]);
  ::close(ends[1]);
}

TEST_P(TransferContract, ALinkIsWrittenThroughAndKept) {
  fs::create_directory(out_ / "real");
  const std::string usual = UsualOutputName(GetParam().sink);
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

TEST_P(TransferContract, ALinkToAFileOfTheSourceIsTheSource) {
  for (const auto& [name, state] : sourceFiles_) {
    if (name == "morvil.ini") continue;
    const fs::path link = out_ / ("link-to-" + name);
    fs::create_symlink(dir_ / name, link);
    const Outcome run = Run({"-o", link.string(), "--yes"});
    EXPECT_EQ(run.status, 1) << name << "\n" << run.err;
    EXPECT_NE(run.err.find(kNothingWritten), std::string::npos) << name << "\n" << run.err;
    EXPECT_TRUE(fs::is_symlink(link)) << name;
  }
  EXPECT_TRUE(testing::TemporaryFiles(dir_.path()).empty());
}

// A source each kind's reader refuses, in the source's directory.
std::string WriteDamagedSource(const fs::path& dir, SourceKind kind) {
  switch (kind) {
    case SourceKind::kPhonebook:
      WriteBytes(dir / "bad.DAN", Bytes(1, 'X'));
      return "bad.DAN";
    case SourceKind::kDbase: {
      Bytes header = SmallDbfBytes(3);
      header.resize(20);
      WriteBytes(dir / "bad.DBF", header);
      return "bad.DBF";
    }
    case SourceKind::kVcard:
      WriteBytes(dir / "bad.vcf", TextBytes("Martin\r\n"));
      return "bad.vcf";
    case SourceKind::kCsv:
      WriteBytes(dir / "bad.csv", Bytes{'N', 'o', 'm', '\r', '\n', 'A', 0, 'b', '\r', '\n'});
      return "bad.csv";
  }
  return {};
}

// The source is read and refused before any question about the output it
// would replace: exit 1, never the 3 of a declined replacement.
TEST_P(TransferContract, ARefusedSourceIsRefusedBeforeTheQuestion) {
  const std::string bad = WriteDamagedSource(dir_.path(), GetParam().source);
  const fs::path output = out_ / UsualOutputName(GetParam().sink);
  WritePreviousOutput(output, GetParam().sink);
  const Snapshot previous = TakeSnapshot(out_.path());
  std::vector<std::string> argv = {CliProgram(), GetParam().command, bad, "-o", output.string()};
  if (GetParam().Takes(kTakesAssignment)) argv.insert(argv.end(), {"--settings", "morvil.ini"});
  const Outcome run = RunProgram(argv, dir_.path());
  EXPECT_EQ(run.status, 1) << run.err;
  EXPECT_NE(run.err.find((dir_ / bad).string()), std::string::npos) << run.err;
  EXPECT_EQ(run.err.find("existe déjà"), std::string::npos) << run.err;
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(TakeSnapshot(out_.path()), previous);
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
  const std::string output = (out_ / UsualOutputName(GetParam().sink)).string();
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

// The count, and with -v the account of every change and the notes, which
// go to standard error, line for line.
TEST_P(TransferContract, TheDryRunCountsAndAccountsWhatTheTransferWrites) {
  const std::string output = (out_ / UsualOutputName(GetParam().sink)).string();
  const Outcome dry = Run({"-o", output, "--essai", "-v"});
  ASSERT_EQ(dry.status, 0) << dry.err;
  EXPECT_FALSE(fs::exists(output));
  const Outcome real = Run({"-o", output, "--yes", "-v"});
  ASSERT_EQ(real.status, 0) << real.err;
  EXPECT_EQ(CountSaid(dry.out), CountSaid(real.out)) << dry.out << real.out;
  EXPECT_GT(CountSaid(real.out), 0) << real.out;
  EXPECT_EQ(dry.err, real.err);
}

// Small writes give a failure many places to strike.
const std::pair<std::string, std::string> kSmallWrites{"MORVIL_TEST_WRITE_BUFFER", "64"};

// A failed write at each of the output's writes in turn, a failed sync and a
// failed rename: the run says which output and why, the previous output and
// its side files stay as they were, and no temporary file is left.
TEST_P(TransferContract, AFailureAtEveryWriteSyncAndRenameKeepsThePreviousOutput) {
  if (CliTestHooksProgram().empty()) GTEST_SKIP() << "no fault switch in this build";
  const fs::path output = out_ / UsualOutputName(GetParam().sink);
  WritePreviousOutput(output, GetParam().sink);
  const Snapshot previous = TakeSnapshot(out_.path());
  auto failsCleanly = [&](const std::string& fault, const std::string& text) {
    SCOPED_TRACE(fault);
    Process process =
        Start({"-o", output.string(), "--yes"}, {{"MORVIL_TEST_FAULT", fault}, kSmallWrites});
    const Outcome run = process.Finish();
    if (run.status == 0) return false;
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find("morvil-cli: " + output.string() + " : " + text), std::string::npos)
        << run.err;
    EXPECT_EQ(TakeSnapshot(out_.path()), previous)
        << Differences(previous, TakeSnapshot(out_.path()));
    return true;
  };
  EXPECT_TRUE(failsCleanly("fsync:EIO", "Erreur E/S 5"));
  EXPECT_TRUE(failsCleanly("fsync:ENOSPC", "Disque plein"));
  EXPECT_TRUE(failsCleanly("rename:EIO", "Erreur E/S 5"));
  // Until the fault's number is past the output's last write, and the run
  // goes through; a run that fails whatever the fault must not hold the
  // suite forever.
  constexpr int kMostWrites = 200;
  int write = 1;
  while (write < kMostWrites &&
         failsCleanly("write:" + std::to_string(write) + (write % 2 != 0 ? ":ENOSPC" : ":EIO"),
                      write % 2 != 0 ? "Disque plein" : "Erreur E/S 5")) {
    ++write;
  }
  EXPECT_GT(write, 3) << "too few writes to try";
  EXPECT_LT(write, kMostWrites) << "the run never went through";
  EXPECT_NE(testing::ReadBytes(output), Bytes(9, 'o'));
  EXPECT_TRUE(testing::TemporaryFiles(out_.path()).empty());
}

// A source or settings file whose reads fail: the run names it,
// and the previous output stays as it was.
TEST_P(TransferContract, AFailedReadOfTheSourceOrTheSettingsWritesNothing) {
  if (CliTestHooksProgram().empty()) GTEST_SKIP() << "no fault switch in this build";
  const fs::path output = out_ / UsualOutputName(GetParam().sink);
  WritePreviousOutput(output, GetParam().sink);
  const Snapshot previous = TakeSnapshot(out_.path());
  std::vector<std::string> files = {source_};
  if (GetParam().Takes(kTakesAssignment)) files.push_back("morvil.ini");
  for (const std::string& file : files) {
    SCOPED_TRACE(file);
    Process process =
        Start({"-o", output.string(), "--yes"}, {{"MORVIL_TEST_FAULT", "read:" + file + ":EIO"}});
    const Outcome run = process.Finish();
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find("morvil-cli: " + (dir_ / file).string() + " : Erreur E/S 5"),
              std::string::npos)
        << run.err;
    EXPECT_EQ(TakeSnapshot(out_.path()), previous)
        << Differences(previous, TakeSnapshot(out_.path()));
  }
}

// A signal in the middle of the output: the temporary file goes, the previous
// output and its side files stay, one line says nothing was written, and the
// status is 128 + the signal.
TEST_P(TransferContract, AnInterruptionLeavesNothing) {
  if (CliTestHooksProgram().empty()) GTEST_SKIP() << "no fault switch in this build";
  const fs::path output = out_ / UsualOutputName(GetParam().sink);
  WritePreviousOutput(output, GetParam().sink);
  const Snapshot previous = TakeSnapshot(out_.path());
  struct Signal {
    int number;
    const char* name;
    bool says;
  };
  const Signal signals[] = {
      {SIGINT, "SIGINT", true},
      {SIGTERM, "SIGTERM", true},
      {SIGHUP, "SIGHUP", true},
      // Its broken stream may be standard error itself: nothing is written.
      {SIGPIPE, "SIGPIPE", false},
  };
  for (const Signal& signal : signals) {
    SCOPED_TRACE(signal.name);
    // The second write never ends: the signal finds the transfer under way.
    Process process = Start({"-o", output.string(), "--yes"},
                            {{"MORVIL_TEST_FAULT", "write:2:hang"}, kSmallWrites});
    ASSERT_TRUE(WaitForTemporaryFile(out_.path(), 1));
    process.Signal(signal.number);
    const Outcome run = process.Finish();
    EXPECT_EQ(run.status, 128 + signal.number) << run.err;
    EXPECT_EQ(run.err,
              signal.says ? "morvil-cli: transfert interrompu : rien n'a été écrit\n" : "");
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(TakeSnapshot(out_.path()), previous)
        << Differences(previous, TakeSnapshot(out_.path()));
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
      WriteBytes(empty / "src.csv", TextBytes("Nom,Prénom,Ville\r\n"));
      break;
  }
  const std::string settings = (empty / "morvil.ini").string();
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
      run(reader, out_ / fs::path(GetParam().command) / UsualOutputName(GetParam().sink));
  ASSERT_EQ(read.status, 0) << reader.command << ": " << read.err;
  EXPECT_EQ(read.out.rfind("0 fiches", 0), 0U) << reader.command << ": " << read.out;
}

std::string NameOf(const ::testing::TestParamInfo<Transfer>& info) {
  return std::string(info.param.command);
}

INSTANTIATE_TEST_SUITE_P(EveryTransfer, TransferContract, ::testing::ValuesIn(kTransfers), NameOf);

}  // namespace
}  // namespace morvil::hardening
