// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
// morvil-cli as a process among others: standard descriptors closed or
// broken, standard output on a full disk, sources that are no regular file,
// memory that runs out, and the progress bar on terminals of every kind.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <map>
#include <string>

#include "tests/cli/run_cli.h"
#include "tests/support/temp_dir.h"
#include "tests/transfers/fixtures.h"

namespace morvil::testing {
namespace {

namespace fs = std::filesystem;

const std::string kInterrupted = "morvil-cli: transfert interrompu : rien n'a été écrit";

std::map<std::string, Bytes> Files(const fs::path& dir) {
  std::map<std::string, Bytes> files;
  for (const auto& entry : fs::directory_iterator(dir)) {
    files[entry.path().filename().string()] = ReadBytes(entry.path());
  }
  return files;
}

// A phonebook of three records, the second with neither name nor company
// (dan2pkg warns about it on standard error), and the dBase output it
// replaces.
void WritePhonebookAndOutput(const fs::path& dir) {
  std::vector<Phonebook5Values> records(3);
  records[0][kV5Nom] = "Martin";
  records[2][kV5Nom] = "Durand";
  WritePhonebook5(dir / "annuaire.DAN", records);
  WriteBytes(dir / "annuaire.DBF", Bytes(300, 0x44));
}

void WriteClients(const fs::path& dir) {
  WriteDbf(dir / "clients.DBF", {{"NOM", 'C', 20}}, {{"Martin"}, {"Durand"}, {"Petit"}});
  WriteSettings(dir / "morvil.ini", {{2, 1}});
}

// The dBase header's date (bytes 1-3) is the day of the run.
Bytes WithoutDate(Bytes dbf) {
  for (std::size_t i = 1; i <= 3 && i < dbf.size(); ++i) dbf[i] = 0;
  return dbf;
}

TEST(CliProcess, ClosedStandardDescriptorsNeverReceiveAnOutput) {
  TempDir reference;
  WritePhonebookAndOutput(reference.path());
  ASSERT_EQ(RunCli({"dan2pkg", "annuaire.DAN", "--yes"}, reference.path()).status, 0);
  const Bytes expected = WithoutDate(ReadBytes(reference / "annuaire.DBF"));

  struct Case {
    const char* name;
    std::vector<int> closed;
  };
  const Case cases[] = {
      {"output and error closed", {1, 2}},
      {"error closed", {2}},
      {"all three closed", {0, 1, 2}},
  };
  for (const Case& c : cases) {
    TempDir dir;
    WritePhonebookAndOutput(dir.path());
    CliOptions options;
    options.closed = c.closed;
    const CliRun run = RunCli({"dan2pkg", "annuaire.DAN", "--yes"}, dir.path(), options);
    EXPECT_EQ(run.status, 0) << c.name;
    // The warning about record 2 went nowhere, not into the output.
    EXPECT_EQ(WithoutDate(ReadBytes(dir / "annuaire.DBF")), expected) << c.name;
    EXPECT_TRUE(TemporaryFiles(dir.path()).empty()) << c.name;
  }
}

TEST(CliProcess, StandardOutputThatCannotBeWrittenIsAFailure) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  TempDir dir;
  WriteClients(dir.path());
  WritePhonebookAndOutput(dir.path());
  struct Case {
    const char* name;
    std::vector<std::string> args;
  };
  const Case cases[] = {
      {"fields", {"fields", "clients.DBF"}},
      {"info", {"info", "clients.DBF"}},
      {"map listing", {"map"}},
      {"help", {"--help"}},
      {"version", {"--version"}},
      {"closing message", {"dan2dbf", "annuaire.DAN", "--yes"}},
      {"a command's help", {"dbf2dan", "--help"}},
      {"dry run's account", {"dan2dbf", "annuaire.DAN", "--essai"}},
      {"first records shown", {"montrer", "clients.DBF"}},
      {"description as JSON", {"info", "--json", "annuaire.DAN"}},
  };
  for (const Case& c : cases) {
    CliOptions options;
    options.outTo = "/dev/full";
    const CliRun run = RunCli(c.args, dir.path(), options);
    EXPECT_EQ(run.status, 1) << c.name;
    const std::string said = "morvil-cli: sortie standard : Disque plein\n";
    EXPECT_TRUE(run.err.size() >= said.size() &&
                run.err.substr(run.err.size() - said.size()) == said)
        << c.name << ": " << run.err;
    EXPECT_EQ(run.err.find("sortie standard"), run.err.rfind("sortie standard")) << c.name;
  }
}

TEST(CliProcess, ABrokenPipeEndsQuietlyAndLeavesThePreviousOutput) {
  TempDir dir;
  WriteClients(dir.path());
  CliOptions toPipe;
  toPipe.brokenPipe = 1;
  // A listing read by a program that has gone (`morvil-cli map | head -0`).
  const CliRun listing = RunCli({"map"}, dir.path(), toPipe);
  EXPECT_EQ(listing.status, 128 + SIGPIPE);
  EXPECT_EQ(listing.err, "");

  // Standard error broken in the middle of a transfer, at its first warning.
  WritePhonebookAndOutput(dir.path());
  const auto before = Files(dir.path());
  CliOptions errorToPipe;
  errorToPipe.brokenPipe = 2;
  const CliRun transfer = RunCli({"dan2pkg", "annuaire.DAN", "--yes"}, dir.path(), errorToPipe);
  EXPECT_EQ(transfer.status, 128 + SIGPIPE);
  EXPECT_EQ(transfer.out, "");
  EXPECT_EQ(Files(dir.path()), before);
}

TEST(CliProcess, SourcesThatAreNoRegularFileAreRefusedAtOnce) {
  TempDir dir;
  ASSERT_EQ(::mkfifo((dir / "F.DAN").c_str(), 0600), 0);
  ASSERT_EQ(::mkfifo((dir / "F.DBF").c_str(), 0600), 0);
  ASSERT_EQ(::mkfifo((dir / "F.vcf").c_str(), 0600), 0);
  ASSERT_EQ(::mkfifo((dir / "F.csv").c_str(), 0600), 0);
  WriteSettings(dir / "morvil.ini", {{2, 1}});
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::string error;
  };
  const std::string kNotRegular = " : n'est pas un fichier ordinaire";
  const std::string fifoDan = (dir / "F.DAN").string() + kNotRegular;
  const std::string fifoDbf = (dir / "F.DBF").string() + kNotRegular;
  const Case cases[] = {
      {"dan2dbf from a FIFO", {"dan2dbf", "F.DAN"}, fifoDan},
      {"dan2pkg from a FIFO", {"dan2pkg", "F.DAN"}, fifoDan},
      {"dbf2dan from a FIFO", {"dbf2dan", "F.DBF"}, fifoDbf},
      {"fields of a FIFO", {"fields", "F.DBF"}, fifoDbf},
      {"info of a FIFO", {"info", "F.DAN"}, fifoDan},
      {"dan2vcf from a FIFO", {"dan2vcf", "F.DAN"}, fifoDan},
      {"dbf2csv from a FIFO", {"dbf2csv", "F.DBF"}, fifoDbf},
      {"vcf2dan from a FIFO", {"vcf2dan", "F.vcf"}, (dir / "F.vcf").string() + kNotRegular},
      {"csv2dan from a FIFO", {"csv2dan", "F.csv"}, (dir / "F.csv").string() + kNotRegular},
      {"columns of a FIFO", {"fields", "F.csv"}, (dir / "F.csv").string() + kNotRegular},
      {"dan2dbf from a device",
       {"dan2dbf", "/dev/zero"},
       "/dev/zero : n'est pas un fichier ordinaire"},
      {"missing source, named",
       {"dan2dbf", "absent.DAN"},
       (dir / "absent.DAN").string() + " : Fichier non trouvé"},
  };
  for (const Case& c : cases) {
    const CliRun run = RunCli(c.args, dir.path());
    EXPECT_EQ(run.status, 1) << c.name;
    EXPECT_EQ(run.err, "morvil-cli: " + c.error + "\n") << c.name;
    EXPECT_EQ(run.out, "") << c.name;
  }
  EXPECT_TRUE(TemporaryFiles(dir.path()).empty());
}

