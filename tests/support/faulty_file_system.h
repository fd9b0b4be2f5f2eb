// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#pragma once

#include <array>
#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "formats/files/file_system.h"

namespace morvil::testing {

// The calls of the file system seam, counted and made to fail one by one.
enum class FileOp {
  kOpen,
  kCreate,
  kRead,
  kWrite,
  kSync,
  kRename,
  kUnlink,
  kStat,
  kLinkStatus,
  kAccess,
  kList
};
inline constexpr std::size_t kFileOpCount = 11;

// Makes a failing call of `op`: the `call`-th one (from 1, counted over all
// calls of that operation), or every call when `call` is 0; only calls about
// a path ending with `pathEnd` when that is given (writes and syncs have no
// path; a read's is the path its file was opened by).
// `error` is the errno reported, kOutOfMemory to throw std::bad_alloc, or
// kHang to stop there until a signal ends the process (an interrupted run).
struct Fault {
  FileOp op = FileOp::kWrite;
  int call = 0;
  int error = 0;
  std::string pathEnd;
};
inline constexpr int kOutOfMemory = -1;
inline constexpr int kHang = -2;

// The system's file calls, with the planned faults: what LevelDB's tests do
// with a failing Env. Each test makes its own, hands it to the objects under
// test and drops it at the end: nothing global is left to restore.
class FaultyFileSystem : public fileio::PosixFileSystem {
 public:
  FaultyFileSystem() = default;
  explicit FaultyFileSystem(std::vector<Fault> faults, std::size_t writeBuffer = 0);

  void Add(Fault fault) { faults_.push_back(std::move(fault)); }
  // 0 keeps the programs' own buffer size; 1 makes every Append a write.
  void SetWriteBufferSize(std::size_t bytes) noexcept { writeBuffer_ = bytes; }
  // Calls made so far (failed ones included), to learn how many points to try.
  [[nodiscard]] int Calls(FileOp op) const noexcept { return calls_[static_cast<std::size_t>(op)]; }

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
  [[nodiscard]] std::size_t WriteBufferSize() const override;

 private:
  // True (errno set) when this call is to fail.
  bool Fails(FileOp op, const char* path);

  std::vector<Fault> faults_;
  std::size_t writeBuffer_ = 0;
  std::array<int, kFileOpCount> calls_{};
  std::map<int, std::string> openedAs_;  // descriptor -> the path Open was given
};

// The faults of a test program's environment, one per ",":
// "write:N:ERRNO" (the N-th write), "fsync:N:ERRNO" or "fsync:ERRNO" (the
// N-th or every sync), "rename:ERRNO", and "OP:PATHEND:ERRNO"
// for open, create, read, unlink, stat, lstat, access and list (every call about a path
// ending so). ERRNO is a name (ENOSPC, EACCES, ...), a number, "bad_alloc" or
// "hang".
[[nodiscard]] std::optional<std::vector<Fault>> ParseFaults(std::string_view text);

}  // namespace morvil::testing
