// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <string>
#include <vector>

namespace morvil::fileio {

// Bytes the file objects move in one system call: an output's write buffer
// and a source's read window. Large enough to make the calls cheap beside
// the decoding, small enough to stay in the processor's cache.
inline constexpr std::size_t kFileBufferSize = 64 * 1024;

// Where the file objects reach the operating system. The programs hand every
// file object the system's own (SystemFileSystem); the tests hand them one
// that fails on demand, so that a full disk, a failed rename or a refused
// access is tried at every point without touching the machine. Each call
// follows its system call's convention: -1 (or a negative count) with errno
// set on failure.
class FileSystem {
 public:
  virtual ~FileSystem() = default;

  // open(2) of an existing file.
  virtual int Open(const char* path, int flags) = 0;
  // mkostemp(3): creates a new file from `pattern` (ending in XXXXXX, which
  // is replaced) and returns its descriptor, close-on-exec.
  virtual int CreateTemporary(char* pattern) = 0;
  // pread(2) of a file Open gave.
  virtual ssize_t ReadAt(int fd, void* data, std::size_t size, off_t offset) = 0;
  // pwrite(2).
  virtual ssize_t WriteAt(int fd, const void* data, std::size_t size, off_t offset) = 0;
  // fsync(2): an output's bytes on the disk before it is renamed over the
  // old one, so that a power cut cannot leave an empty file in its place.
  virtual int Sync(int fd) = 0;
  // write(2), for a stream that has no offsets (standard output).
  virtual ssize_t Write(int fd, const void* data, std::size_t size) = 0;
  virtual int Rename(const char* from, const char* to) = 0;
  virtual int Unlink(const char* path) = 0;
  virtual int Stat(const char* path, struct stat* st) = 0;
  // lstat(2): what the path itself is, a symbolic link not followed, so that
  // an output reached through a link is written beside its real file.
  virtual int LinkStatus(const char* path, struct stat* st) = 0;
  virtual int Access(const char* path, int mode) = 0;
  // The names in directory `path` (without "." and ".."), as readdir(3)
  // gives them: how a side file is found in another letter case.
  virtual int ListDirectory(const char* path, std::vector<std::string>& names) = 0;
  // Bytes an output gathers before it writes them.
  [[nodiscard]] virtual std::size_t WriteBufferSize() const { return kFileBufferSize; }
};

// The system calls themselves. The programs make one at their start and hand
// it down; nothing below them reaches for the system on its own, so that
// every call a test may fault goes through the one it gave.
class PosixFileSystem : public FileSystem {
 public:
  int Open(const char* path, int flags) override;
  int CreateTemporary(char* pattern) override;
  ssize_t ReadAt(int fd, void* data, std::size_t size, off_t offset) override;
  ssize_t WriteAt(int fd, const void* data, std::size_t size, off_t offset) override;
  int Sync(int fd) override;
  ssize_t Write(int fd, const void* data, std::size_t size) override;
  int Rename(const char* from, const char* to) override;
  int Unlink(const char* path) override;
  int Stat(const char* path, struct stat* st) override;
  int LinkStatus(const char* path, struct stat* st) override;
  int Access(const char* path, int mode) override;
  int ListDirectory(const char* path, std::vector<std::string>& names) override;
};

// The one instance the programs hand down; it holds no state.
[[nodiscard]] FileSystem& SystemFileSystem() noexcept;

}  // namespace morvil::fileio
