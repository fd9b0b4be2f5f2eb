// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#include "formats/phonebook/phonebook.h"

#include <algorithm>
#include <climits>
#include <utility>

#include "formats/files/byte_order.h"
#include "formats/files/runtime_error.h"
#include "formats/phonebook/open_phonebook.h"
#include "formats/phonebook/phonebook_codec.h"

namespace morvil {

PhonebookFile::PhonebookFile(OemCodePage page, fileio::FileSystem& fileSystem)
    : page_(CodePage::Oem(page)), fileSystem_(&fileSystem) {}

std::int32_t PhonebookFile::DataOffset() const noexcept {
  return byte_order::GetI32(header_.data() + kHeaderDataOffsetOffset);
}

std::uint16_t PhonebookFile::RecordSize() const noexcept {
  return byte_order::GetU16(header_.data() + kHeaderRecordSizeOffset);
}

// Puts the object back to a state with no file open. loaded_ is aimed at the zeroed record_, so
// decoding before any load sees empty fields and not an old window.
void PhonebookFile::InitState(const std::filesystem::path& name) {
  input_.reset();
  output_.reset();
  name_ = name;
  outputNames_.reset();
  count_ = 0;
  header_.fill(0);
  record_.fill(0);
  loaded_ = record_.data();
}

// Take moves the file away only when the version matches, so on a mismatch it is still ours to
// close.
bool PhonebookFile::OpenVersion(char version) {
  fileio::InputFile file = fileio::InputFile::Open(name_, *fileSystem_);
  std::array<unsigned char, kPhonebookHeaderSize> header{};
  file.ReadExactAt(0, header.data(), header.size());
  if (Take(file, header, version)) return true;
  file.Close();
  return false;
}

// On false, `file` is left with the caller, which is how OpenPhonebook offers one open file to
// both versions in turn. header_ and count_ are replaced even then, but input_ stays empty, so
// LoadRecord refuses to read.
bool PhonebookFile::Take(fileio::InputFile& file,
                         const std::array<unsigned char, kPhonebookHeaderSize>& header,
                         char version) {
  input_.reset();
  output_.reset();
  header_ = header;
  count_ = byte_order::GetU16(header_.data() + kHeaderCountOffset);
  if (PhonebookVersionOf(header) != version) return false;
  input_.emplace(std::move(file));
  window_.resize(fileio::kFileBufferSize);
  // An empty window forces the first LoadRecord to read: the version test has refused a record
  // size of 0, so every record ends past byte 0.
  windowStart_ = 0;
  windowSize_ = 0;
  return true;
}

// Makes record n, counted from 0, the one loaded_ points to. The records are served from a window
// of the file, so that reading them in order costs one read for many. loaded_ may point into that
// window and holds only until the next call.
void PhonebookFile::LoadRecord(std::uint16_t n) {
  if (!input_) throw RuntimeError(kFileNotOpen);
  // A negative data offset points before the file: no arithmetic of the
  // format gives it, so it is refused as the overflow it stands for.
  const std::int64_t dataOffset = DataOffset();
  // Worked out in 64 bits, so the product cannot wrap before it is compared with INT32_MAX. With a
  // data offset of 1000 and records of 200 bytes, record 3 starts at 1600.
  const std::int64_t position = dataOffset + std::int64_t{n} * RecordSize();
  if (dataOffset < 0 || position > INT32_MAX) ThrowOverflowError();
  // Older writers used shorter records: read what the record holds and no
  // more, so that the next record's bytes never leak into this one.
  const std::size_t size = std::min<std::size_t>(RecordSize(), record_.size());
  const std::int64_t end = position + static_cast<std::int64_t>(size);
  // The whole record must lie in the window. If the window holds bytes 1000 to 5095, a record of
  // 200 bytes at 5000 would end at 5200, so the window is read again from 5000. A step back to an
  // earlier record reloads it too.
  if (position < windowStart_ || end > windowStart_ + static_cast<std::int64_t>(windowSize_)) {
    windowStart_ = position;
    windowSize_ = input_->ReadAt(position, window_.data(), window_.size());
    // Near the end of the file a short window is normal; only one too short for this very record
    // means the file was cut.
    if (windowSize_ < size) throw input_->Truncated();
  }
  const unsigned char* from = window_.data() + (position - windowStart_);
  if (size == record_.size()) {
    // A whole record is read where it lies.
    loaded_ = from;
    return;
  }
  // The rest is zeroed because record_ still holds the record before, and a field beyond the short
  // record must read as empty.
  std::copy(from, from + size, record_.begin());
  std::fill(record_.begin() + static_cast<std::ptrdiff_t>(size), record_.end(), 0);
  loaded_ = record_.data();
}

void PhonebookFile::DecodeField(RecordField field, std::size_t maxLength, AnsiString& out) const {
  DecodeFieldOf(loaded_, field, maxLength, out);
}

// Works on any record image, so loaded records and record_ share it. Conversion stops at a NUL or
// at the smallest of the field's width, maxLength and the local buffer: a field 30 bytes wide with
// a maxLength of 100 gives at most 30 characters.
void PhonebookFile::DecodeFieldOf(const unsigned char* image, RecordField field,
                                  std::size_t maxLength, AnsiString& out) const {
  std::array<unsigned char, kPhonebookNotesMax + 1> text;
  const std::size_t length =
      page_.OemToAnsiUpToNul(image + field.offset, text.data(),
                             std::min({std::size_t{field.width}, maxLength, text.size()}));
  // Reserving the longest text up front keeps a reused value set from
  // reallocating on a later, longer record.
  out.reserve(maxLength);
  out.assign(reinterpret_cast<const char*>(text.data()), length);
}

void PhonebookFile::Close() {
  // The count is known only once the records are written, so it is patched into the header just
  // before Commit puts the file in place.
  if (output_) {
    byte_order::PutU16(header_.data() + kHeaderCountOffset, count_);
    output_->WriteAt(kHeaderCountOffset, header_.data() + kHeaderCountOffset, 2);
    output_->Commit();
    output_.reset();
    // Only now that the new main file is in place may the old index files go:
    // a failure before this point leaves the previous set whole.
    if (outputNames_) {
      for (const std::filesystem::path& side : outputNames_->sideFiles()) {
        fileio::RemoveQuietly(side, *fileSystem_);
      }
    }
  }
  if (input_) {
    // input_ is emptied before the close, so the object no longer holds the file even if closing
    // throws.
    fileio::InputFile file = std::move(*input_);
    input_.reset();
    file.Close();
  }
}

// ------------------------------------------------------------- version 3

void Phonebook3File::Init(const std::filesystem::path& name) { InitState(name); }

bool Phonebook3File::Open() { return OpenVersion(kPhonebookVersion3); }

void Phonebook3File::ReadRecord(std::uint16_t n, Phonebook3Values& values) {
  LoadRecord(n);
  // Values and field table share one index: values[i] comes from kPhonebook3Fields[i], so their
  // orders must agree.
  for (std::size_t i = 0; i < values.size(); ++i) {
    DecodeField(kPhonebook3Fields[i], kPhonebookTextMax, values[i]);
  }
}

void Phonebook3File::ReadRecordBytes(std::uint16_t n, Phonebook3Bytes& fields) {
  LoadRecord(n);
  for (std::size_t i = 0; i < fields.size(); ++i) {
    fields[i] = FieldBytes(kPhonebook3Fields[i], kPhonebookTextMax);
  }
}

// ------------------------------------------------------------- version 5

bool Phonebook5File::Init(const std::filesystem::path& name) {
  // An empty name is refused before InitState, leaving the present state untouched.
  if (name.empty()) return false;
  InitState(name);
  return true;
}

bool Phonebook5File::Init(const OutputNames& names) {
  if (!Init(names.base())) return false;
  // Set after Init, since InitState clears the output names.
  outputNames_ = names;
  return true;
}

bool Phonebook5File::Open() { return OpenVersion(kPhonebookVersion5); }

void Phonebook5File::ReadRecord(std::uint16_t n, Phonebook5Values& values) {
  LoadRecord(n);
  for (std::size_t i = 0; i < values.size(); ++i) {
    const std::size_t maxLength = i == kV5Notes ? kPhonebookNotesMax : kPhonebookTextMax;
    DecodeField(kPhonebook5Fields[i], maxLength, values[i]);
  }
  // When this field is filled, it replaces the postal value decoded in the loop. Records too short
  // to reach it were padded with zeros by LoadRecord, so they keep the value from the table.
  if (Loaded()[kV5PostalFull.offset] != 0) {
    DecodeField(kV5PostalFull, kPhonebookTextMax, values[kV5Postal]);
  }
}

void Phonebook5File::ReadRecordBytes(std::uint16_t n, Phonebook5Bytes& fields) {
  LoadRecord(n);
  for (std::size_t i = 0; i < fields.size(); ++i) {
    fields[i] =
        FieldBytes(kPhonebook5Fields[i], i == kV5Notes ? kPhonebookNotesMax : kPhonebookTextMax);
  }
  if (Loaded()[kV5PostalFull.offset] != 0)
    fields[kV5Postal] = FieldBytes(kV5PostalFull, kPhonebookTextMax);
}

// Decodes record_ itself and not the loaded record, which may lie in the window. The rules for
// notes length and postal value are those of ReadRecord, and a change to one belongs in the other.
void Phonebook5File::ReadFilled(Phonebook5Values& values) const {
  for (std::size_t i = 0; i < values.size(); ++i) {
    const std::size_t maxLength = i == kV5Notes ? kPhonebookNotesMax : kPhonebookTextMax;
    DecodeFieldOf(record_.data(), kPhonebook5Fields[i], maxLength, values[i]);
  }
  if (record_[kV5PostalFull.offset] != 0) {
    DecodeFieldOf(record_.data(), kV5PostalFull, kPhonebookTextMax, values[kV5Postal]);
  }
}

}  // namespace morvil
