// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#include "tests/support/temp_dir.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "tests/support/process_dir.h"

namespace morvil::testing {

// Gives each test a directory of its own and small helpers to read, write and damage files in it.
// The constructor makes the directory and the destructor removes it with its contents. The helpers
// handle whole files and throw when a file cannot be opened.
TempDir::TempDir()
    : path_(MakeProcessDirectory(std::filesystem::temp_directory_path(), "morvil-test")) {}

TempDir::~TempDir() { RemoveDirectoryTree(path_); }

std::vector<std::string> TempDir::Entries() const {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(path_)) {
    names.push_back(entry.path().filename().string());
  }
  // directory_iterator gives no set order, so sorting lets tests compare against a fixed list.
  std::sort(names.begin(), names.end());
  return names;
}

Bytes ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path.string());
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const std::filesystem::path& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

void WriteText(const std::filesystem::path& path, const std::string& text) {
  WriteBytes(path, Bytes(text.begin(), text.end()));
}

void IncrementByte(const std::filesystem::path& path, std::size_t offset, int delta) {
  Bytes bytes = ReadBytes(path);
  // Wraps within one byte: 0xFF plus 1 is stored as 0. An offset past the end throws before
  // anything is written.
  bytes.at(offset) = static_cast<unsigned char>(bytes.at(offset) + delta);
  WriteBytes(path, bytes);
}

void ShrinkSize(const std::filesystem::path& path, std::size_t size) {
  // A size above the present one would lengthen the file with zeros.
  std::filesystem::resize_file(path, size);
}

}  // namespace morvil::testing
