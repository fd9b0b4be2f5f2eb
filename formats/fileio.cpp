/*
 * Reads files at explicit offsets and writes new ones through a temporary file that takes the
 * target's place only at the end. An output goes through Create, then Append for new bytes and
 * WriteAt to patch earlier ones, then Commit, which renames it; an output destroyed before that is
 * discarded and its target stays as it was. Bytes wait in a buffer: flushed_ counts those already
 * in the file, size_ those appended in all. Failed reads and writes are thrown from errno.
 */
#include "formats/fileio.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>
#include <string>
#include <utility>

#include "formats/output_names.h"
#include "formats/runtime_error.h"

namespace morvil::fileio {

namespace {

// Test-only fault plan. Atomics keep the switch harmless should a test ever
// drive two outputs from two threads.
std::atomic<int> g_failWriteNumber{0};
std::atomic<bool> g_failRename{false};
std::atomic<int> g_faultError{0};
std::atomic<int> g_writesSoFar{0};
std::atomic<std::size_t> g_writeBufferSize{64 * 1024};

// Every write system call of an output passes here, so that a test can make
// any one of them fail.
bool InjectedWriteFault(int* err) {
  // Numbers start at 1 and run on across outputs. With failAt 3, the first two calls pass, the
  // third fails and the fourth passes again, as only an equal number matches.
  const int number = ++g_writesSoFar;
  const int failAt = g_failWriteNumber.load();
  if (failAt != 0 && number == failAt) {
    *err = g_faultError.load();
    return true;
  }
  return false;
}

// pwrite may take fewer bytes than asked, so data, size and offset advance together until nothing
// is left. A repeated or continued call counts as another write for the fault plan.
void WriteAllAt(int fd, std::int64_t offset, const unsigned char* data, std::size_t size) {
  while (size > 0) {
    int err = 0;
    if (InjectedWriteFault(&err)) ThrowFromErrno(err);
    const ssize_t n = ::pwrite(fd, data, size, static_cast<off_t>(offset));
    if (n < 0) {
      if (errno == EINTR) continue;
      ThrowFromErrno(errno);
    }
    // No progress and no error would loop for ever, so it is reported as a full disk.
    if (n == 0) ThrowFromErrno(ENOSPC);
    data += n;
    size -= static_cast<std::size_t>(n);
    offset += n;
  }
}

void CheckOffset(std::int64_t offset) {
  if (offset < 0) ThrowOverflowError();
}

mode_t CurrentUmask() {
  // umask(2) can be asked only by setting it, hence the 0 that is replaced at once by the old
  // mask.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return mask;
}

}  // namespace

// ---------------------------------------------------------------- InputFile

InputFile InputFile::Open(const std::filesystem::path& path) {
  if (path.empty()) throw RuntimeError(kFileNotFound);
  int fd;
  do {
    fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) ThrowFromErrno(errno);
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    // close may change errno, so the cause is kept first.
    const int err = errno;
    ::close(fd);
    ThrowFromErrno(err);
  }
  // open(2) accepts a directory for reading; without this check the failure would come only at the
  // first read.
  if (S_ISDIR(st.st_mode)) {
    ::close(fd);
    ThrowFromErrno(EISDIR);
  }
  return InputFile(fd);
}

