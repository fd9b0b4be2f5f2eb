// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#include "formats/phonebook/open_phonebook.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "formats/files/byte_order.h"
#include "formats/files/fileio.h"
#include "formats/files/runtime_error.h"
#include "formats/phonebook/phonebook_layout.h"

namespace morvil {

char PhonebookVersionOf(const std::array<unsigned char, kPhonebookHeaderSize>& header) noexcept {
  const char version = static_cast<char>(header[kHeaderVersionOffset]);
  if (version != kPhonebookVersion3 && version != kPhonebookVersion5) return 0;
  // A record size of 0 would make every record the same zero bytes: a header
  // that says so belongs to no phonebook, whatever its version byte.
  if (byte_order::GetU16(header.data() + kHeaderRecordSizeOffset) == 0) return 0;
  return version;
}

namespace {

// A file cut short (a copy that stopped, a full floppy) is refused before a
// record is read: the preview and `info` would otherwise show a count that
// the transfer then fails to reach, and a transfer would ask its question
// for an output it cannot write. The last record is needed as it is read:
// at the header's record size, at most a record image.
void RefuseCutShort(const fileio::InputFile& file,
                    const std::array<unsigned char, kPhonebookHeaderSize>& header) {
  const std::uint16_t count = byte_order::GetU16(header.data() + kHeaderCountOffset);
  const std::int32_t dataOffset = byte_order::GetI32(header.data() + kHeaderDataOffsetOffset);
  // A negative data offset is the record read's own refusal.
  if (count == 0 || dataOffset < 0) return;
  const std::int64_t recordSize = byte_order::GetU16(header.data() + kHeaderRecordSizeOffset);
  const std::int64_t lastRecordEnd =
      std::int64_t{dataOffset} + std::int64_t{count - 1} * recordSize +
      std::min<std::int64_t>(recordSize, std::int64_t{kPhonebookRecordSize});
  if (file.Size() < lastRecordEnd) throw file.Truncated();
}

}  // namespace

OpenedPhonebook OpenPhonebook(const std::filesystem::path& source, OemCodePage page,
                              fileio::FileSystem& fileSystem) {
  if (source.empty()) throw RuntimeError(kFileNotFound);
  fileio::InputFile file = fileio::InputFile::Open(source, fileSystem);
  std::array<unsigned char, kPhonebookHeaderSize> header{};
  file.ReadExactAt(0, header.data(), header.size());
  if (PhonebookVersionOf(header) != 0) RefuseCutShort(file, header);
  OpenedPhonebook opened;
  auto v3 = std::make_unique<Phonebook3File>(page, fileSystem);
  v3->Init(source);
  if (v3->Take(file, header, kPhonebookVersion3)) {
    opened.v3 = std::move(v3);
    return opened;
  }
  auto v5 = std::make_unique<Phonebook5File>(page, fileSystem);
  (void)v5->Init(source);
  if (v5->Take(file, header, kPhonebookVersion5)) {
    opened.v5 = std::move(v5);
    return opened;
  }
  file.Close();
  return opened;
}

}  // namespace morvil
