// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#include "components/profile/profile_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <utility>

#include "components/profile/ini_file.h"

namespace morvil::ini {

// Takes an exclusive flock on the directory that holds the initialisation file and keeps its
// descriptor in fd_ until destruction. Both system calls are repeated when a signal interrupts
// them; another failure leaves fd_ at -1, so held() is false.
ProfileLock::ProfileLock(const std::string& fileName) {
  std::filesystem::path directory = ResolveProfilePath(fileName).parent_path();
  if (directory.empty()) directory = ".";
  int fd;
  do {
    fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return;
  int locked;
  do {
    locked = ::flock(fd, LOCK_EX);
  } while (locked != 0 && errno == EINTR);
  if (locked != 0) {
    ::close(fd);
    return;
  }
  fd_ = fd;
}

ProfileLock::~ProfileLock() {
  // Closing the only descriptor of the open directory releases the lock.
  if (fd_ >= 0) ::close(fd_);
}

ProfileLock::ProfileLock(ProfileLock&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

// The lock already held is released before the other one is taken over; `other` is left with -1,
// so its destructor closes nothing.
ProfileLock& ProfileLock::operator=(ProfileLock&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

}  // namespace morvil::ini
