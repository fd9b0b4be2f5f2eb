// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
// "-" for a file: a vCard or CSV output sent to standard output (-o -), a
// source read from standard input, what cannot be either said as a usage
// error; and file names that are not UTF-8, printed as ls quotes them.

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <csignal>
#include <cstdlib>
#include <map>

#include "formats/text/utf8.h"
#include "tests/cli/run_cli.h"
#include "tests/support/temp_dir.h"
#include "tests/transfers/fixtures.h"

namespace morvil::testing {
namespace {

namespace fs = std::filesystem;

std::map<std::string, Bytes> Snapshot(const fs::path& dir) {
  std::map<std::string, Bytes> files;
  for (const auto& entry : fs::recursive_directory_iterator(dir)) {
    if (entry.is_regular_file()) files[entry.path().lexically_relative(dir)] = ReadBytes(entry);
  }
  return files;
}

std::string Text(const fs::path& path) {
  const Bytes bytes = ReadBytes(path);
  return std::string(bytes.begin(), bytes.end());
}

bool Has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// Two contacts in a phonebook and in a dBase file, the assignment beside
// it, and the cards and rows the transfers make of them.
class StandardStreams : public ::testing::Test {
 protected:
  void SetUp() override {
    Phonebook5Values a;
    a[kV5Nom] = A("Lefèvre");
    a[kV5Societe1] = "ACME";
    Phonebook5Values b;
    b[kV5Nom] = "Martin";
    b[kV5Notes] = "a, b";
    WritePhonebook5(dir_ / "CLIENTS.DAN", {a, b});
    WriteDbf(dir_ / "BASE.DBF", {{"NOM", 'C', 20}, {"VILLE", 'C', 20}},
             {{A("Lefèvre"), "Paris"}, {"Martin", "Lyon"}});
    WriteSettings(dir_ / "morvil.ini", {{2, 1}, {8, 2}});
    ASSERT_EQ(RunCli({"dan2vcf", "CLIENTS.DAN", "-o", "in/cartes.vcf"}, Made("in")).status, 0);
    ASSERT_EQ(RunCli({"dan2csv", "CLIENTS.DAN", "-o", "in/lignes.csv"}, dir_.path()).status, 0);
  }

  fs::path Made(const std::string& sub) {
    fs::create_directories(dir_ / sub);
    return dir_.path();
  }

  TempDir dir_;
};

TEST_F(StandardStreams, ATextOutputGoesToStandardOutputAsTheFileWouldHoldIt) {
  struct Case {
    const char* command;
    const char* source;
    const char* file;  // the same transfer's output named with -o
  };
  const Case cases[] = {
      {"dan2vcf", "CLIENTS.DAN", "file.vcf"},
      {"dan2csv", "CLIENTS.DAN", "file.csv"},
      {"dbf2vcf", "BASE.DBF", "file.vcf"},
      {"dbf2csv", "BASE.DBF", "file.csv"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    ASSERT_EQ(RunCli({c.command, c.source, "-o", c.file, "--yes"}, dir_.path()).status, 0);
    const auto before = Snapshot(dir_.path());
    const CliRun run = RunCli({c.command, c.source, "-o", "-"}, dir_.path());
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, Text(dir_ / c.file));
    // Nothing else on standard output: the closing message goes beside it.
    EXPECT_TRUE(Has(run.err, "2 fiches transférées de " + (dir_ / c.source).string() +
                                 " vers la sortie standard.\n"))
        << run.err;
    EXPECT_FALSE(Has(run.err, "Sortie :")) << run.err;
    EXPECT_EQ(Snapshot(dir_.path()), before);

    const CliRun dry = RunCli({c.command, c.source, "-o", "-", "--essai"}, dir_.path());
    EXPECT_EQ(dry.status, 0) << dry.err;
    EXPECT_EQ(dry.out, "");
    EXPECT_TRUE(Has(dry.err,
                    "essai : 2 fiches seraient transférées vers la sortie standard ; "
                    "rien n'a été écrit."))
        << dry.err;
  }
}

// The system's names for standard output lead, as links, to whatever it was
// sent to: a file the shell opened, a pipe. Each is standard output as "-"
// is, so the bytes reach the reader and the closing message stays out of
// them; the system's own link is never replaced by a file.
TEST_F(StandardStreams, TheSystemNamesOfStandardOutputAreStandardOutput) {
  ASSERT_EQ(RunCli({"dan2vcf", "CLIENTS.DAN", "-o", "file.vcf"}, dir_.path()).status, 0);
  const std::string whole = Text(dir_ / "file.vcf");
  const auto before = Snapshot(dir_.path());
  for (const char* name : {"/dev/stdout", "/dev/fd/1", "/proc/self/fd/1"}) {
    SCOPED_TRACE(name);
    const CliRun run = RunCli({"dan2vcf", "CLIENTS.DAN", "-o", name, "--yes"}, dir_.path());
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, whole);
    EXPECT_EQ(run.err, "2 fiches transférées de " + (dir_ / "CLIENTS.DAN").string() +
                           " vers la sortie standard.\n");
    EXPECT_EQ(Snapshot(dir_.path()), before);
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status("/dev/stdout")));
  }
  // Into a pipe, where following the link would lead to no file at all.
  const std::string piped = "'" + std::string(MORVIL_CLI) +
                            "' dan2vcf CLIENTS.DAN -o /dev/stdout 2> err.txt | cat > piped.vcf";
  const std::string command = "cd '" + dir_.path().string() + "' && " + piped;
  ASSERT_EQ(std::system(command.c_str()), 0) << Text(dir_ / "err.txt");
  EXPECT_EQ(Text(dir_ / "piped.vcf"), whole);
  EXPECT_TRUE(Has(Text(dir_ / "err.txt"), "vers la sortie standard.\n"));
  // A phonebook or a dBase file is put in place whole, in a file: none of
  // these names can stand for one, as "-" cannot.
  const CliRun dbf = RunCli({"dan2dbf", "CLIENTS.DAN", "-o", "/dev/stdout"}, dir_.path());
  EXPECT_EQ(dbf.status, 2);
  EXPECT_TRUE(Has(dbf.err, "ne prend qu'un carnet vCard ou CSV")) << dbf.err;
}

