// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#include "cli/main_program.h"

#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "cli/arguments.h"
#include "cli/commands.h"
#include "formats/files/interruption.h"
#include "formats/files/runtime_error.h"
#include "language/translate.h"

namespace morvil::cli {

namespace {

bool DumbTerminal() {
  const char* term = std::getenv("TERM");
  return term != nullptr && std::strcmp(term, "dumb") == 0;
}

// Output that never reached its file is a failure like any other: a listing
// sent to a full disk must not end with status 0.
int CheckStandardOutput(int status) {
  errno = 0;
  int err = 0;
  if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) err = errno != 0 ? errno : EIO;
  if (std::fclose(stdout) != 0 && err == 0) err = errno != 0 ? errno : EIO;
  if (err == 0) return status;
  std::fprintf(stderr, "morvil-cli: %s : %s\n", Tr("sortie standard"),
               RuntimeErrorFromErrno(err).text().c_str());
  return status == kExitOk ? kExitFailed : status;
}

}  // namespace

int RunProgram(int argc, char** argv, fileio::FileSystem& fileSystem) {
  OpenMissingStandardDescriptors();
  StartInterfaceLanguage({kCoreCatalog});
  // Composed before any signal may come: the handler only writes bytes.
  static const std::string interrupted =
      std::string("morvil-cli: ") + Tr("transfert interrompu : rien n'a été écrit") + "\n";
  InstallInterruptionHandlers(interrupted.c_str(), false);
  // Past a file-size limit the write must fail (EFBIG: "Disque plein") and
  // the temporary file go, rather than the process die and leave it behind.
  std::signal(SIGXFSZ, SIG_IGN);
  Console console(fileSystem);
  console.streams.inIsTerminal = ::isatty(STDIN_FILENO) == 1;
  console.streams.errIsTerminal = ::isatty(STDERR_FILENO) == 1;
  console.streams.progressBar = console.streams.errIsTerminal && !DumbTerminal();
  int status;
  try {
    status = RunCommand(ParseArguments(std::vector<std::string>(argv + 1, argv + argc)), console);
  } catch (const UsageError& error) {
    std::fprintf(stderr, "morvil-cli: %s\n",
                 Fill(Tr("%1 (morvil-cli --help pour l'aide)"), {error.what()}).c_str());
    status = kExitUsage;
  }
  return CheckStandardOutput(status);
}

}  // namespace morvil::cli
