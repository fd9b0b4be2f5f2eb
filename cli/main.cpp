// morvil-cli: the transfers of MORVIL without a window.
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "cli/arguments.h"
#include "cli/commands.h"
#include "cli/test_hooks.h"

int main(int argc, char** argv) {
  using namespace morvil::cli;
  // Past a file-size limit the write must fail (EFBIG: "Disque plein") and
  // the temporary file go, rather than the process die and leave it behind.
  std::signal(SIGXFSZ, SIG_IGN);
  if (const std::optional<std::string> error = InstallTestHooks()) {
    std::fprintf(stderr, "morvil-cli: %s\n", error->c_str());
    return kExitUsage;
  }
  Console console;
  console.streams.inIsTerminal = ::isatty(STDIN_FILENO) == 1;
  console.streams.errIsTerminal = ::isatty(STDERR_FILENO) == 1;
  try {
    return RunCommand(ParseArguments(std::vector<std::string>(argv + 1, argv + argc)), console);
  } catch (const UsageError& error) {
    std::fprintf(stderr, "morvil-cli: %s (morvil-cli --help pour l'aide)\n", error.what());
    return kExitUsage;
  }
}
