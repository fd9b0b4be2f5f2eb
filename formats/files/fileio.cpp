// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#include "formats/files/fileio.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <string>
#include <utility>

#include "formats/files/output_names.h"
#include "formats/files/pending_outputs.h"
#include "formats/files/runtime_error.h"
#include "language/translate.h"

namespace morvil::fileio {

namespace {

void CheckOffset(std::int64_t offset) {
  if (offset < 0) ThrowOverflowError();
}

mode_t CurrentUmask() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return mask;
}

// When this program began: a leftover temporary file older than that cannot
// be the work of a run that is still going on beside it. The coarse clock is
// the one file times are taken from: the precise one runs up to a tick ahead,
// and a file made just after the start would look older than it.
const struct timespec kProgramStart = [] {
  struct timespec now {};
  ::clock_gettime(CLOCK_REALTIME_COARSE, &now);
  return now;
}();

bool OlderThanProgram(const struct stat& st) {
  return st.st_mtim.tv_sec < kProgramStart.tv_sec ||
         (st.st_mtim.tv_sec == kProgramStart.tv_sec && st.st_mtim.tv_nsec < kProgramStart.tv_nsec);
}

// A killed run leaves its temporary file behind (no signal handler sees a
// SIGKILL). A file of the target's temporary names that is older than this
// program and that no process holds locked is such a leftover, and goes.
void RemoveLeftovers(const std::filesystem::path& target, FileSystem& fileSystem) {
  const std::filesystem::path prefixPath = TemporaryPrefix(target);
  const std::string prefix = prefixPath.filename().string();
  const std::filesystem::path dir = prefixPath.parent_path();
  DIR* listing = ::opendir(dir.c_str());
  if (listing == nullptr) return;
  while (const struct dirent* entry = ::readdir(listing)) {
    const std::string_view name(entry->d_name);
    if (name.size() != prefix.size() + 6 || name.substr(0, prefix.size()) != prefix) continue;
    const std::string path = (dir / std::string(name)).string();
    struct stat st {};
    if (fileSystem.Stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || !OlderThanProgram(st)) {
      continue;
    }
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) continue;
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) fileSystem.Unlink(path.c_str());
    ::close(fd);
  }
  ::closedir(listing);
}

}  // namespace

// ---------------------------------------------------------------- InputFile

InputFile InputFile::Open(const std::filesystem::path& path, FileSystem& fileSystem) {
  std::string shown = DisplayPath(path);
  if (path.empty()) throw RuntimeError(kFileNotFound);
  // Without O_NONBLOCK a FIFO would hold the open until some writer came.
  int fd;
  do {
    fd = fileSystem.Open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) ThrowFromErrno(errno, std::move(shown));
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    const int err = errno;
    ::close(fd);
    ThrowFromErrno(err, std::move(shown));
  }
  if (S_ISDIR(st.st_mode)) {
    ::close(fd);
    ThrowFromErrno(EISDIR, std::move(shown));
  }
  if (!S_ISREG(st.st_mode)) {
    ::close(fd);
    throw RuntimeError(kRefused, Tr("n'est pas un fichier ordinaire")).AboutFile(std::move(shown));
  }
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) < 0) {
    const int err = errno;
    ::close(fd);
    ThrowFromErrno(err, std::move(shown));
  }
  return InputFile(fd, std::move(shown), fileSystem);
}

InputFile::InputFile(InputFile&& other) noexcept
    : fileSystem_(other.fileSystem_),
      fd_(std::exchange(other.fd_, -1)),
      shownName_(std::move(other.shownName_)) {}

InputFile& InputFile::operator=(InputFile&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fileSystem_ = other.fileSystem_;
    fd_ = std::exchange(other.fd_, -1);
    shownName_ = std::move(other.shownName_);
  }
  return *this;
}

InputFile::~InputFile() {
  if (fd_ >= 0) ::close(fd_);
}

std::size_t InputFile::ReadAt(std::int64_t offset, void* buffer, std::size_t size) const {
  CheckOffset(offset);
  auto* out = static_cast<unsigned char*>(buffer);
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n =
        fileSystem_->ReadAt(fd_, out + done, size - done, static_cast<off_t>(offset + done));
    if (n < 0) {
      if (errno == EINTR) continue;
      ThrowFromErrno(errno, shownName_);
    }
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  return done;
}

RuntimeError InputFile::Truncated() const {
  return RuntimeError(kReadBeyondEnd).AboutFile(shownName_);
}

