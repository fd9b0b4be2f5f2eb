// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#include "formats/files/stream_output.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <utility>

#include "formats/files/runtime_error.h"

namespace morvil::fileio {

StreamOutput StreamOutput::StandardOutput(std::string shownName, FileSystem& fileSystem) {
  return StreamOutput(STDOUT_FILENO, std::move(shownName), fileSystem);
}

StreamOutput::StreamOutput(int fd, std::string shownName, FileSystem& fileSystem)
    : fileSystem_(&fileSystem),
      fd_(fd),
      shownName_(std::move(shownName)),
      bufferCapacity_(std::max<std::size_t>(1, fileSystem.WriteBufferSize())) {
  buffer_.reserve(bufferCapacity_);
}

StreamOutput::StreamOutput(StreamOutput&& other) noexcept
    : fileSystem_(other.fileSystem_),
      fd_(std::exchange(other.fd_, -1)),
      shownName_(std::move(other.shownName_)),
      buffer_(std::move(other.buffer_)),
      bufferCapacity_(other.bufferCapacity_) {}

StreamOutput::~StreamOutput() {
  // The records before a failure were made whole: the reader gets them, as
  // it got those of the buffers before.
  if (fd_ < 0 || buffer_.empty()) return;
  try {
    WriteAll(buffer_.data(), buffer_.size());
  } catch (...) {
    // Already failing, or about to be told by the caller's own error.
  }
}

void StreamOutput::WriteAll(const unsigned char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = fileSystem_->Write(fd_, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      ThrowFromErrno(errno, shownName_);
    }
    if (n == 0) ThrowFromErrno(ENOSPC, shownName_);
    data += n;
    size -= static_cast<std::size_t>(n);
  }
}

void StreamOutput::Append(const void* data, std::size_t size) {
  const auto* bytes = static_cast<const unsigned char*>(data);
  if (buffer_.size() + size > bufferCapacity_) Finish();
  if (size >= bufferCapacity_) {
    WriteAll(bytes, size);
  } else {
    buffer_.insert(buffer_.end(), bytes, bytes + size);
  }
}

void StreamOutput::Finish() {
  if (buffer_.empty()) return;
  try {
    WriteAll(buffer_.data(), buffer_.size());
  } catch (...) {
    // Not tried again by the destructor.
    buffer_.clear();
    throw;
  }
  buffer_.clear();
}

}  // namespace morvil::fileio