TEST(CliProcess, MemoryThatRunsOutIsSaidInFrenchAndCostsNothing) {
  TempDir dir;
  WritePhonebookAndOutput(dir.path());
  const auto before = Files(dir.path());
  CliOptions options;
  options.program = MORVIL_CLI_TESTHOOKS;
  options.env = {{"MORVIL_TEST_FAULT", "write:2:bad_alloc"}, {"MORVIL_TEST_WRITE_BUFFER", "64"}};
  const CliRun run = RunCli({"dan2dbf", "annuaire.DAN", "--yes"}, dir.path(), options);
  EXPECT_EQ(run.status, 1);
  // Named as any other error of the transfer is: by the file it was on.
  EXPECT_EQ(run.err,
            "morvil-cli: " + (dir / "annuaire.DAN").string() + " : Mémoire insuffisante\n");
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(Files(dir.path()), before);
}

// The visible line of the last bar drawn: from its last carriage return to
// the end of the transcript or the next line break.
std::string LastBar(const std::string& transcript) {
  const std::size_t start = transcript.rfind("\r[");
  if (start == std::string::npos) return "";
  const std::size_t end = transcript.find_first_of("\r\n", start + 1);
  return transcript.substr(start + 1,
                           end == std::string::npos ? std::string::npos : end - start - 1);
}

