// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "formats/files/file_system.h"

namespace morvil::fileio {

// An output that goes out as it is made, to a stream that cannot be put in
// place whole (standard output, often a pipe): no temporary file, no rename.
// What left before a failure stays with whoever read it; the caller says so.
// Move-only; the destructor hands on what is buffered, quietly.
class StreamOutput {
 public:
  // Standard output, named in messages as `shownName`.
  [[nodiscard]] static StreamOutput StandardOutput(std::string shownName, FileSystem& fileSystem);

  StreamOutput(StreamOutput&& other) noexcept;
  StreamOutput& operator=(StreamOutput&&) = delete;
  StreamOutput(const StreamOutput&) = delete;
  StreamOutput& operator=(const StreamOutput&) = delete;
  ~StreamOutput();

  // Buffered; a full buffer is written. Throws RuntimeError naming the stream.
  void Append(const void* data, std::size_t size);
  // Writes what is buffered. Throws RuntimeError naming the stream.
  void Finish();

 private:
  StreamOutput(int fd, std::string shownName, FileSystem& fileSystem);
  void WriteAll(const unsigned char* data, std::size_t size);

  FileSystem* fileSystem_;
  int fd_;
  std::string shownName_;
  std::vector<unsigned char> buffer_;
  std::size_t bufferCapacity_;
};

}  // namespace morvil::fileio
