// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#include "formats/files/file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string_view>

namespace morvil::fileio {

// Interrupted calls are not repeated in this class; EINTR reaches the caller like any other error.
int PosixFileSystem::Open(const char* path, int flags) { return ::open(path, flags); }

// The flag makes the descriptor close-on-exec from its creation, leaving no moment in which a
// child process could inherit it.
int PosixFileSystem::CreateTemporary(char* pattern) { return ::mkostemp(pattern, O_CLOEXEC); }

ssize_t PosixFileSystem::ReadAt(int fd, void* data, std::size_t size, off_t offset) {
  return ::pread(fd, data, size, offset);
}

// May write fewer bytes than asked; the count is handed back as it is.
ssize_t PosixFileSystem::WriteAt(int fd, const void* data, std::size_t size, off_t offset) {
  return ::pwrite(fd, data, size, offset);
}

int PosixFileSystem::Sync(int fd) { return ::fsync(fd); }

ssize_t PosixFileSystem::Write(int fd, const void* data, std::size_t size) {
  return ::write(fd, data, size);
}

int PosixFileSystem::Rename(const char* from, const char* to) { return std::rename(from, to); }

int PosixFileSystem::Unlink(const char* path) { return ::unlink(path); }

int PosixFileSystem::Stat(const char* path, struct stat* st) { return ::stat(path, st); }

int PosixFileSystem::LinkStatus(const char* path, struct stat* st) { return ::lstat(path, st); }

int PosixFileSystem::Access(const char* path, int mode) { return ::access(path, mode); }

// On failure names may hold the entries read so far, so it is meaningful only after a return of 0.
int PosixFileSystem::ListDirectory(const char* path, std::vector<std::string>& names) {
  names.clear();
  DIR* dir = ::opendir(path);
  if (dir == nullptr) return -1;
  // readdir tells its failure only through errno, left as it was at the end.
  errno = 0;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view name = entry->d_name;
    if (name != "." && name != "..") names.emplace_back(name);
  }
  // Kept before closedir, which may set errno itself.
  const int failure = errno;
  ::closedir(dir);
  if (failure != 0) {
    errno = failure;
    return -1;
  }
  return 0;
}

// Built at the first call, which the language makes safe between threads, and shared by every
// later one.
FileSystem& SystemFileSystem() noexcept {
  static PosixFileSystem system;
  return system;
}

}  // namespace morvil::fileio
