// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#include "tests/support/process_dir.h"

#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <system_error>

namespace morvil::testing {

namespace {

// The process that made `name` (PREFIX-PID-XXXXXX), when it is a name of
// that form.
bool MadeBy(std::string_view name, std::string_view prefix, pid_t& pid) {
  if (name.size() <= prefix.size() + 1 || name.substr(0, prefix.size()) != prefix ||
      name[prefix.size()] != '-') {
    return false;
  }
  const std::string_view rest = name.substr(prefix.size() + 1);
  const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), pid);
  return error == std::errc() && end != rest.data() && end < rest.data() + rest.size() &&
         *end == '-' && pid > 0;
}

// Only a process that is not there at all: one of another user answers EPERM.
bool Gone(pid_t pid) { return ::kill(pid, 0) != 0 && errno == ESRCH; }

void RemoveLeftovers(const std::filesystem::path& base, std::string_view prefix) {
  std::error_code ec;
  for (auto it = std::filesystem::directory_iterator(base, ec);
       !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
    pid_t pid = 0;
    if (MadeBy(it->path().filename().string(), prefix, pid) && pid != ::getpid() && Gone(pid)) {
      RemoveDirectoryTree(it->path());
    }
  }
}

}  // namespace

std::filesystem::path MakeProcessDirectory(const std::filesystem::path& base,
                                           std::string_view prefix) {
  RemoveLeftovers(base, prefix);
  std::string pattern =
      (base / (std::string(prefix) + "-" + std::to_string(::getpid()) + "-XXXXXX")).string();
  if (::mkdtemp(pattern.data()) == nullptr) {
    std::perror(pattern.c_str());
    std::abort();
  }
  return pattern;
}

void RemoveDirectoryTree(const std::filesystem::path& dir) noexcept {
  std::error_code ec;
  std::error_code ignored;
  // Each directory is given its rights back before it is entered.
  std::filesystem::permissions(dir, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ignored);
  for (auto it = std::filesystem::recursive_directory_iterator(dir, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    if (it->is_symlink(ignored)) continue;
    std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
  }
  std::filesystem::remove_all(dir, ignored);
}

}  // namespace morvil::testing