void InputFile::ReadExactAt(std::int64_t offset, void* buffer, std::size_t size) const {
  if (ReadAt(offset, buffer, size) != size) throw Truncated();
}

std::int64_t InputFile::Size() const {
  struct stat st {};
  if (::fstat(fd_, &st) != 0) ThrowFromErrno(errno, shownName_);
  return static_cast<std::int64_t>(st.st_size);
}

void InputFile::Close() {
  const int fd = std::exchange(fd_, -1);
  if (fd >= 0 && ::close(fd) != 0 && errno != EINTR) ThrowFromErrno(errno, shownName_);
}

// --------------------------------------------------------------- OutputFile

OutputFile::OutputFile(int fd, std::filesystem::path target, std::filesystem::path temp,
                       FileSystem& fileSystem)
    : fileSystem_(&fileSystem),
      fd_(fd),
      pendingSlot_(RegisterPendingOutput(temp.c_str())),
      target_(std::move(target)),
      temp_(std::move(temp)),
      bufferCapacity_(std::max<std::size_t>(1, fileSystem.WriteBufferSize())) {
  buffer_.reserve(bufferCapacity_);
}

OutputFile OutputFile::Create(const std::filesystem::path& target, FileSystem& fileSystem) {
  if (target.empty() || !target.has_filename()) {
    throw RuntimeError(kInvalidFileName).AboutFile(DisplayPath(target));
  }
  RemoveLeftovers(target, fileSystem);
  std::string pattern;
  int fd;
  do {
    pattern = TemporaryPattern(target);  // mkstemp has written into a failed one
    fd = fileSystem.CreateTemporary(pattern.data());
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) ThrowFromErrno(errno, DisplayPath(target));
  // Held for the file's life: a later run takes an unlocked one for the
  // leftover of a killed run.
  ::flock(fd, LOCK_EX | LOCK_NB);
  return OutputFile(fd, target, std::filesystem::path(pattern), fileSystem);
}

OutputFile::OutputFile(OutputFile&& other) noexcept
    : fileSystem_(other.fileSystem_),
      fd_(std::exchange(other.fd_, -1)),
      pendingSlot_(std::exchange(other.pendingSlot_, -1)),
      target_(std::move(other.target_)),
      temp_(std::move(other.temp_)),
      buffer_(std::move(other.buffer_)),
      bufferCapacity_(other.bufferCapacity_),
      flushed_(other.flushed_),
      writtenBack_(other.writtenBack_),
      size_(other.size_) {
  other.temp_.clear();
}

OutputFile& OutputFile::operator=(OutputFile&& other) noexcept {
  if (this != &other) {
    Discard();
    fileSystem_ = other.fileSystem_;
    fd_ = std::exchange(other.fd_, -1);
    pendingSlot_ = std::exchange(other.pendingSlot_, -1);
    target_ = std::move(other.target_);
    temp_ = std::move(other.temp_);
    other.temp_.clear();
    buffer_ = std::move(other.buffer_);
    bufferCapacity_ = other.bufferCapacity_;
    flushed_ = other.flushed_;
    writtenBack_ = other.writtenBack_;
    size_ = other.size_;
  }
  return *this;
}

OutputFile::~OutputFile() { Discard(); }

void OutputFile::Fail(int err) const { ThrowFromErrno(err, DisplayPath(target_)); }

void OutputFile::WriteAllAt(std::int64_t offset, const unsigned char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = fileSystem_->WriteAt(fd_, data, size, static_cast<off_t>(offset));
    if (n < 0) {
      if (errno == EINTR) continue;
      Fail(errno);
    }
    if (n == 0) Fail(ENOSPC);
    data += n;
    size -= static_cast<std::size_t>(n);
    offset += n;
  }
}

// The flush before the rename is what keeps the user's file safe after a
// power cut; it need not wait for the whole file. The disk is asked to take
// each megabyte as soon as it is written, so that it works while the
// records are still being made, and the flush waits for the last ones only.
constexpr std::int64_t kWritebackStep = 1024 * 1024;

void OutputFile::StartWriteback() {
  if (flushed_ - writtenBack_ < kWritebackStep) return;
  // Only a hint: the flush of Commit checks every byte.
  ::sync_file_range(fd_, writtenBack_, flushed_ - writtenBack_, SYNC_FILE_RANGE_WRITE);
  writtenBack_ = flushed_;
}