// The system's names of standard input, as a SOURCE, are standard input: read
// through a real pipe, where the link leads to no regular file, and refused
// where "-" is, for the sources that are read by offsets.
TEST_F(StandardStreams, TheSystemNamesOfStandardInputAreStandardInput) {
  const auto piped = [this](const std::string& args) {
    const std::string command = "cd '" + dir_.path().string() + "' && cat in/cartes.vcf | '" +
                                std::string(MORVIL_CLI) + "' " + args +
                                " > out.txt 2> err.txt; echo $? > status.txt";
    EXPECT_EQ(std::system(command.c_str()), 0);
    return std::array<std::string, 3>{Text(dir_ / "status.txt"), Text(dir_ / "out.txt"),
                                      Text(dir_ / "err.txt")};
  };
  ASSERT_EQ(RunCli({"vcf2dan", "in/cartes.vcf", "-o", "file.DAN"}, dir_.path()).status, 0);
  const Bytes whole = ReadBytes(dir_ / "file.DAN");
  for (const char* name : {"/dev/stdin", "/dev/fd/0", "/proc/self/fd/0"}) {
    SCOPED_TRACE(name);
    const auto [status, out, err] = piped(std::string("vcf2dan ") + name + " -o piped.DAN --yes");
    EXPECT_EQ(status, "0\n") << err;
    EXPECT_EQ(ReadBytes(dir_ / "piped.DAN"), whole);
    EXPECT_TRUE(Has(out, "2 fiches transférées de l'entrée standard vers ")) << out;
    const auto [infoStatus, info, infoErr] = piped(std::string("info ") + name);
    EXPECT_EQ(infoStatus, "0\n") << infoErr;
    EXPECT_EQ(info, "carnet d'adresses vCard\nfiches 2\n");
    // With "-" the output must be named, and a dBase file is read by offsets.
    const auto [unnamed, unnamedOut, unnamedErr] = piped(std::string("vcf2dan ") + name);
    EXPECT_EQ(unnamed, "2\n");
    EXPECT_TRUE(Has(unnamedErr, "nommez la sortie avec -o")) << unnamedErr;
    const auto [dbase, dbaseOut, dbaseErr] = piped(std::string("dbf2dan ") + name + " -o x.DAN");
    EXPECT_EQ(dbase, "2\n");
    EXPECT_TRUE(Has(dbaseErr, "ne lit pas l'entrée standard")) << dbaseErr;
  }
  EXPECT_FALSE(fs::exists(dir_ / "x.DAN"));
}

