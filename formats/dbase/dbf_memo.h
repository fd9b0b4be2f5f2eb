// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "formats/dbase/dbf_variant.h"
#include "formats/files/fileio.h"

namespace morvil {

// What a memo reference gave.
enum class MemoStatus {
  kText,           // the memo's bytes, as the memo file holds them
  kNone,           // the record has no memo in this field
  kBinary,         // a picture or an OLE object: nothing a person reads
  kBlockOutside,   // the block lies past the end of the memo file
  kLengthOutside,  // the memo's length runs past the end of the memo file
};

// The memo file of one dBase file, read-only: .DBT in its dBase III form
// (text ended by 0x1A) and its dBase IV form (each memo with its length), or
// .FPT of FoxPro (big-endian, block size from its header).
class MemoFile {
 public:
  // The memo file beside `dbf`: the same name with .DBT or .FPT, the case of
  // the name and of the extension aside. Nothing when there is none; throws
  // RuntimeError naming the directory when it cannot be looked through.
  [[nodiscard]] static std::optional<std::filesystem::path> Find(const std::filesystem::path& dbf,
                                                                 DbfDialect dialect,
                                                                 fileio::FileSystem& fileSystem);
  // Throws RuntimeError: a missing file, a directory, a header cut short.
  [[nodiscard]] static MemoFile Open(const std::filesystem::path& path, DbfDialect dialect,
                                     fileio::FileSystem& fileSystem);

  MemoFile(MemoFile&&) noexcept = default;
  MemoFile& operator=(MemoFile&&) noexcept = default;

  // The memo starting at `block`, at most `limit` bytes of it, as `text`:
  // a view of the read window, or of `scratch` when the memo spans windows,
  // valid until the next Read. Block 0 is the header: no memo. Throws
  // RuntimeError on a failed read.
  MemoStatus Read(std::uint32_t block, std::size_t limit, std::string& scratch,
                  std::string_view& text);

  [[nodiscard]] std::uint32_t BlockSize() const noexcept { return blockSize_; }

 private:
  enum class Form { kDbt, kFpt };
  MemoFile(fileio::InputFile file, Form form, std::uint32_t blockSize, std::int64_t size);
  // `n` bytes at `offset` through the read window; nothing past the end.
  [[nodiscard]] const unsigned char* At(std::int64_t offset, std::size_t n);
  MemoStatus ReadDbtText(std::int64_t start, std::size_t limit, std::string& scratch,
                         std::string_view& text);
  std::string_view View(std::int64_t offset, std::size_t n, std::string& scratch);

  fileio::InputFile file_;
  Form form_;
  std::uint32_t blockSize_;
  std::int64_t size_;
  // Memos mostly come in the order of the records: one read serves many.
  std::vector<unsigned char> window_;
  std::int64_t windowStart_ = -1;
  std::size_t windowSize_ = 0;
};

}  // namespace morvil
