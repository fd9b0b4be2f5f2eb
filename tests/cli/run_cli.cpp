// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#include "tests/cli/run_cli.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "tests/support/temp_dir.h"

namespace morvil::testing {

namespace {

std::vector<char*> Argv(const std::string& program, const std::vector<std::string>& args) {
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  return argv;
}

std::string Slurp(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

int StatusOf(pid_t pid) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

CliRun RunCli(const std::vector<std::string>& args, const std::filesystem::path& cwd,
              const CliOptions& options) {
  // The streams go through files of their own directory, so that the
  // directory under test holds only what the program wrote.
  TempDir streams;
  {
    std::ofstream in(streams / "in", std::ios::binary);
    in << options.input;
  }
  std::vector<char*> argv = Argv(options.program, args);
  int broken[2] = {-1, -1};
  if (options.brokenPipe != 0) {
    if (::pipe(broken) != 0) return {};
    ::close(broken[0]);  // no reader from the start: the first write breaks it
  }
  const pid_t pid = ::fork();
  if (pid == 0) {
    const std::filesystem::path outPath =
        options.outTo.empty() ? streams / "out" : std::filesystem::path(options.outTo);
    const int in = ::open((streams / "in").c_str(), O_RDONLY);
    const int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int err = ::open((streams / "err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (in < 0 || out < 0 || err < 0 || ::dup2(in, 0) < 0 || ::dup2(out, 1) < 0 ||
        ::dup2(err, 2) < 0 || ::chdir(cwd.c_str()) != 0) {
      ::_exit(127);
    }
    if (options.brokenPipe != 0) {
      ::dup2(broken[1], options.brokenPipe);
      ::close(broken[1]);
    }
    // The test runner may ignore SIGPIPE; the program is started as a shell would.
    ::signal(SIGPIPE, SIG_DFL);
    for (const int fd : options.closed) ::close(fd);
    for (const auto& [name, value] : options.env) ::setenv(name.c_str(), value.c_str(), 1);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  if (options.brokenPipe != 0) ::close(broken[1]);
  CliRun run;
  run.status = StatusOf(pid);
  run.out = Slurp(streams / "out");
  run.err = Slurp(streams / "err");
  return run;
}

TerminalRun RunCliOnTerminal(
    const std::vector<std::string>& args, const std::filesystem::path& cwd,
    const std::vector<std::pair<std::string, std::string>>& promptsAndAnswers,
    const TerminalOptions& options) {
  std::vector<char*> argv = Argv(options.program, args);
  int master = -1;
  struct winsize size {};
  size.ws_row = 24;
  size.ws_col = options.columns;
  const pid_t pid = ::forkpty(&master, nullptr, nullptr, &size);
  if (pid == 0) {
    if (::chdir(cwd.c_str()) != 0) ::_exit(127);
    for (const auto& [name, value] : options.env) ::setenv(name.c_str(), value.c_str(), 1);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  TerminalRun run;
  std::size_t next = 0;
  std::size_t searchFrom = 0;
  for (;;) {
    pollfd fd{master, POLLIN, 0};
    if (::poll(&fd, 1, 10000) <= 0) break;  // a hung program fails the test, not the run
    char buffer[4096];
    const ssize_t n = ::read(master, buffer, sizeof buffer);
    if (n <= 0) break;  // EIO once the program has exited
    run.transcript.append(buffer, static_cast<std::size_t>(n));
    while (next < promptsAndAnswers.size()) {
      const std::size_t at = run.transcript.find(promptsAndAnswers[next].first, searchFrom);
      if (at == std::string::npos) break;
      searchFrom = at + promptsAndAnswers[next].first.size();
      // A key of its own (Ctrl-C) is pressed alone; an answer is a line.
      const std::string& typed = promptsAndAnswers[next].second;
      const std::string answer = typed == "\x03" ? typed : typed + "\n";
      if (::write(master, answer.data(), answer.size()) < 0) break;
      ++next;
    }
  }
  ::kill(pid, SIGKILL);  // no-op once it has exited
  run.status = StatusOf(pid);
  ::close(master);
  return run;
}

}  // namespace morvil::testing
