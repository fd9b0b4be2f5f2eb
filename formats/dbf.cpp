#include "formats/dbf.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <ctime>
#include <string>
#include <utility>

#include "formats/byte_order.h"
#include "formats/runtime_error.h"

namespace morvil {

namespace {

// The run time's "file not open": a record written or read with no file.
constexpr int kFileNotOpen = 103;

// Reading pulls in this many bytes of whole records at a time.
constexpr std::size_t kReadWindowBytes = 64 * 1024;

constexpr std::uint64_t kHighBits = 0x8080808080808080ull;
constexpr std::uint64_t kLowBits = 0x0101010101010101ull;

// The lower half (0x00-0x7F) is the same in both code pages and makes up
// most field text: eight such bytes at a time pass as they are, and only the
// others are looked up, so that the record loops run at the speed of a copy.
bool HasUpperHalf(std::uint64_t w) { return (w & kHighBits) != 0; }
bool HasZero(std::uint64_t w) { return ((w - kLowBits) & ~w & kHighBits) != 0; }

// OEM to ANSI from `src` into `dst`: every byte is copied, those before the
// first byte 0 converted.
template <typename Map>
void ConvertCopyUpToNul(const unsigned char* src, unsigned char* dst, std::size_t n, Map map) {
  std::size_t i = 0;
  while (i < n) {
    if (i + 8 <= n) {
      std::uint64_t w;
      std::memcpy(&w, src + i, sizeof w);
      if (!HasUpperHalf(w) && !HasZero(w)) {
        std::memcpy(dst + i, &w, sizeof w);
        i += 8;
        continue;
      }
    }
    const std::size_t stop = std::min(n, i + 8);
    for (; i < stop; ++i) {
      if (src[i] == 0) {
        std::memcpy(dst + i, src + i, n - i);
        return;
      }
      dst[i] = src[i] >= 0x80 ? map(src[i]) : src[i];
    }
  }
}

// ANSI to OEM from `src` into `dst`, every byte.
template <typename Map>
void ConvertCopy(const unsigned char* src, unsigned char* dst, std::size_t n, Map map) {
  std::size_t i = 0;
  while (i < n) {
    if (i + 8 <= n) {
      std::uint64_t w;
      std::memcpy(&w, src + i, sizeof w);
      if (!HasUpperHalf(w)) {
        std::memcpy(dst + i, &w, sizeof w);
        i += 8;
        continue;
      }
    }
    const std::size_t stop = std::min(n, i + 8);
    for (; i < stop; ++i) dst[i] = src[i] >= 0x80 ? map(src[i]) : src[i];
  }
}

// n bytes of `byte`, in whole words where they fit.
void Fill(unsigned char* p, std::size_t n, unsigned char byte) {
  if (n < 8) {
    for (std::size_t i = 0; i < n; ++i) p[i] = byte;
    return;
  }
  const std::uint64_t w = kLowBits * byte;
  for (std::size_t i = 0; i + 8 <= n; i += 8) std::memcpy(p + i, &w, sizeof w);
  std::memcpy(p + n - 8, &w, sizeof w);
}

// Positions are computed as the platform did, in signed 32 bits: a step that
// leaves that range is the overflow error rather than a read somewhere else.
std::int32_t Checked32(std::int64_t v) {
  if (v < INT32_MIN || v > INT32_MAX) ThrowOverflowError();
  return static_cast<std::int32_t>(v);
}

}  // namespace

DbfFile::DbfFile(OemCodePage page) : page_(CodePage::Oem(page)) { Reset(); }

int DbfFile::CheckedFieldNumber(int fieldNo) {
  if (fieldNo < 0 || fieldNo > kDbfMaxFields) ThrowRangeError();
  return fieldNo;
}

void DbfFile::Reset() noexcept {
  input_.reset();
  output_.reset();  // an unfinished output is discarded, the old file kept
  header_.fill(0);
  for (auto& d : descriptors_) d.fill(0);
  fieldCount_ = 0;
  recordCount_ = 0;
  offsets_.fill(static_cast<int>(kDbfDeletionFlagSize));
  lengths_.fill(0);
  byte_order::PutU16(&header_[kDbfHeaderLengthOffset],
                     static_cast<std::uint16_t>(kDbfMinHeaderLength));
  byte_order::PutU16(&header_[kDbfRecordLengthOffset],
                     static_cast<std::uint16_t>(kDbfDeletionFlagSize));
  record_.assign(kDbfDeletionFlagSize, 0);
  window_.clear();
  windowStart_ = -1;
  windowSize_ = 0;
}

void DbfFile::Init(const std::filesystem::path& path) {
  Reset();
  path_ = path;
  outputNames_.reset();
}

void DbfFile::Init(const OutputNames& names) {
  Init(names.base());
  outputNames_ = names;
}

// ------------------------------------------------------------------ writing

void DbfFile::AddField(AnsiView name, char type, std::uint8_t length) {
  if (fieldCount_ >= kDbfMaxFields) ThrowRangeError();
  const int k = ++fieldCount_;
  const AnsiString upper = AnsiUpper(TrimBlanks(name.substr(0, kDbfMaxNameLength)));

  auto& d = descriptors_[static_cast<std::size_t>(k)];
  d.fill(0);
  std::memcpy(&d[kDbfNameOffset], upper.data(), upper.size());
  d[kDbfTypeOffset] =
      static_cast<unsigned char>(type >= 'a' && type <= 'z' ? type - 'a' + 'A' : type);
  d[kDbfLengthOffset] = length;
  lengths_[static_cast<std::size_t>(k)] = length;
  d[kDbfWorkAreaOffset] = kDbfDescriptorWorkArea;
  d[kDbfOrdinalOffset] = static_cast<unsigned char>(k);

  const int recordLength = offsets_[static_cast<std::size_t>(k)] + length;
  std::fill(offsets_.begin() + k + 1, offsets_.end(), recordLength);
  byte_order::PutU16(
      &header_[kDbfHeaderLengthOffset],
      static_cast<std::uint16_t>(kDbfHeaderSize + kDbfDescriptorSize * fieldCount_ + 1));
  byte_order::PutU16(&header_[kDbfRecordLengthOffset], static_cast<std::uint16_t>(recordLength));
  record_.resize(static_cast<std::size_t>(recordLength), 0);
}

bool DbfFile::Create(TransferUser& user) {
  input_.reset();
  output_.reset();
  if (!outputNames_) outputNames_ = OutputNames::Dbf(path_);
  const std::filesystem::path& target = outputNames_->main();
  if (fileio::CheckTarget(target) == fileio::TargetState::kReplaceable &&
      !user.AskYesNo("ATTENTION", "Le fichier " + outputNames_->display() +
                                      " existe déjà\r\nVoulez-vous l'écraser ?")) {
    return false;
  }

  const std::time_t now = std::time(nullptr);
  std::tm local{};
  ::localtime_r(&now, &local);
  header_[kDbfVersionOffset] = kDbfVersionWritten;
  // Years since 1900, as every reader takes this byte (126 for 2026).
  header_[kDbfYearOffset] = static_cast<unsigned char>(local.tm_year);
  header_[kDbfMonthOffset] = static_cast<unsigned char>(local.tm_mon + 1);
  header_[kDbfDayOffset] = static_cast<unsigned char>(local.tm_mday);
  byte_order::PutI32(&header_[kDbfRecordCountOffset], recordCount_);

  output_ = fileio::OutputFile::Create(target);
  try {
    output_->Append(header_.data(), header_.size());
    for (int k = 1; k <= fieldCount_; ++k) {
      output_->Append(descriptors_[static_cast<std::size_t>(k)].data(), kDbfDescriptorSize);
    }
    output_->Append(&kDbfHeaderTerminator, 1);
  } catch (...) {
    output_.reset();
    throw;
  }
  std::fill(record_.begin(), record_.end(), 0);
  return true;
}

void DbfFile::PutField(int fieldNo, AnsiView value) {
  const auto k = static_cast<std::size_t>(CheckedFieldNumber(fieldNo));
  const std::size_t length = static_cast<std::size_t>(lengths_[k]);
  if (length == 0) return;
  unsigned char* slot = record_.data() + offsets_[k];
  const std::size_t n = std::min({value.size(), kDbfMaxValueLength, length});
  ConvertCopy(reinterpret_cast<const unsigned char*>(value.data()), slot, n,
              [this](unsigned char c) { return page_.AnsiToOemChar(c); });
  Fill(slot + n, length - n, page_.AnsiToOemChar(' '));
}

void DbfFile::WriteRecord() {
  if (!output_) throw RuntimeError(kFileNotOpen);
  if (recordCount_ == INT32_MAX) ThrowOverflowError();
  record_[0] = kDbfRecordLive;
  output_->Append(record_.data(), record_.size());
  ++recordCount_;
  // Fields given no value in the next record stay bytes 0.
  std::fill(record_.begin() + kDbfDeletionFlagSize, record_.end(), 0);
}

void DbfFile::FinishWriting() {
  try {
    // Every byte so far is a record's or the header terminator, so the end
    // byte always goes on, even after a record whose last byte is 0x1A.
    output_->Append(&kDbfEndOfFile, 1);
    unsigned char count[4];
    byte_order::PutI32(count, recordCount_);
    byte_order::PutI32(&header_[kDbfRecordCountOffset], recordCount_);
    output_->WriteAt(kDbfRecordCountOffset, count, sizeof count);
    output_->Commit();
  } catch (...) {
    output_.reset();
    throw;
  }
  output_.reset();
}

// ------------------------------------------------------------------ reading

void DbfFile::Open() {
  Reset();  // keeps path_
  try {
    ReadHeader();
  } catch (...) {
    Reset();  // no half-read header, and the file is closed
    throw;
  }
}

void DbfFile::ReadHeader() {
  input_ = fileio::InputFile::Open(path_);
  input_->ReadExactAt(0, header_.data(), header_.size());
  recordCount_ = byte_order::GetI32(&header_[kDbfRecordCountOffset]);
  const int headerLength = byte_order::GetU16(&header_[kDbfHeaderLengthOffset]);
  if (headerLength < kDbfMinHeaderLength) ThrowOverflowError();
  const int announced = (headerLength - kDbfMinHeaderLength) / static_cast<int>(kDbfDescriptorSize);
  if (announced > kDbfMaxFields) ThrowRangeError();

  // The announced descriptors and the terminator after them, in one read.
  std::array<unsigned char, kDbfDescriptorSize * kDbfMaxFields + 1> area;
  const std::size_t wanted = kDbfDescriptorSize * static_cast<std::size_t>(announced) + 1;
  const std::size_t got = input_->ReadAt(kDbfDescriptorsOffset, area.data(), wanted);
  int count = 0;
  // Some writers (Visual FoxPro and its 263-byte backlink) give a header
  // longer than their fields: the terminator ends the list where it stands.
  while (count < announced) {
    const std::size_t at = kDbfDescriptorSize * static_cast<std::size_t>(count);
    if (got > at && area[at] == kDbfHeaderTerminator) break;
    if (got < at + kDbfDescriptorSize) throw RuntimeError(kReadBeyondEnd);
    std::memcpy(descriptors_[static_cast<std::size_t>(count) + 1].data(), &area[at],
                kDbfDescriptorSize);
    ++count;
  }
  if (count == announced && got < wanted) throw RuntimeError(kReadBeyondEnd);
  fieldCount_ = count;

  // Clipper keeps the length of a character field above 255 in the byte of
  // the decimal places. Read that way only where it makes the fields fill the
  // record exactly and the plain lengths do not, so that a stray byte there
  // changes nothing.
  const int recordLength = RecordLength();
  int plainSum = static_cast<int>(kDbfDeletionFlagSize);
  int wideSum = plainSum;
  for (int k = 1; k <= fieldCount_; ++k) {
    const auto& d = descriptors_[static_cast<std::size_t>(k)];
    plainSum += d[kDbfLengthOffset];
    wideSum += d[kDbfLengthOffset] + (d[kDbfTypeOffset] == 'C' ? d[kDbfDecimalsOffset] << 8 : 0);
  }
  const bool wide = plainSum != recordLength && wideSum == recordLength;
  int offset = static_cast<int>(kDbfDeletionFlagSize);
  for (int k = 1; k <= fieldCount_; ++k) {
    const auto& d = descriptors_[static_cast<std::size_t>(k)];
    int length = d[kDbfLengthOffset];
    if (wide && d[kDbfTypeOffset] == 'C') length += d[kDbfDecimalsOffset] << 8;
    lengths_[static_cast<std::size_t>(k)] = length;
    offsets_[static_cast<std::size_t>(k)] = offset;
    offset += length;
  }
  std::fill(offsets_.begin() + fieldCount_ + 1, offsets_.end(), offset);
  // Fields that run past the record length would read the next record's bytes
  // as this one's: refuse the file rather than garble every record after it.
  if (offset > recordLength) ThrowRangeError();

  const std::size_t perWindow =
      std::max<std::size_t>(1, kReadWindowBytes / static_cast<std::size_t>(recordLength));
  window_.resize(perWindow * static_cast<std::size_t>(recordLength));
}

const unsigned char* DbfFile::FieldBytes(std::int32_t recNo, int fieldNo) {
  if (!input_) throw RuntimeError(kFileNotOpen);
  // The signed arithmetic below would turn a negative number into a read of
  // the header or of another record.
  if (recNo < 0) ThrowRangeError();
  const auto k = static_cast<std::size_t>(fieldNo);
  const auto length = static_cast<std::size_t>(lengths_[k]);
  const std::int32_t recordStart = Checked32(
      HeaderLength() + static_cast<std::int64_t>(Checked32(std::int64_t{recNo} * RecordLength())));
  const std::int32_t position = Checked32(std::int64_t{recordStart} + offsets_[k]);
  const auto inWindow = [&] {
    return windowStart_ >= 0 && position >= windowStart_ &&
           position + static_cast<std::int64_t>(length) <=
               windowStart_ + static_cast<std::int64_t>(windowSize_);
  };
  if (!inWindow()) {
    windowStart_ = -1;
    windowSize_ = input_->ReadAt(recordStart, window_.data(), window_.size());
    windowStart_ = recordStart;
    // A record count larger than the file holds stops at the first field
    // that is not there.
    if (!inWindow()) throw RuntimeError(kReadBeyondEnd);
  }
  return window_.data() + (position - windowStart_);
}

void DbfFile::GetField(std::int32_t recNo, int fieldNo, AnsiString& out) {
  const auto k = static_cast<std::size_t>(CheckedFieldNumber(fieldNo));
  const auto length = static_cast<std::size_t>(lengths_[k]);
  if (length == 0) {
    out.clear();
    return;
  }
  const unsigned char* bytes = FieldBytes(recNo, fieldNo);
  out.resize(length);  // the same length each time a loop reuses `out`
  ConvertCopyUpToNul(bytes, reinterpret_cast<unsigned char*>(out.data()), length,
                     [this](unsigned char c) { return page_.OemToAnsiChar(c); });
}

AnsiString DbfFile::GetField(std::int32_t recNo, int fieldNo) {
  AnsiString out;
  GetField(recNo, fieldNo, out);
  return out;
}

// ------------------------------------------------------------------ both

void DbfFile::Close() {
  if (output_) {
    FinishWriting();
  } else if (input_) {
    // The source was only read: nothing is added to it or written back.
    fileio::InputFile in = std::move(*input_);
    input_.reset();
    in.Close();
  }
  window_.clear();
  windowStart_ = -1;
  windowSize_ = 0;
}

AnsiString DbfFile::FieldName(int k) const {
  const auto& d = descriptors_[static_cast<std::size_t>(CheckedFieldNumber(k))];
  const auto* name = reinterpret_cast<const char*>(&d[kDbfNameOffset]);
  return AnsiString(name, strnlen(name, kDbfNameSize));
}

char DbfFile::FieldType(int k) const {
  return static_cast<char>(
      descriptors_[static_cast<std::size_t>(CheckedFieldNumber(k))][kDbfTypeOffset]);
}

int DbfFile::FieldLength(int k) const {
  return lengths_[static_cast<std::size_t>(CheckedFieldNumber(k))];
}

int DbfFile::HeaderLength() const noexcept {
  return byte_order::GetU16(&header_[kDbfHeaderLengthOffset]);
}

int DbfFile::RecordLength() const noexcept {
  return byte_order::GetU16(&header_[kDbfRecordLengthOffset]);
}

}  // namespace morvil
