// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#include "cli/run_transfers.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <exception>
#include <new>
#include <system_error>

#include "cli/terminal_text.h"
#include "formats/files/interruption.h"
#include "formats/files/output_names.h"
#include "formats/files/runtime_error.h"
#include "language/translate.h"
#include "transfers/drivers/report_text.h"

namespace morvil::cli {

namespace {

int Rank(int status) {
  switch (status) {
    case kExitOk:
      return 0;
    case kExitDeclined:
      return 1;
    default:
      return 2;
  }
}

std::filesystem::path Absolute(const std::filesystem::path& path) {
  std::error_code ec;
  std::filesystem::path absolute = std::filesystem::absolute(path, ec);
  if (ec) ThrowFromErrno(ec.value());
  return absolute;
}

void PrintLine(std::FILE* out, const std::string& line, const ShownNames* names) {
  std::fputs(TerminalLines(names != nullptr ? names->InMessage(line) : line).c_str(), out);
  std::fputc('\n', out);
  // A closing message that never reached its file is a failure: said once,
  // here (the stream drops what it could not write).
  if (std::fflush(out) != 0) {
    const int err = errno;
    std::clearerr(out);
    ThrowFromErrno(err, Tr("sortie standard"));
  }
}

// Several sources write into one place: it must be a directory, and one
// that is there, or each source would fail alike.
void CheckSharedOutput(const Invocation& invocation, const std::filesystem::path& output,
                       fileio::FileSystem& fileSystem) {
  if (invocation.sources.size() < 2 || output.empty()) return;
  struct stat st {};
  if (fileSystem.Stat(output.c_str(), &st) != 0) {
    // Missing, or out of reach: the reason the system gives.
    const int err = errno;
    const RuntimeError error = RuntimeErrorFromErrno(err);
    throw RuntimeError(error.code(), Fill(Tr("%1 : répertoire de sortie %2"),
                                          {error.text(), DisplayPath(output)}));
  }
  if (!S_ISDIR(st.st_mode)) {
    throw UsageError(Fill(Tr("avec plusieurs fichiers SOURCE, -o doit nommer un répertoire : %1"),
                          {output.string()}));
  }
}

// The closing message names the source; an output put elsewhere with -o
// would otherwise go unsaid. Only where the name beside the source is not
// the one the transfer gives by itself.
bool OutputElsewhere(const Invocation& invocation, const std::filesystem::path& source,
                     const std::filesystem::path& output) {
  // Standard output is named by the closing message itself.
  if (invocation.output.empty() || IsStandardStream(invocation.output)) return false;
  return output.parent_path() != source.parent_path() || output.stem() != source.stem();
}

// Standard output sent to the very file the run has just replaced (`-o x.vcf
// > x.vcf`, or the default output beside the source) or removed as a side
// file now writes into a file that no longer has a name: a line printed
// there would be lost.
bool WritesToAFileWithNoName(std::FILE* stream) {
  struct stat st {};
  return ::fstat(::fileno(stream), &st) == 0 && S_ISREG(st.st_mode) && st.st_nlink == 0;
}

int StatusOf(const TransferResult& result, const Invocation& invocation, const TerminalUser& user,
             const Console& console, bool closingAfterDecline,
             const std::filesystem::path& source) {
  // Standard output holds the vCard or CSV, or was the output's own file:
  // what is said goes beside it.
  std::FILE* const out = IsStandardStream(invocation.output) || WritesToAFileWithNoName(console.out)
                             ? console.streams.err
                             : console.out;
  const ShownNames* const names = console.streams.names;
  const bool quiet = invocation.verbosity == Verbosity::kQuiet;
  switch (result.outcome) {
    case TransferOutcome::kTransferred:
      if (quiet) return kExitOk;
      if (invocation.dryRun) {
        const std::string count = std::to_string(result.records);
        PrintLine(out,
                  Fill(TrN("essai : %1 fiche serait transférée vers %2 ; rien n'a été écrit.",
                           "essai : %1 fiches seraient transférées vers %2 ; rien n'a été "
                           "écrit.",
                           result.records),
                       {count, DisplayPath(result.output)}),
                  names);
      } else if (user.closingMessage()) {
        PrintLine(out, *user.closingMessage(), names);
        if (OutputElsewhere(invocation, source, result.output)) {
          PrintLine(out, Fill(Tr("Sortie : %1"), {DisplayPath(result.output)}), names);
        }
      }
      return kExitOk;
    case TransferOutcome::kDeclined:
      if (quiet) return kExitDeclined;
      if (invocation.dryRun) {
        PrintLine(out,
                  Fill(Tr("essai : %1 existe déjà et ne serait pas remplacé ; rien n'a été "
                          "écrit."),
                       {DisplayPath(result.output)}),
                  names);
      } else if (closingAfterDecline && user.closingMessage()) {
        PrintLine(out, *user.closingMessage(), names);
      }
      return kExitDeclined;
    case TransferOutcome::kUnrecognised:
    case TransferOutcome::kNoSource:
      break;
  }
  return kExitFailed;
}

// Interrupted, a run to standard output has sent part of its records
// already: the usual line would say that nothing was written.
class StreamInterruptionLine {
 public:
  StreamInterruptionLine() = default;
  StreamInterruptionLine(const StreamInterruptionLine&) = delete;
  StreamInterruptionLine& operator=(const StreamInterruptionLine&) = delete;
  ~StreamInterruptionLine() {
    if (set_) (void)SetInterruptionLine(previous_);
  }

