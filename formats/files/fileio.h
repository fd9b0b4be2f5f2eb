// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "formats/files/file_system.h"
#include "formats/files/runtime_error.h"

namespace morvil::fileio {

// A source file, opened read-only: reading a file never writes it, whatever
// the format objects do on top of it. Move-only; the destructor closes quietly.
class InputFile {
 public:
  // Throws RuntimeError ("Fichier non trouvé", "Accès au fichier refusé", ...)
  // naming the file. Only a regular file is a source: a FIFO or a device is
  // "n'est pas un fichier ordinaire", found without waiting for a writer.
  [[nodiscard]] static InputFile Open(const std::filesystem::path& path, FileSystem& fileSystem);

  InputFile(InputFile&& other) noexcept;
  InputFile& operator=(InputFile&& other) noexcept;
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;
  ~InputFile();

  // Reads exactly `size` bytes at `offset`; fewer bytes before the end of the
  // file is "Lecture au delà de la fin de fichier" (code 100).
  void ReadExactAt(std::int64_t offset, void* buffer, std::size_t size) const;
  // The file ends before what its own contents announce: "Lecture au delà de
  // la fin de fichier", naming it, for the formats to throw.
  [[nodiscard]] RuntimeError Truncated() const;
  // Reads up to `size` bytes at `offset` and returns how many there were.
  [[nodiscard]] std::size_t ReadAt(std::int64_t offset, void* buffer, std::size_t size) const;
  [[nodiscard]] std::int64_t Size() const;
  [[nodiscard]] bool IsOpen() const noexcept { return fd_ >= 0; }
  // Checked close; after it the object holds no file.
  void Close();

 private:
  InputFile(int fd, std::string shownName, FileSystem& fileSystem) noexcept
      : fileSystem_(&fileSystem), fd_(fd), shownName_(std::move(shownName)) {}
  FileSystem* fileSystem_;
  int fd_ = -1;
  std::string shownName_;  // the file as error messages name it
};

// An output written whole or not at all: the bytes go to a temporary file in
// the target's directory (same file system), and Commit() flushes it and
// renames it over the target. Until then the target, if any, is untouched; an
// object destroyed without Commit() removes its temporary file.
class OutputFile {
 public:
  // Creates the temporary file beside `target`, after removing the leftovers
  // of runs on the same target that were killed (older than this program and
  // held by no process). Throws RuntimeError naming the target.
  [[nodiscard]] static OutputFile Create(const std::filesystem::path& target,
                                         FileSystem& fileSystem);

  OutputFile(OutputFile&& other) noexcept;
  OutputFile& operator=(OutputFile&& other) noexcept;
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  ~OutputFile();

  // Appends at the end of what was written so far (buffered).
  void Append(const void* data, std::size_t size);
  // Overwrites bytes already written (a header's record count, say).
  void WriteAt(std::int64_t offset, const void* data, std::size_t size);
  // Bytes written so far.
  [[nodiscard]] std::int64_t Size() const noexcept { return size_; }
  [[nodiscard]] const std::filesystem::path& target() const noexcept { return target_; }
  [[nodiscard]] bool IsOpen() const noexcept { return fd_ >= 0; }

  // Flushes, syncs, closes and renames over the target. Throws RuntimeError;
  // on failure the temporary file is removed and the target left as it was.
  // A replaced target's permissions pass to the new file, less setuid,
  // setgid and sticky: the new bytes are not the program someone trusted.
  void Commit();
  // Removes the temporary file; never throws.
  void Discard() noexcept;

 private:
  OutputFile(int fd, std::filesystem::path target, std::filesystem::path temp,
             FileSystem& fileSystem);
  void Flush();
  void StartWriteback();
  void WriteAllAt(std::int64_t offset, const unsigned char* data, std::size_t size);
  [[noreturn]] void Fail(int err) const;

  FileSystem* fileSystem_;
  int fd_ = -1;
  int pendingSlot_ = -1;  // where a signal handler finds the temporary file
  std::filesystem::path target_;
  std::filesystem::path temp_;
  std::vector<unsigned char> buffer_;
  std::size_t bufferCapacity_ = kFileBufferSize;
  std::int64_t flushed_ = 0;      // bytes already handed to the file
  std::int64_t writtenBack_ = 0;  // bytes the disk was asked to take already
  std::int64_t size_ = 0;         // bytes written so far, buffered included
};

// What is at a path an output is about to replace.
enum class TargetState { kAbsent, kReplaceable };

// Tells whether `target` exists, before the replacement question is asked. An
// existing target that could not be written is "Accès au fichier refusé"
// (thrown), so the user is never asked about a file that cannot be replaced.
[[nodiscard]] TargetState CheckTarget(const std::filesystem::path& target, FileSystem& fileSystem);

// Removes a file if it is there; failures are passed over (side files).
void RemoveQuietly(const std::filesystem::path& path, FileSystem& fileSystem) noexcept;

// The same file, however it is named (links, ".." and relative names).
[[nodiscard]] bool SameFile(const std::filesystem::path& a, const std::filesystem::path& b,
                            FileSystem& fileSystem);

}  // namespace morvil::fileio
