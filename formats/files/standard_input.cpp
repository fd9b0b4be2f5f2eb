// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#include "formats/files/standard_input.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>
#include <utility>
#include <vector>

#include "formats/files/output_names.h"
#include "formats/files/pending_outputs.h"
#include "formats/files/runtime_error.h"

namespace morvil::fileio {

namespace {

// Fewer bytes than asked only at the end of input.
std::size_t ReadInput(unsigned char* data, std::size_t size, const std::string& shownName) {
  // A pipe may hand over less than was asked for, so one read proves nothing about the end. Asked
  // for 10 bytes and given 4 then 6, the loop returns 10; given 4 then 0, it returns 4.
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = ::read(STDIN_FILENO, data + done, size - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      ThrowFromErrno(errno, shownName);
    }
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  return done;
}

// The error_code overload keeps a bad temporary directory setting from throwing; /tmp then stands
// in.
std::filesystem::path TemporaryDirectory() {
  std::error_code ec;
  std::filesystem::path dir = std::filesystem::temp_directory_path(ec);
  return ec ? std::filesystem::path("/tmp") : dir;
}

}  // namespace

// The name is registered from path_, which is declared before pendingSlot_ and so is already set.
// A slot of -1 only means that a signal handler won't know the file; the destructor still unlinks
// it.
StandardInputCopy::StandardInputCopy(std::filesystem::path path, FileSystem& fileSystem) noexcept
    : fileSystem_(&fileSystem),
      path_(std::move(path)),
      pendingSlot_(RegisterPendingOutput(path_.c_str())) {}

StandardInputCopy::StandardInputCopy(StandardInputCopy&& other) noexcept
    : fileSystem_(other.fileSystem_),
      path_(std::move(other.path_)),
      pendingSlot_(std::exchange(other.pendingSlot_, -1)) {
  // A moved-from path has no guaranteed value, and an empty one is what tells the destructor to
  // unlink nothing.
  other.path_.clear();
}

StandardInputCopy::~StandardInputCopy() {
  // Unlinked before the slot is given up, so that an interruption between the two still finds the
  // file registered.
  if (!path_.empty()) fileSystem_->Unlink(path_.c_str());
  ForgetPendingOutput(std::exchange(pendingSlot_, -1));
}

StandardInputCopy StandardInputCopy::Take(const ExtensionOf& extensionOf,
                                          const std::string& shownName, FileSystem& fileSystem) {
  // Standard input cannot be rewound: the bytes shown to extensionOf stay in the buffer and become
  // the first block written.
  std::vector<unsigned char> buffer(kFileBufferSize);
  std::size_t filled = ReadInput(buffer.data(), buffer.size(), shownName);
  const std::string extension =
      extensionOf(std::string_view(reinterpret_cast<const char*>(buffer.data()), filled));
  // mkostemps keeps the extension after the unique part.
  std::string pattern = (TemporaryDirectory() / ".morvil-entree-XXXXXX").string() + extension;
  int fd;
  do {
    fd = ::mkostemps(pattern.data(), static_cast<int>(extension.size()), O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) ThrowFromErrno(errno, DisplayPath(TemporaryDirectory()));
  // Owned from here: any failure below removes it.
  StandardInputCopy copy(std::filesystem::path(pattern), fileSystem);
  const std::string shownCopy = DisplayPath(copy.path());
  off_t offset = 0;
  try {
    // Empty input skips the loop and leaves an empty file.
    while (filled > 0) {
      std::size_t written = 0;
      while (written < filled) {
        const ssize_t n = fileSystem.WriteAt(fd, buffer.data() + written, filled - written,
                                             offset + static_cast<off_t>(written));
        if (n < 0) {
          if (errno == EINTR) continue;
          ThrowFromErrno(errno, shownCopy);
        }
        // Nothing written and no error would loop for ever, so it counts as a full disk.
        if (n == 0) ThrowFromErrno(ENOSPC, shownCopy);
        written += static_cast<std::size_t>(n);
      }
      offset += static_cast<off_t>(filled);
      filled = ReadInput(buffer.data(), buffer.size(), shownName);
    }
  } catch (...) {
    ::close(fd);
    throw;
  }
  // On Linux an interrupted close has already released the descriptor, so EINTR is no failure and
  // close is not repeated.
  if (::close(fd) != 0 && errno != EINTR) ThrowFromErrno(errno, shownCopy);
  return copy;
}

}  // namespace morvil::fileio