// Standard output sent to the file the transfer writes: the output is put in
// place whole as ever, and the closing message, which the replaced file would
// swallow, goes to standard error.
TEST_F(StandardStreams, AClosingMessageIsNotLostInTheFileTheOutputReplaced) {
  ASSERT_EQ(RunCli({"dan2vcf", "CLIENTS.DAN", "-o", "file.vcf"}, dir_.path()).status, 0);
  const std::string whole = Text(dir_ / "file.vcf");
  struct Case {
    const char* name;
    std::vector<std::string> args;
    const char* stdoutTo;  // what the shell sent standard output to
    std::string closing;
  };
  const std::string from = "2 fiches transférées de " + (dir_ / "CLIENTS.DAN").string() + " vers ";
  const Case cases[] = {
      {"named with -o",
       {"dan2vcf", "CLIENTS.DAN", "-o", "sortie.vcf", "--yes"},
       "sortie.vcf",
       from + (dir_ / "sortie.vcf").string() + ".\nSortie : " + (dir_ / "sortie.vcf").string() +
           "\n"},
      {"the default output beside the source",
       {"dan2vcf", "CLIENTS.DAN", "--yes"},
       "CLIENTS.vcf",
       from + (dir_ / "CLIENTS.vcf").string() + ".\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const CliRun run = RunCli(c.args, dir_.path(), {.outTo = (dir_ / c.stdoutTo).string()});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(Text(dir_ / c.stdoutTo), whole);
    EXPECT_EQ(run.err, c.closing);
  }
}

// The stream cannot be taken back: what left before the failure stays with
// the reader, and the status says that the whole did not.
TEST_F(StandardStreams, AFailureMidwayLeavesWhatWasWrittenAndFails) {
  const std::string whole = Text(dir_ / "in/cartes.vcf");
  const CliRun run =
      RunCli({"dan2vcf", "CLIENTS.DAN", "-o", "-"}, dir_.path(),
             {.env = {{"MORVIL_TEST_FAULT", "write:2:ENOSPC"}, {"MORVIL_TEST_WRITE_BUFFER", "16"}},
              .program = MORVIL_CLI_TESTHOOKS});
  EXPECT_EQ(run.status, 1);
  EXPECT_FALSE(run.out.empty());
  EXPECT_LT(run.out.size(), whole.size());
  EXPECT_EQ(whole.compare(0, run.out.size(), run.out), 0) << run.out;
  EXPECT_EQ(run.err, "morvil-cli: sortie standard : Disque plein\n");
}

TEST_F(StandardStreams, WhatAStreamCannotStandForIsAUsageErrorThatSaysWhy) {
  fs::create_directories(dir_ / "export");
  struct Case {
    std::vector<std::string> args;
    const char* why;
  };
  const Case cases[] = {
      {{"dan2dbf", "CLIENTS.DAN", "-o", "-"}, "ne prend qu'un carnet vCard ou CSV"},
      {{"dan2pkg", "CLIENTS.DAN", "-o", "-"}, "ne prend qu'un carnet vCard ou CSV"},
      {{"dbf2dan", "BASE.DBF", "-o", "-"}, "ne prend qu'un carnet vCard ou CSV"},
      {{"vcf2dan", "in/cartes.vcf", "-o", "-"}, "ne prend qu'un carnet vCard ou CSV"},
      {{"csv2dan", "in/lignes.csv", "-o", "-"}, "ne prend qu'un carnet vCard ou CSV"},
      {{"dan2vcf", "CLIENTS.DAN", "CLIENTS.DAN", "-o", "-"}, "plusieurs sorties s'y mêleraient"},
      {{"dan2vcf", "-", "-o", "x.vcf"}, "un annuaire est un ensemble de fichiers"},
      {{"dan2dbf", "-", "-o", "x.dbf"}, "un annuaire est un ensemble de fichiers"},
      {{"dbf2csv", "-", "-o", "x.csv"}, "un fichier dBase se lit par endroits"},
      {{"dbf2dan", "-", "-o", "x.DAN"}, "un fichier dBase se lit par endroits"},
      {{"vcf2dan", "-"}, "nommez la sortie avec -o"},
      {{"vcf2dan", "-", "in/cartes.vcf", "-o", "export/"}, "la seule SOURCE"},
      {{"csv2dan", "-", "-o", "export"}, "-o doit nommer un fichier, pas un répertoire"},
  };
  const auto before = Snapshot(dir_.path());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0] + " " + c.args[1] + " " + c.args.back());
    const CliRun run = RunCli(c.args, dir_.path(), {.input = Text(dir_ / "in/cartes.vcf")});
    EXPECT_EQ(run.status, 2) << run.err;
    EXPECT_TRUE(Has(run.err, c.why)) << run.err;
    EXPECT_EQ(run.out, "");
  }
  EXPECT_EQ(Snapshot(dir_.path()), before);
}

