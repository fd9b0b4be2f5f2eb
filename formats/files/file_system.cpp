// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#include "formats/files/file_system.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>

namespace morvil::fileio {

int PosixFileSystem::Open(const char* path, int flags) { return ::open(path, flags); }

int PosixFileSystem::CreateTemporary(char* pattern) { return ::mkostemp(pattern, O_CLOEXEC); }

ssize_t PosixFileSystem::ReadAt(int fd, void* data, std::size_t size, off_t offset) {
  return ::pread(fd, data, size, offset);
}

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

int PosixFileSystem::Access(const char* path, int mode) { return ::access(path, mode); }

FileSystem& SystemFileSystem() noexcept {
  static PosixFileSystem system;
  return system;
}

}  // namespace morvil::fileio
