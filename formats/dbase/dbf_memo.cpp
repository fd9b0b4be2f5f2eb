// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#include "formats/dbase/dbf_memo.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <system_error>
#include <utility>

#include "formats/dbase/dbf_layout.h"
#include "formats/files/byte_order.h"
#include "formats/files/names_in_any_case.h"
#include "formats/files/output_names.h"
#include "formats/files/runtime_error.h"
#include "formats/text/ascii_case.h"
#include "language/translate.h"

namespace morvil {

namespace {

bool SameIgnoringCase(const std::string& a, const std::string& b) {
  return SameIgnoringAsciiCase(a, b);
}

}  // namespace

// The slots of `found` keep the two extensions apart while the directory is gone through: slot 0
// for the one PrefersFpt puts first, slot 1 for the other. The choice between them waits until
// every entry has been seen, so the order of the entries does not decide it.
std::optional<std::filesystem::path> MemoFile::Find(const std::filesystem::path& dbf,
                                                    DbfDialect dialect,
                                                    fileio::FileSystem& fileSystem) {
  const std::string stem = dbf.stem().string();
  // A bare file name has an empty parent path; "." makes the search run in the current directory.
  const std::filesystem::path dir = dbf.parent_path().empty() ? "." : dbf.parent_path();
  const std::string first{PrefersFpt(dialect) ? kFptExtension : kDbtExtension};
  const std::string second{PrefersFpt(dialect) ? kDbtExtension : kFptExtension};
  std::optional<std::filesystem::path> found[2];
  // A directory that cannot be looked through is told: taking it for one
  // without a memo file would empty every memo of the transfer.
  for (const std::string& entry : fileio::NamesInAnyCase(dir, stem, {first, second}, fileSystem)) {
    const std::filesystem::path name = entry;
    const std::string ext = name.extension().string();
    for (int i = 0; i < 2; ++i) {
      if (!SameIgnoringCase(ext, i == 0 ? first : second)) continue;
      // Exact spelling of the name wins over another case of it.
      if (!found[i] || name.stem().string() == stem) found[i] = dir / name;
    }
  }
  // The extension weighs more than the spelling: when .FPT is preferred, "carnet.fpt" wins over
  // "CARNET.DBT" even for "CARNET.DBF".
  if (found[0]) return found[0];
  return found[1];
}

// The extension alone picks the form; the dialect only decides whether the block size stated in a
// .DBT counts. The size taken here bounds every later access.
MemoFile MemoFile::Open(const std::filesystem::path& path, DbfDialect dialect,
                        fileio::FileSystem& fileSystem) {
  fileio::InputFile file = fileio::InputFile::Open(path, fileSystem);
  const std::int64_t size = file.Size();
  // Sized for whichever block size field ends later, here 20 + 2 = 22 bytes, so that one read
  // serves both forms.
  unsigned char header[kFptBlockSizeOffset + 2 > kDbt4BlockSizeOffset + 2
                           ? kFptBlockSizeOffset + 2
                           : kDbt4BlockSizeOffset + 2] = {};
  file.ReadExactAt(0, header, sizeof header);
  const std::string ext = path.extension().string();
  if (SameIgnoringCase(ext, std::string(kFptExtension))) {
    // FoxPro counts single bytes when told a block size of 0.
    const std::uint32_t blockSize =
        std::max<std::uint32_t>(1, byte_order::GetU16BigEndian(&header[kFptBlockSizeOffset]));
    return MemoFile(std::move(file), Form::kFpt, blockSize, size);
  }
  // dBase III always uses 512-byte blocks and leaves the field at 0; dBase IV
  // records its block size there.
  const std::uint32_t stated = byte_order::GetU16(&header[kDbt4BlockSizeOffset]);
  const bool level3 = dialect == DbfDialect::kDbase3 || dialect == DbfDialect::kFoxBase;
  // A stated 1024 gives 1024 for dBase IV but 512 for dBase III, where the field is ignored; a
  // stated 0 gives 512 for both.
  const std::uint32_t blockSize = !level3 && stated != 0 ? stated : kDbtBlockSize;
  // dBase IV and level 7 write blocks of 64 bytes or more; a smaller block
  // would put the first memos inside the header, and its bytes would read as
  // memo text.
  if (blockSize < kDbt4MinBlockSize) {
    throw RuntimeError(kRefused,
                       Fill(Tr("taille de bloc %1 incorrecte"), {std::to_string(blockSize)}));
  }
  return MemoFile(std::move(file), Form::kDbt, blockSize, size);
}

MemoFile::MemoFile(fileio::InputFile file, Form form, std::uint32_t blockSize, std::int64_t size)
    : file_(std::move(file)), form_(form), blockSize_(blockSize), size_(size) {}

// The pointer lasts only until a later call moves the window, which overwrites or reallocates the
// buffer. Null means that the n bytes do not all lie within size_; a failed read throws instead.
const unsigned char* MemoFile::At(std::int64_t offset, std::size_t n) {
  if (offset < 0 || offset + static_cast<std::int64_t>(n) > size_) return nullptr;
  const auto inWindow = [&] {
    return windowStart_ >= 0 && offset >= windowStart_ &&
           offset + static_cast<std::int64_t>(n) <=
               windowStart_ + static_cast<std::int64_t>(windowSize_);
  };
  if (!inWindow()) {
    // The window starts at the offset asked for and reads ahead from there, so memos that follow
    // in the file need no new read. A request larger than the usual buffer enlarges it.
    window_.resize(std::max(fileio::kFileBufferSize, n));
    // Marked empty before the read: if ReadAt throws, the old offsets must not go on describing a
    // buffer that may have been overwritten.
    windowStart_ = -1;
    windowSize_ = file_.ReadAt(offset, window_.data(), window_.size());
    windowStart_ = offset;
    if (!inWindow()) throw file_.Truncated();  // the file shrank under us
  }
  return window_.data() + (offset - windowStart_);
}

// Callers have already checked the range against size_, so At does not return null here. A longer
// memo is read straight into `scratch`, which spares the window from growing to its size.
std::string_view MemoFile::View(std::int64_t offset, std::size_t n, std::string& scratch) {
  if (n <= fileio::kFileBufferSize) return {reinterpret_cast<const char*>(At(offset, n)), n};
  scratch.resize(n);
  if (file_.ReadAt(offset, scratch.data(), n) != n) throw file_.Truncated();
  return scratch;
}

// Read has checked that `start` lies before the end of the file, so the first piece fits and At
// returns a pointer. Text that ends within that piece is given as a view without a copy; longer
// text is gathered in `scratch`.
MemoStatus MemoFile::ReadDbtText(std::int64_t start, std::size_t limit, std::string& scratch,
                                 std::string_view& text) {
  // The text runs to its end mark; without one, to the end of the file. Most
  // memos end in the window that holds their start.
  const auto inWindow = static_cast<std::size_t>(
      std::min<std::int64_t>({size_ - start, static_cast<std::int64_t>(fileio::kFileBufferSize),
                              static_cast<std::int64_t>(limit)}));
  const unsigned char* p = At(start, inWindow);
  const auto* end = static_cast<const unsigned char*>(std::memchr(p, kDbtEndOfText, inWindow));
  // Besides the end mark, reaching the limit or the end of the file also completes the text.
  if (end != nullptr || inWindow == limit || start + static_cast<std::int64_t>(inWindow) == size_) {
    text = {reinterpret_cast<const char*>(p), end ? static_cast<std::size_t>(end - p) : inWindow};
    return MemoStatus::kText;
  }
  // Copied before the next At, which may move the window and leave `p` pointing at other bytes.
  scratch.assign(reinterpret_cast<const char*>(p), inWindow);
  std::int64_t at = start + static_cast<std::int64_t>(inWindow);
  while (scratch.size() < limit && at < size_) {
    // The last piece is cut to what the limit still allows: with 100 bytes left, 100 are looked at
    // rather than 512, so `scratch` never exceeds the limit.
    const auto n = static_cast<std::size_t>(
        std::min<std::int64_t>({size_ - at, static_cast<std::int64_t>(kDbtBlockSize),
                                static_cast<std::int64_t>(limit - scratch.size())}));
    const unsigned char* q = At(at, n);
    const auto* stop = static_cast<const unsigned char*>(std::memchr(q, kDbtEndOfText, n));
    scratch.append(reinterpret_cast<const char*>(q), stop ? static_cast<std::size_t>(stop - q) : n);
    if (stop) break;
    at += static_cast<std::int64_t>(n);
  }
  text = scratch;
  return MemoStatus::kText;
}

MemoStatus MemoFile::Read(std::uint32_t block, std::size_t limit, std::string& scratch,
                          std::string_view& text) {
  text = {};
  if (block == 0) return MemoStatus::kNone;
  // Widened before multiplying: block 8388608 of 512 bytes starts at 4294967296, which would wrap
  // to 0 in 32 bits.
  const std::int64_t start = std::int64_t{block} * blockSize_;
  if (form_ == Form::kFpt) {
    // Small blocks can lie inside the header: with 64-byte blocks, 1 to 7 do, and block 8 at byte
    // 512 is the first that can hold a memo.
    if (start < static_cast<std::int64_t>(kFptHeaderSize)) return MemoStatus::kBlockOutside;
    const unsigned char* head = At(start, kFptMemoHeaderSize);
    if (head == nullptr) return MemoStatus::kBlockOutside;
    const std::uint32_t type = byte_order::GetU32BigEndian(head);
    const std::uint32_t length = byte_order::GetU32BigEndian(head + 4);
    const std::int64_t textStart = start + static_cast<std::int64_t>(kFptMemoHeaderSize);
    // The whole stated length must fit, even if `limit` would cut it. This comes before the type,
    // so a picture running past the end gives kLengthOutside, not kBinary.
    if (textStart + length > size_) return MemoStatus::kLengthOutside;
    if (type != kFptMemoText) return MemoStatus::kBinary;
    text = View(textStart, std::min<std::size_t>(length, limit), scratch);
    return MemoStatus::kText;
  }
  if (start >= size_) return MemoStatus::kBlockOutside;
  const unsigned char* head = At(start, kDbt4MemoHeaderSize);
  // The mark at the block tells the dBase IV form, whatever the dialect. With fewer than 8 bytes
  // left `head` is null, and the rest can still be a short text without a length.
  if (head != nullptr && std::memcmp(head, kDbt4MemoMark, sizeof kDbt4MemoMark) == 0) {
    const std::uint32_t length = byte_order::GetU32(head + kDbt4MemoLengthOffset);
    // The length counts its own 8 bytes: 28 means 20 bytes of text and 8 an empty memo. Anything
    // below 8 would wrap around in the unsigned subtraction that follows.
    if (length < kDbt4MemoHeaderSize || start + std::int64_t{length} > size_) {
      return MemoStatus::kLengthOutside;
    }
    text = View(start + static_cast<std::int64_t>(kDbt4MemoHeaderSize),
                std::min<std::size_t>(length - kDbt4MemoHeaderSize, limit), scratch);
    return MemoStatus::kText;
  }
  return ReadDbtText(start, limit, scratch, text);
}

}  // namespace morvil