// Standard input reads as the same bytes named would: the transfers' output
// and every listing are the named file's, byte for byte.
TEST_F(StandardStreams, StandardInputReadsAsTheNamedFile) {
  struct Case {
    const char* name;
    std::vector<std::string> args;  // "FILE": "-" or the named file
    const char* input;
    const char* output;  // compared, or nullptr: standard output is
  };
  const Case cases[] = {
      {"vcf2dan", {"vcf2dan", "FILE", "-o", "out.DAN", "--yes"}, "in/cartes.vcf", "out.DAN"},
      {"csv2dan", {"csv2dan", "FILE", "-o", "out.DAN", "--yes"}, "in/lignes.csv", "out.DAN"},
      {"info vCard", {"info", "FILE"}, "in/cartes.vcf", nullptr},
      {"info CSV", {"info", "FILE"}, "in/lignes.csv", nullptr},
      {"info phonebook", {"info", "FILE"}, "CLIENTS.DAN", nullptr},
      {"info dBase", {"info", "FILE"}, "BASE.DBF", nullptr},
      {"fields dBase", {"fields", "FILE"}, "BASE.DBF", nullptr},
      {"fields CSV", {"fields", "FILE"}, "in/lignes.csv", nullptr},
      {"montrer vCard", {"montrer", "FILE"}, "in/cartes.vcf", nullptr},
      {"montrer phonebook", {"montrer", "FILE"}, "CLIENTS.DAN", nullptr},
      {"montrer CSV", {"montrer", "FILE"}, "in/lignes.csv", nullptr},
  };
  TempDir tmp;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> named = c.args;
    std::vector<std::string> piped = c.args;
    for (std::size_t i = 0; i < c.args.size(); ++i) {
      if (c.args[i] == "FILE") named[i] = c.input, piped[i] = "-";
    }
    const CliRun byName = RunCli(named, dir_.path());
    ASSERT_EQ(byName.status, 0) << byName.err;
    const std::string fromName = c.output != nullptr ? Text(dir_ / c.output) : byName.out;
    const CliRun byInput = RunCli(piped, dir_.path(),
                                  {.input = Text(dir_ / c.input), .env = {{"TMPDIR", tmp.path()}}});
    EXPECT_EQ(byInput.status, 0) << byInput.err;
    EXPECT_EQ(c.output != nullptr ? Text(dir_ / c.output) : byInput.out, fromName);
    if (c.output != nullptr) {
      EXPECT_EQ(byInput.out, "2 fiches transférées de l'entrée standard vers " +
                                 (dir_ / c.output).string() +
                                 ".\nSortie : " + (dir_ / c.output).string() + "\n");
    }
    // The copy goes with the run.
    EXPECT_TRUE(tmp.Entries().empty());
  }
}

TEST_F(StandardStreams, StandardInputIsNamedSoInMessagesAndJson) {
  TempDir tmp;
  const CliOptions broken{.input = "BEGIN:VCARD\r\nFN:x\r\n", .env = {{"TMPDIR", tmp.path()}}};
  const CliRun refused = RunCli({"vcf2dan", "-", "-o", "out.DAN"}, dir_.path(), broken);
  EXPECT_EQ(refused.status, 1);
  EXPECT_TRUE(Has(refused.err, "L'entrée standard (vCard), ligne 2")) << refused.err;
  EXPECT_FALSE(fs::exists(dir_ / "out.DAN"));
  const CliRun empty = RunCli({"info", "-"}, dir_.path(), {.env = {{"TMPDIR", tmp.path()}}});
  EXPECT_EQ(empty.status, 1);
  EXPECT_EQ(empty.err, "morvil-cli: l'entrée standard : format non reconnu\n");
  const CliOptions phonebook{.input = Text(dir_ / "CLIENTS.DAN"), .env = {{"TMPDIR", tmp.path()}}};
  for (const char* command : {"info", "montrer"}) {
    SCOPED_TRACE(command);
    const CliRun json = RunCli({command, "--json", "-"}, dir_.path(), phonebook);
    EXPECT_EQ(json.status, 0) << json.err;
    EXPECT_TRUE(Has(json.out, "\":\"-\",\"kind\":\"annuaire\"")) << json.out;
    EXPECT_FALSE(Has(json.out + refused.err + empty.err, tmp.path().string()));
  }
  EXPECT_TRUE(tmp.Entries().empty());
}