// The source keeps -1, so that its destructor does not close the descriptor now held here.
InputFile::InputFile(InputFile&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

InputFile& InputFile::operator=(InputFile&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

InputFile::~InputFile() {
  if (fd_ >= 0) ::close(fd_);
}

// Returns fewer bytes than asked only at the end of the file: 32 bytes from offset 90 of a
// 100-byte file give 10. pread leaves the descriptor's position alone, so calls do not depend on
// their order.
std::size_t InputFile::ReadAt(std::int64_t offset, void* buffer, std::size_t size) const {
  CheckOffset(offset);
  auto* out = static_cast<unsigned char*>(buffer);
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = ::pread(fd_, out + done, size - done, static_cast<off_t>(offset + done));
    if (n < 0) {
      if (errno == EINTR) continue;
      ThrowFromErrno(errno);
    }
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  return done;
}

void InputFile::ReadExactAt(std::int64_t offset, void* buffer, std::size_t size) const {
  if (ReadAt(offset, buffer, size) != size) throw RuntimeError(kReadBeyondEnd);
}

std::int64_t InputFile::Size() const {
  struct stat st {};
  if (::fstat(fd_, &st) != 0) ThrowFromErrno(errno);
  return static_cast<std::int64_t>(st.st_size);
}

void InputFile::Close() {
  // The descriptor is given up before closing, so that the destructor does not close it again when
  // this throws.
  const int fd = std::exchange(fd_, -1);
  if (fd >= 0 && ::close(fd) != 0 && errno != EINTR) ThrowFromErrno(errno);
}

// --------------------------------------------------------------- OutputFile

OutputFile::OutputFile(int fd, std::filesystem::path target, std::filesystem::path temp)
    : fd_(fd), target_(std::move(target)), temp_(std::move(temp)) {
  buffer_.reserve(g_writeBufferSize.load());
}

OutputFile OutputFile::Create(const std::filesystem::path& target) {
  if (target.empty() || !target.has_filename()) throw RuntimeError(kInvalidFileName);
  std::string pattern = TemporaryPattern(target);
  int fd;
  do {
    fd = ::mkstemp(pattern.data());
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) ThrowFromErrno(errno);
  ::fcntl(fd, F_SETFD, FD_CLOEXEC);
  // mkstemp has replaced the pattern's ending with the name it chose, so the path can be built
  // only now.
  return OutputFile(fd, target, std::filesystem::path(pattern));
}

OutputFile::OutputFile(OutputFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      target_(std::move(other.target_)),
      temp_(std::move(other.temp_)),
      buffer_(std::move(other.buffer_)),
      flushed_(other.flushed_),
      size_(other.size_) {}

OutputFile& OutputFile::operator=(OutputFile&& other) noexcept {
  if (this != &other) {
    // An unfinished output held here is abandoned, its temporary file removed, before the other's
    // is taken over.
    Discard();
    fd_ = std::exchange(other.fd_, -1);
    target_ = std::move(other.target_);
    temp_ = std::move(other.temp_);
    buffer_ = std::move(other.buffer_);
    flushed_ = other.flushed_;
    size_ = other.size_;
  }
  return *this;
}

OutputFile::~OutputFile() { Discard(); }

void OutputFile::Flush() {
  if (buffer_.empty()) return;
  // If this throws, flushed_ and the buffer are unchanged, so the buffer still stands for the
  // bytes from flushed_ on.
  WriteAllAt(fd_, flushed_, buffer_.data(), buffer_.size());
  flushed_ += static_cast<std::int64_t>(buffer_.size());
  buffer_.clear();
}

void OutputFile::Append(const void* data, std::size_t size) {
  const auto* bytes = static_cast<const unsigned char*>(data);
  const std::size_t capacity = g_writeBufferSize.load();
  // The older bytes must go first: a large block is written directly at flushed_, which is its
  // right place only when the buffer is empty.
  if (buffer_.size() + size > capacity) Flush();
  if (size >= capacity) {
    WriteAllAt(fd_, flushed_, bytes, size);
    flushed_ += static_cast<std::int64_t>(size);
  } else {
    buffer_.insert(buffer_.end(), bytes, bytes + size);
  }
  size_ += static_cast<std::int64_t>(size);
}

void OutputFile::WriteAt(std::int64_t offset, const void* data, std::size_t size) {
  CheckOffset(offset);
  // Only bytes already appended can be patched; the output never grows here.
  if (offset + static_cast<std::int64_t>(size) > size_) ThrowOverflowError();
  const auto* bytes = static_cast<const unsigned char*>(data);
  // Bytes still in the buffer are patched there; the rest goes to the file.
  for (std::size_t i = 0; i < size; ++i) {
    // With 100 bytes flushed, 4 bytes at offset 98 split in two: the last two go to buffer_[0] and
    // buffer_[1], the first two to the file below.
    const std::int64_t at = offset + static_cast<std::int64_t>(i);
    if (at >= flushed_) {
      buffer_[static_cast<std::size_t>(at - flushed_)] = bytes[i];
    }
  }
  if (offset < flushed_) {
    const std::size_t onDisk =
        static_cast<std::size_t>(std::min<std::int64_t>(flushed_ - offset, size));
    WriteAllAt(fd_, offset, bytes, onDisk);
  }
}

void OutputFile::Commit() {
  try {
    Flush();
    // A rename of unsynced data can leave an empty file after a power cut.
    if (::fsync(fd_) != 0) ThrowFromErrno(errno);
    // The new file takes the old one's permissions, or those of a new file.
    struct stat st {};
    // mkstemp creates its file for the owner alone, so the mode has to be set before the rename.
    const mode_t mode =
        ::stat(target_.c_str(), &st) == 0 ? (st.st_mode & 07777) : (0666 & ~CurrentUmask());
    ::fchmod(fd_, mode);
    // From here on Discard has no descriptor to close, only the temporary file to remove.
    const int fd = std::exchange(fd_, -1);
    if (::close(fd) != 0 && errno != EINTR) ThrowFromErrno(errno);
    if (g_failRename.load()) ThrowFromErrno(g_faultError.load());
    if (::rename(temp_.c_str(), target_.c_str()) != 0) ThrowFromErrno(errno);
    // The temporary name no longer belongs to this output, so the destructor must not unlink it.
    temp_.clear();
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
    ::unlink(temp_.c_str());
    temp_.clear();
  }
  buffer_.clear();
}

// ---------------------------------------------------------------- helpers

TargetState CheckTarget(const std::filesystem::path& target) {
  struct stat st {};
  if (::stat(target.c_str(), &st) != 0) {
    // A missing parent directory gives ENOENT too, so kAbsent says nothing about whether the
    // target can be created.
    if (errno == ENOENT) return TargetState::kAbsent;
    ThrowFromErrno(errno);
  }
  if (S_ISDIR(st.st_mode)) ThrowFromErrno(EISDIR);
  if (::access(target.c_str(), W_OK) != 0) ThrowFromErrno(errno);
  // Replacing means renaming into the directory: it must be writable too.
  std::filesystem::path dir = target.parent_path();
  if (dir.empty()) dir = ".";
  if (::access(dir.c_str(), W_OK) != 0) ThrowFromErrno(errno);
  return TargetState::kReplaceable;
}

void RemoveQuietly(const std::filesystem::path& path) noexcept { ::unlink(path.c_str()); }

// Compares device and inode, so two spellings, a symbolic link or a hard link of one file match. A
// path that cannot be examined matches nothing.
bool SameFile(const std::filesystem::path& a, const std::filesystem::path& b) {
  struct stat sa {
  }, sb{};
  if (::stat(a.c_str(), &sa) != 0 || ::stat(b.c_str(), &sb) != 0) return false;
  return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

namespace testing {

void SetFaultPlan(std::optional<FaultPlan> plan) noexcept {
  // Restarting the count makes the plan's number relative to this call.
  g_writesSoFar = 0;
  g_failWriteNumber = plan ? plan->failWriteNumber : 0;
  g_failRename = plan ? plan->failRename : false;
  g_faultError = plan ? plan->error : 0;
}

int WritesSoFar() noexcept { return g_writesSoFar.load(); }

// Append reads the size at each call, so a change reaches open outputs too. At 1, every non-empty
// append goes straight to the file.
void SetWriteBufferSize(std::size_t bytes) noexcept { g_writeBufferSize = bytes == 0 ? 1 : bytes; }

}  // namespace testing

}  // namespace morvil::fileio
