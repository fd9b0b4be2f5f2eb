// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#include "formats/files/interruption.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>

#include "formats/files/pending_outputs.h"

namespace morvil {

namespace {

// Read by the handler: only lock-free atomics and what was prepared before
// any signal could come.
std::atomic<bool> g_lineOpen{false};
// Swapped whole while a run goes on (SetInterruptionLine): the handler sees
// the one line or the other, never a mixture.
std::atomic<const char*> g_line{nullptr};
bool g_onlyIfWriting = false;

static_assert(std::atomic<bool>::is_always_lock_free);
static_assert(std::atomic<const char*>::is_always_lock_free);

void WriteAll(int fd, const char* text, std::size_t length) noexcept {
  while (length > 0) {
    const ssize_t n = ::write(fd, text, length);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    text += n;
    length -= static_cast<std::size_t>(n);
  }
}

extern "C" void OnInterruption(int signal) {
  const int savedErrno = errno;
  const int removed = fileio::RemovePendingOutputs();
  const char* line = g_line.load();
  if (signal != SIGPIPE && line != nullptr && (!g_onlyIfWriting || removed > 0)) {
    if (g_lineOpen.load()) WriteAll(STDERR_FILENO, "\n", 1);
    // strlen is async-signal-safe.
    WriteAll(STDERR_FILENO, line, std::strlen(line));
  }
  errno = savedErrno;
  ::_exit(128 + signal);
}

}  // namespace

void OpenMissingStandardDescriptors() noexcept {
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // open() takes the lowest free number: this very one.
    const int opened = ::open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
    if (opened >= 0 && opened != fd) {
      ::dup2(opened, fd);
      ::close(opened);
    }
  }
}

void InstallInterruptionHandlers(const char* line, bool onlyIfWriting) noexcept {
  g_line.store(line);
  g_onlyIfWriting = onlyIfWriting;
  struct sigaction action {};
  action.sa_handler = &OnInterruption;
  sigemptyset(&action.sa_mask);
  // One handler at a time: a second signal waits for the first one's exit.
  for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) sigaddset(&action.sa_mask, signal);
  for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) {
    struct sigaction previous {};
    // A signal ignored by whoever started us (nohup, a shell's background
    // job) stays ignored.
    if (::sigaction(signal, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN &&
        signal != SIGPIPE) {
      continue;
    }
    ::sigaction(signal, &action, nullptr);
  }
}

void SetTerminalLineOpen(bool open) noexcept { g_lineOpen.store(open); }

const char* SetInterruptionLine(const char* line) noexcept { return g_line.exchange(line); }

}  // namespace morvil