// Standard input holds the cards: no answer can come from it, so an
// existing output is kept unless --yes replaces it.
TEST_F(StandardStreams, WithStandardInputAsSourceAnExistingOutputIsKeptWithoutYes) {
  const auto before = Snapshot(dir_.path());
  const CliOptions cards{.input = Text(dir_ / "in/cartes.vcf")};
  const CliRun kept = RunCli({"vcf2dan", "-", "-o", "CLIENTS.DAN"}, dir_.path(), cards);
  EXPECT_EQ(kept.status, 3) << kept.err;
  EXPECT_TRUE(Has(kept.err, "--yes pour remplacer")) << kept.err;
  EXPECT_EQ(Snapshot(dir_.path()), before);
  const CliRun replaced =
      RunCli({"vcf2dan", "-", "-o", "CLIENTS.DAN", "--yes"}, dir_.path(), cards);
  EXPECT_EQ(replaced.status, 0) << replaced.err;
}

// Interrupted while standard input is being copied (its second write never
// ends), the program removes the copy before it goes.
TEST_F(StandardStreams, AnInterruptionLeavesNoCopyOfStandardInput) {
  TempDir tmp;
  const std::string cards = Text(dir_ / "in/cartes.vcf");
  std::string many;
  while (many.size() < 200000) many += cards;
  WriteText(dir_ / "many.vcf", many);
  const std::string command =
      std::string("exec '") + MORVIL_CLI_TESTHOOKS + "' vcf2dan - -o out.DAN < many.vcf 2> err.txt";
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    if (::chdir(dir_.path().c_str()) != 0) ::_exit(127);
    ::setenv("TMPDIR", tmp.path().c_str(), 1);
    ::setenv("MORVIL_TEST_FAULT", "write:2:hang", 1);
    ::setenv("MORVIL_TEST_WRITE_BUFFER", "768", 1);
    ::execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  for (int i = 0; i < 1000 && tmp.Entries().empty(); ++i) ::usleep(10000);
  ASSERT_FALSE(tmp.Entries().empty());
  ::kill(pid, SIGTERM);
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 128 + SIGTERM);
  EXPECT_EQ(Text(dir_ / "err.txt"), "morvil-cli: transfert interrompu : rien n'a été écrit\n");
  EXPECT_TRUE(tmp.Entries().empty());
  EXPECT_FALSE(fs::exists(dir_ / "out.DAN"));
}

// A name that is not UTF-8 comes out as `ls` quotes it, whole, in every
// line that names it: never its raw bytes, never U+FFFD.
TEST_F(StandardStreams, ANameThatIsNotUtf8IsQuotedAsLsQuotesIt) {
  const std::string cafe = "caf\xE9";
  fs::copy_file(dir_ / "CLIENTS.DAN", dir_ / (cafe + ".DAN"));
  fs::copy_file(dir_ / "BASE.DBF", dir_ / (cafe + ".DBF"));
  // A card with neither name nor company, which the accounts count.
  WriteText(dir_ / "carte\xE9.vcf", "BEGIN:VCARD\r\nVERSION:3.0\r\nTEL:1\r\nEND:VCARD\r\n");
  fs::create_directories(dir_ / ("d\xE9p\xF4t 1"));
  const std::string quoted = "'" + dir_.path().string() + "/caf'$'\\351''";
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::string shown;  // in standard output and error together
  };
  const Case cases[] = {
      {"closing message",
       {"dan2vcf", cafe + ".DAN", "--yes"},
       quoted + ".DAN' vers " + quoted + ".vcf'."},
      {"missing source",
       {"info", cafe + "-absent.vcf"},
       quoted + "-absent.vcf' : Fichier non trouvé"},
      {"fields", {"fields", cafe + ".csv"}, quoted + ".csv' : Fichier non trouvé"},
      {"a directory with a blank",
       {"dan2csv", "CLIENTS.DAN", "-o", "d\xE9p\xF4t 1/x.csv", "--yes"},
       "Sortie : '" + dir_.path().string() + "/d'$'\\351''p'$'\\364''t 1/x.csv'"},
      {"accounts of several sources",
       {"vcf2dan", "carte\xE9.vcf", "in/cartes.vcf", "-o", "d\xE9p\xF4t 1", "--yes"},
       "morvil-cli: bilan : '" + dir_.path().string() +
           "/carte'$'\\351''.vcf' : 1 fiche sans nom "
           "ni société"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const CliRun run = RunCli(c.args, dir_.path());
    const std::string all = run.out + run.err;
    EXPECT_TRUE(Has(all, c.shown)) << all;
    EXPECT_EQ(utf8::FirstInvalid(all), std::string::npos) << all;
    EXPECT_FALSE(Has(all, "\xEF\xBF\xBD")) << all;
  }
}

}  // namespace
}  // namespace morvil::testing