void OutputFile::Flush() {
  if (buffer_.empty()) return;
  WriteAllAt(flushed_, buffer_.data(), buffer_.size());
  flushed_ += static_cast<std::int64_t>(buffer_.size());
  buffer_.clear();
  StartWriteback();
}

void OutputFile::Append(const void* data, std::size_t size) {
  const auto* bytes = static_cast<const unsigned char*>(data);
  if (buffer_.size() + size > bufferCapacity_) Flush();
  if (size >= bufferCapacity_) {
    WriteAllAt(flushed_, bytes, size);
    flushed_ += static_cast<std::int64_t>(size);
    StartWriteback();
  } else {
    buffer_.insert(buffer_.end(), bytes, bytes + size);
  }
  size_ += static_cast<std::int64_t>(size);
}

void OutputFile::WriteAt(std::int64_t offset, const void* data, std::size_t size) {
  CheckOffset(offset);
  if (offset + static_cast<std::int64_t>(size) > size_) ThrowOverflowError();
  const auto* bytes = static_cast<const unsigned char*>(data);
  // Bytes still in the buffer are patched there; the rest goes to the file.
  for (std::size_t i = 0; i < size; ++i) {
    const std::int64_t at = offset + static_cast<std::int64_t>(i);
    if (at >= flushed_) {
      buffer_[static_cast<std::size_t>(at - flushed_)] = bytes[i];
    }
  }
  if (offset < flushed_) {
    const std::size_t onDisk =
        static_cast<std::size_t>(std::min<std::int64_t>(flushed_ - offset, size));
    WriteAllAt(offset, bytes, onDisk);
  }
}

void OutputFile::Commit() {
  try {
    Flush();
    // A rename of unsynced data can leave an empty file after a power cut.
    if (fileSystem_->Sync(fd_) != 0) Fail(errno);
    // The new file takes the old one's permissions, or those of a new file.
    struct stat st {};
    const mode_t mode = fileSystem_->Stat(target_.c_str(), &st) == 0 ? (st.st_mode & 0777)
                                                                     : (0666 & ~CurrentUmask());
    ::fchmod(fd_, mode);
    const int fd = std::exchange(fd_, -1);
    if (::close(fd) != 0 && errno != EINTR) Fail(errno);
    if (fileSystem_->Rename(temp_.c_str(), target_.c_str()) != 0) Fail(errno);
    temp_.clear();
    ForgetPendingOutput(std::exchange(pendingSlot_, -1));
  } catch (...) {
    Discard();
    throw;
  }
}

void OutputFile::Discard() noexcept {
  if (fd_ >= 0) {
    ::close(fd_);
    fd_ = -1;
  }
  if (!temp_.empty()) {
    fileSystem_->Unlink(temp_.c_str());
    temp_.clear();
  }
  ForgetPendingOutput(std::exchange(pendingSlot_, -1));
  buffer_.clear();
}

// ---------------------------------------------------------------- helpers

TargetState CheckTarget(const std::filesystem::path& target, FileSystem& fileSystem) {
  const std::string shown = DisplayPath(target);
  struct stat st {};
  if (fileSystem.Stat(target.c_str(), &st) != 0) {
    if (errno == ENOENT) return TargetState::kAbsent;
    ThrowFromErrno(errno, shown);
  }
  if (S_ISDIR(st.st_mode)) ThrowFromErrno(EISDIR, shown);
  // A file nobody may write is its owner's way of keeping it: refused for
  // root as well, whom access() would let through, as the settings file is.
  if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) ThrowFromErrno(EACCES, shown);
  if (fileSystem.Access(target.c_str(), W_OK) != 0) ThrowFromErrno(errno, shown);
  // Replacing means renaming into the directory: it must be writable too.
  std::filesystem::path dir = target.parent_path();
  if (dir.empty()) dir = ".";
  if (fileSystem.Access(dir.c_str(), W_OK) != 0) ThrowFromErrno(errno, shown);
  return TargetState::kReplaceable;
}

void RemoveQuietly(const std::filesystem::path& path, FileSystem& fileSystem) noexcept {
  fileSystem.Unlink(path.c_str());
}

bool SameFile(const std::filesystem::path& a, const std::filesystem::path& b,
              FileSystem& fileSystem) {
  struct stat sa {
  }, sb{};
  if (fileSystem.Stat(a.c_str(), &sa) != 0 || fileSystem.Stat(b.c_str(), &sb) != 0) return false;
  return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

}  // namespace morvil::fileio