TEST(CliProcess, TheProgressBarFillsTheTerminalAndCtrlCEndsItsLine) {
  for (const unsigned short columns : {60, 132}) {
    SCOPED_TRACE(columns);
    TempDir dir;
    WriteClients(dir.path());
    WriteBytes(dir / "clients.DAN", Bytes{'o', 'l', 'd'});
    TerminalOptions options;
    options.program = MORVIL_CLI_TESTHOOKS;
    options.columns = columns;
    // The second write (the first record) never ends: Ctrl-C comes while
    // the bar shows it.
    options.env = {{"TERM", "xterm"},
                   {"MORVIL_TEST_FAULT", "write:2:hang"},
                   {"MORVIL_TEST_WRITE_BUFFER", "768"}};
    const TerminalRun run = RunCliOnTerminal({"dbf2dan", "clients.DBF", "--yes"}, dir.path(),
                                             {{"(1/3)", "\x03"}}, options);
    EXPECT_EQ(run.status, 128 + SIGINT) << run.transcript;
    // The terminal itself echoes the key as "^C"; the program's part is the rest.
    std::string shown = run.transcript;
    for (std::size_t at; (at = shown.find("^C")) != std::string::npos;) shown.erase(at, 2);
    const std::string bar = LastBar(shown);
    EXPECT_EQ(bar.size(), columns - 1u) << shown;
    EXPECT_NE(shown.find("(1/3)\r\n" + kInterrupted + "\r\n"), std::string::npos) << shown;
    EXPECT_EQ(ReadBytes(dir / "clients.DAN"), (Bytes{'o', 'l', 'd'}));
    EXPECT_TRUE(TemporaryFiles(dir.path()).empty());
  }

  // A terminal that cannot go back to the start of a line gets no bar.
  TempDir dir;
  WriteClients(dir.path());
  TerminalOptions dumb;
  dumb.env = {{"TERM", "dumb"}};
  const TerminalRun run = RunCliOnTerminal({"dbf2dan", "clients.DBF"}, dir.path(), {}, dumb);
  EXPECT_EQ(run.status, 0) << run.transcript;
  EXPECT_EQ(run.transcript.find('['), std::string::npos) << run.transcript;
  EXPECT_EQ(run.transcript.find('%'), std::string::npos) << run.transcript;
}

}  // namespace
}  // namespace morvil::testing
