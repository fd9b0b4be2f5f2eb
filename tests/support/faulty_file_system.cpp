// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#include "tests/support/faulty_file_system.h"

#include <cerrno>
#include <charconv>
#include <new>

#include <unistd.h>

namespace morvil::testing {

namespace {

// Makes chosen file calls fail so that tests can see how their callers cope. ParseFaults turns a
// text into a list of Fault, and the file system keeps that list as its plan. Each overridden call
// but WriteBufferSize first asks Fails, which counts it and looks for a matching fault: on a match
// the override returns -1 with errno set and the real call is not made, otherwise PosixFileSystem
// does the work. Open also notes the path behind each descriptor, so that a later ReadAt can be
// matched by path.
bool EndsWith(std::string_view text, std::string_view end) {
  return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

// The whole text must be a number from 0 up: "12x" and "-1" are refused. kOutOfMemory and kHang
// are negative, so they can be asked for by name only.
std::optional<int> ParseNumber(std::string_view text) {
  int value = 0;
  const char* end = text.data() + text.size();
  if (text.empty() || std::from_chars(text.data(), end, value).ptr != end || value < 0) {
    return std::nullopt;
  }
  return value;
}

std::optional<int> ParseError(std::string_view text) {
  struct Name {
    std::string_view name;
    int value;
  };
  static constexpr Name kNames[] = {{"ENOSPC", ENOSPC},
                                    {"EIO", EIO},
                                    {"EACCES", EACCES},
                                    {"EDQUOT", EDQUOT},
                                    {"EFBIG", EFBIG},
                                    {"EROFS", EROFS},
                                    {"EPERM", EPERM},
                                    {"ENOENT", ENOENT},
                                    {"EINTR", EINTR},
                                    {"ENXIO", ENXIO},
                                    {"bad_alloc", kOutOfMemory},
                                    {"hang", kHang}};
  for (const Name& name : kNames) {
    if (text == name.name) return name.value;
  }
  // Not a known name, so the errno may be given as a number, for an error the table lacks.
  return ParseNumber(text);
}

std::optional<FileOp> ParseOp(std::string_view text) {
  struct Name {
    std::string_view name;
    FileOp op;
  };
  static constexpr Name kNames[] = {
      {"open", FileOp::kOpen},     {"create", FileOp::kCreate}, {"read", FileOp::kRead},
      {"write", FileOp::kWrite},   {"fsync", FileOp::kSync},    {"rename", FileOp::kRename},
      {"unlink", FileOp::kUnlink}, {"stat", FileOp::kStat},     {"lstat", FileOp::kLinkStatus},
      {"access", FileOp::kAccess}, {"list", FileOp::kList}};
  for (const Name& name : kNames) {
    if (text == name.name) return name.op;
  }
  return std::nullopt;
}

// Cuts at the first and the last colon, so a path end may itself hold colons: "open:a:b.dbf:EIO"
// gives open, "a:b.dbf" and EIO. With a single colon, as in "rename:EIO", both positions are the
// same and the middle is empty.
std::optional<Fault> ParseFault(std::string_view text) {
  const std::size_t first = text.find(':');
  const std::size_t last = text.rfind(':');
  if (first == std::string_view::npos) return std::nullopt;
  const std::optional<FileOp> op = ParseOp(text.substr(0, first));
  const std::optional<int> error = ParseError(text.substr(last + 1));
  if (!op || !error) return std::nullopt;
  Fault fault{.op = *op, .call = 0, .error = *error, .pathEnd = {}};
  const std::string_view middle =
      first == last ? std::string_view() : text.substr(first + 1, last - first - 1);
  if (*op == FileOp::kWrite) {
    const std::optional<int> call = ParseNumber(middle);
    // 0 is refused because Fails would take it as every write.
    if (!call || *call == 0) return std::nullopt;
    fault.call = *call;
  } else if (*op == FileOp::kSync) {
    // "fsync:EIO" has no number and gets 0, which fails every sync; "fsync:2:EIO" fails the
    // second.
    const std::optional<int> call = middle.empty() ? 0 : ParseNumber(middle);
    if (!call) return std::nullopt;
    fault.call = *call;
  } else if (*op != FileOp::kRename) {
    // An empty path end would match every path, so it has to be spelled out.
    if (middle.empty()) return std::nullopt;
    fault.pathEnd = std::string(middle);
  }
  return fault;
}

}  // namespace

FaultyFileSystem::FaultyFileSystem(std::vector<Fault> faults, std::size_t writeBuffer)
    : faults_(std::move(faults)), writeBuffer_(writeBuffer) {}

bool FaultyFileSystem::Fails(FileOp op, const char* path) {
  // Counted before the faults are looked at, so a failed call uses up its number too. The count
  // runs per operation over all paths: a fault with both a number and a path end fires only if
  // that very call is about that path.
  const int number = ++calls_[static_cast<std::size_t>(op)];
  for (const Fault& fault : faults_) {
    if (fault.op != op || (fault.call != 0 && fault.call != number)) continue;
    // A call without a path cannot meet a path end, so such a fault never hits writes or syncs.
    if (!fault.pathEnd.empty() && (path == nullptr || !EndsWith(path, fault.pathEnd))) continue;
    if (fault.error == kOutOfMemory) throw std::bad_alloc();
    if (fault.error == kHang) {
      // pause returns once a signal handler has run; the loop goes back to waiting until a signal
      // ends the process.
      for (;;) ::pause();
    }
    errno = fault.error;
    return true;
  }
  return false;
}

int FaultyFileSystem::Open(const char* path, int flags) {
  if (Fails(FileOp::kOpen, path)) return -1;
  const int fd = PosixFileSystem::Open(path, flags);
  // A descriptor is reused once closed: the latest open names it.
  if (fd >= 0) openedAs_[fd] = path;
  return fd;
}

ssize_t FaultyFileSystem::ReadAt(int fd, void* data, std::size_t size, off_t offset) {
  const auto opened = openedAs_.find(fd);
  // A descriptor Open did not record has no path, so only faults without a path end can hit its
  // reads.
  const char* path = opened == openedAs_.end() ? nullptr : opened->second.c_str();
  return Fails(FileOp::kRead, path) ? -1 : PosixFileSystem::ReadAt(fd, data, size, offset);
}

int FaultyFileSystem::CreateTemporary(char* pattern) {
  // Matched on the pattern as passed in, before the real call has run.
  return Fails(FileOp::kCreate, pattern) ? -1 : PosixFileSystem::CreateTemporary(pattern);
}

ssize_t FaultyFileSystem::WriteAt(int fd, const void* data, std::size_t size, off_t offset) {
  // Shares its count with Write: the second write may come through either.
  return Fails(FileOp::kWrite, nullptr) ? -1 : PosixFileSystem::WriteAt(fd, data, size, offset);
}

int FaultyFileSystem::Sync(int fd) {
  return Fails(FileOp::kSync, nullptr) ? -1 : PosixFileSystem::Sync(fd);
}

ssize_t FaultyFileSystem::Write(int fd, const void* data, std::size_t size) {
  return Fails(FileOp::kWrite, nullptr) ? -1 : PosixFileSystem::Write(fd, data, size);
}

int FaultyFileSystem::Rename(const char* from, const char* to) {
  // Matched on the new name, not the old one.
  return Fails(FileOp::kRename, to) ? -1 : PosixFileSystem::Rename(from, to);
}

int FaultyFileSystem::Unlink(const char* path) {
  return Fails(FileOp::kUnlink, path) ? -1 : PosixFileSystem::Unlink(path);
}

int FaultyFileSystem::Stat(const char* path, struct stat* st) {
  return Fails(FileOp::kStat, path) ? -1 : PosixFileSystem::Stat(path, st);
}

int FaultyFileSystem::LinkStatus(const char* path, struct stat* st) {
  return Fails(FileOp::kLinkStatus, path) ? -1 : PosixFileSystem::LinkStatus(path, st);
}

int FaultyFileSystem::Access(const char* path, int mode) {
  return Fails(FileOp::kAccess, path) ? -1 : PosixFileSystem::Access(path, mode);
}

int FaultyFileSystem::ListDirectory(const char* path, std::vector<std::string>& names) {
  return Fails(FileOp::kList, path) ? -1 : PosixFileSystem::ListDirectory(path, names);
}

std::size_t FaultyFileSystem::WriteBufferSize() const {
  return writeBuffer_ != 0 ? writeBuffer_ : PosixFileSystem::WriteBufferSize();
}

// One malformed fault refuses the whole text, while an empty text gives an empty list. A comma at
// the very end is accepted, since nothing is left to parse after it; an empty item elsewhere is
// refused.
std::optional<std::vector<Fault>> ParseFaults(std::string_view text) {
  std::vector<Fault> faults;
  while (!text.empty()) {
    const std::size_t comma = text.find(',');
    const std::optional<Fault> fault = ParseFault(text.substr(0, comma));
    if (!fault) return std::nullopt;
    faults.push_back(*fault);
    text = comma == std::string_view::npos ? std::string_view() : text.substr(comma + 1);
  }
  return faults;
}

}  // namespace morvil::testing