  void Set() {
    line_ = std::string("morvil-cli: ") +
            Tr("transfert interrompu : la sortie standard a reçu une partie des fiches") + "\n";
    previous_ = SetInterruptionLine(line_.c_str());
    set_ = true;
  }

 private:
  std::string line_;
  const char* previous_ = nullptr;
  bool set_ = false;
};

void PrintReport(const TransferReport& report, Verbosity verbosity, TerminalUser& user) {
  if (verbosity == Verbosity::kQuiet) return;
  for (const std::string& line : ReportLines(report)) user.PrintReport(line);
  if (verbosity != Verbosity::kVerbose) return;
  for (const std::string& line : ChangeLines(report)) user.PrintReport(line);
}

}  // namespace

InterruptionLineOfRun::~InterruptionLineOfRun() {
  if (previous_ != nullptr) (void)SetInterruptionLine(previous_);
}

void InterruptionLineOfRun::Written(const std::filesystem::path& output) {
  written_.push_back(DisplayPath(output));
  std::string files;
  for (std::size_t i = 0; i < written_.size(); ++i) {
    if (i > 0) files += ", ";
    files += written_[i];
  }
  std::string line = "morvil-cli: ";
  line += Fill(TrN("transfert interrompu : écrit et gardé : %1 ; la sortie en cours n'a pas été "
                   "écrite",
                   "transfert interrompu : écrits et gardés : %1 ; la sortie en cours n'a pas été "
                   "écrite",
                   static_cast<std::int64_t>(written_.size())),
               {files});
  line += "\n";
  // The handler may read the old line at any moment: it lives until the
  // new one is in place.
  std::string old = std::move(line_);
  line_ = std::move(line);
  const char* replaced = SetInterruptionLine(line_.c_str());
  if (previous_ == nullptr) previous_ = replaced;
}

int WorseStatus(int a, int b) { return Rank(b) > Rank(a) ? b : a; }

int RunTransfers(const Invocation& invocation, const Console& console, bool closingAfterDecline,
                 const TransferRun& run) {
  TransferOptions options = TransferOptionsFor(invocation, console);
  options.dryRun = invocation.dryRun;
  options.changeLimit = invocation.verbosity == Verbosity::kVerbose ? INT32_MAX : 0;
  StreamInterruptionLine streamLine;
  if (IsStandardStream(invocation.output)) {
    options.toStandardOutput = true;
    streamLine.Set();
  } else if (!invocation.output.empty()) {
    options.output = Absolute(invocation.output);
  }
  CheckSharedOutput(invocation, options.output, *console.fileSystem);

  const bool quiet = invocation.verbosity == Verbosity::kQuiet;
  int worst = kExitOk;
  // Once an output is written, an interruption must not say that nothing was.
  InterruptionLineOfRun interruptionLine;
  for (const std::filesystem::path& source : invocation.sources) {
    TerminalUser user(invocation.replace, console.streams, quiet);
    if (invocation.sources.size() > 1) user.SetErrorContext(DisplayPath(Absolute(source)));
    int status = kExitFailed;
    try {
      const std::filesystem::path absoluteSource = Absolute(source);
      const TransferResult result = run(absoluteSource, options, user);
      status = StatusOf(result, invocation, user, console, closingAfterDecline, absoluteSource);
      if (result.outcome == TransferOutcome::kTransferred) {
        options.writtenBefore.push_back(result.output);
        if (!invocation.dryRun && !options.toStandardOutput) {
          interruptionLine.Written(result.output);
        }
        PrintReport(result.report, invocation.verbosity, user);
      }
    } catch (const RuntimeError& error) {
      // The file the error is about names the source well enough, or better.
      if (!error.file().empty()) {
        user.SetErrorContext({});
        user.PrintError(error.file() + " : " + error.text());
      } else {
        user.PrintError(error.text());
      }
    } catch (const UsageError&) {
      throw;
    } catch (const std::bad_alloc&) {
      // Nothing says which file it was reading; the source is the one the
      // user can do something about (split it, free memory, retry).
      user.SetErrorContext({});
      user.PrintError(DisplayPath(Absolute(source)) + " : " + RuntimeErrorText(kOutOfMemory));
    } catch (const std::exception& error) {
      user.PrintError(error.what());
    }
    worst = WorseStatus(worst, status);
  }
  return worst;
}

}  // namespace morvil::cli
