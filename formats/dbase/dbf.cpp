// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#include "formats/dbase/dbf.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cmath>
#include <cstring>
#include <ctime>
#include <string>
#include <utility>

#include "formats/dbase/dbf_header_kind.h"
#include "formats/dbase/dbf_values.h"
#include "formats/files/byte_order.h"
#include "formats/files/runtime_error.h"
#include "formats/text/control_blanks.h"
#include "formats/text/printable_ascii.h"
#include "language/translate.h"

namespace morvil {

namespace {

constexpr std::uint64_t kLowBits = 0x0101010101010101ull;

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

// `text` as the whole of `out`, whose memory a record loop reuses: a value's
// few bytes are copied in words, from both ends, rather than through a call.
void AssignText(std::string& out, AnsiView text) {
  const std::size_t n = text.size();
  out.resize(n);
  char* to = out.data();
  const char* from = text.data();
  if (n >= 8) {
    std::uint64_t w;
    for (std::size_t i = 0; i + 8 <= n; i += 8) {
      std::memcpy(&w, from + i, sizeof w);
      std::memcpy(to + i, &w, sizeof w);
    }
    std::memcpy(&w, from + n - 8, sizeof w);
    std::memcpy(to + n - 8, &w, sizeof w);
  } else if (n >= 4) {
    std::uint32_t first;
    std::uint32_t last;
    std::memcpy(&first, from, sizeof first);
    std::memcpy(&last, from + n - 4, sizeof last);
    std::memcpy(to, &first, sizeof first);
    std::memcpy(to + n - 4, &last, sizeof last);
  } else if (n > 0) {
    to[0] = from[0];
    to[n / 2] = from[n / 2];
    to[n - 1] = from[n - 1];
  }
}

// Positions are computed as the platform did, in signed 32 bits: a step that
// leaves that range is the overflow error rather than a read somewhere else.
std::int32_t Checked32(std::int64_t v) {
  if (v < INT32_MIN || v > INT32_MAX) ThrowOverflowError();
  return static_cast<std::int32_t>(v);
}

}  // namespace

DbfFile::DbfFile(OemCodePage page, fileio::FileSystem& fileSystem)
    : oem_(page), page_(CodePage::Oem(page)), fileSystem_(&fileSystem) {
  Reset();
}

DbfFile::~DbfFile() = default;

int DbfFile::CheckedFieldNumber(int fieldNo) const {
  if (fieldNo < 0 || fieldNo >= static_cast<int>(lengths_.size())) ThrowRangeError();
  return fieldNo;
}

void DbfFile::SizeFieldTables(int slots) {
  const auto n = static_cast<std::size_t>(slots);
  offsets_.assign(n + 1, static_cast<int>(kDbfDeletionFlagSize));
  lengths_.assign(n, 0);
  names_.assign(n, AnsiString());
  types_.assign(n, 0);
  decimals_.assign(n, 0);
  kinds_.assign(n, Kind::kText);
  nullBits_.assign(n, -1);
  lengthBits_.assign(n, -1);
}

void DbfFile::Reset() noexcept {
  decoder_.reset();
  utf8Decoder_.reset();
  spelled_.clear();
  input_.reset();
  output_.reset();  // an unfinished output is discarded, the old file kept
  header_.fill(0);
  for (auto& d : descriptors_) d.fill(0);
  fieldCount_ = 0;
  recordCount_ = 0;
  // A vector keeps its memory when assigned again: a DbfFile reused for
  // file after file allocates its tables once.
  SizeFieldTables(kDbfAssignableFields + 1);
  read_.clear();
  nullFlagsOffset_ = -1;
  nullFlagsLength_ = 0;
  dialect_ = DbfDialect::kDbase3;
  headerSize_ = static_cast<int>(kDbfHeaderSize);
  hasMemoFields_ = false;
  memoLooked_ = false;
  memoProblemNoted_ = false;
  memoProblem_.clear();
  memo_.reset();
  notes_.clear();
  byte_order::PutU16(&header_[kDbfHeaderLengthOffset],
                     static_cast<std::uint16_t>(kDbfMinHeaderLength));
  byte_order::PutU16(&header_[kDbfRecordLengthOffset],
                     static_cast<std::uint16_t>(kDbfDeletionFlagSize));
  record_.assign(kDbfDeletionFlagSize, 0);
  window_.clear();
  ForgetWindow();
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
  names_[static_cast<std::size_t>(k)] = upper;
  types_[static_cast<std::size_t>(k)] = static_cast<char>(d[kDbfTypeOffset]);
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

void DbfFile::Create() {
  input_.reset();
  output_.reset();
  if (!outputNames_) outputNames_ = OutputNames::Dbf(path_);
  const std::filesystem::path& target = outputNames_->main();
  (void)fileio::CheckTarget(target, *fileSystem_);

  const std::time_t now = std::time(nullptr);
  std::tm local{};
  ::localtime_r(&now, &local);
  header_[kDbfVersionOffset] = kDbfVersionWritten;
  // Readers that believe the file (dbfread, GDAL, pandas) then read its
  // accents right without being told.
  header_[kDbfLanguageDriverOffset] = LanguageDriverOf(oem_);
  // Years since 1900, as every reader takes this byte (126 for 2026).
  header_[kDbfYearOffset] = static_cast<unsigned char>(local.tm_year);
  header_[kDbfMonthOffset] = static_cast<unsigned char>(local.tm_mon + 1);
  header_[kDbfDayOffset] = static_cast<unsigned char>(local.tm_mday);
  byte_order::PutI32(&header_[kDbfRecordCountOffset], recordCount_);

  output_ = fileio::OutputFile::Create(target, *fileSystem_);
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
}

void DbfFile::PutField(int fieldNo, AnsiView value) {
  const auto k = static_cast<std::size_t>(CheckedFieldNumber(fieldNo));
  const std::size_t length = static_cast<std::size_t>(lengths_[k]);
  if (length == 0) return;
  unsigned char* slot = record_.data() + offsets_[k];
  const std::size_t n = std::min({value.size(), kDbfMaxValueLength, length});
  page_.AnsiToOem(reinterpret_cast<const unsigned char*>(value.data()), slot, n);
  Fill(slot + n, length - n, page_.AnsiToOemChar(' '));
}

void DbfFile::PutFieldBytes(int fieldNo, std::string_view pageText) {
  const auto k = static_cast<std::size_t>(CheckedFieldNumber(fieldNo));
  const std::size_t length = static_cast<std::size_t>(lengths_[k]);
  if (length == 0) return;
  unsigned char* slot = record_.data() + offsets_[k];
  const std::size_t n = std::min({pageText.size(), kDbfMaxValueLength, length});
  std::memcpy(slot, pageText.data(), n);
  Fill(slot + n, length - n, page_.AnsiToOemChar(' '));
}

void DbfFile::GetPut(int fieldNo, AnsiString& out) const {
  const auto k = static_cast<std::size_t>(CheckedFieldNumber(fieldNo));
  const unsigned char* slot = record_.data() + offsets_[k];
  std::size_t length = static_cast<std::size_t>(lengths_[k]);
  length = static_cast<std::size_t>(std::find(slot, slot + length, 0) - slot);
  const unsigned char blank = page_.AnsiToOemChar(' ');
  while (length > 0 && slot[length - 1] == blank) --length;
  out.resize(length);
  page_.OemToAnsiBuff(slot, reinterpret_cast<unsigned char*>(out.data()), length);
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
    SettlePage();
  } catch (...) {
    Reset();  // no half-read header, and the file is closed
    throw;
  }
}

namespace {

// The most of a memo read for one value: far more than any phonebook field
// keeps, so that a cut made later is the usual cut of a long value.
constexpr std::size_t kMemoReadLimit = 4096;

// Visual FoxPro's hidden columns, and the null flags any writer names alike.
bool IsSystemField(DbfDialect dialect, char type, unsigned char flags) {
  return type == kDbfNullFlagsType ||
         (dialect == DbfDialect::kVisualFoxPro && (flags & kDbfFieldSystem) != 0);
}

}  // namespace

void DbfFile::CheckVersion(std::size_t headerBytes) {
  const unsigned char version = header_[kDbfVersionOffset];
  switch (DbfHeaderKindOf(header_.data(), headerBytes, *input_)) {
    case DbfHeaderKind::kRead:
      dialect_ = *DialectOf(version);
      return;
    case DbfHeaderKind::kUnsupported:
      throw RuntimeError(kUnsupportedDbase, UnsupportedVersionMessage(version))
          .AboutFile(DisplayPath(path_));
    case DbfHeaderKind::kNone:
      break;
  }
  ThrowRefusal(NotDbaseMessage(DisplayPath(path_)));
}

void DbfFile::ReadHeader() {
  input_ = fileio::InputFile::Open(path_, *fileSystem_);
  const std::size_t got = input_->ReadAt(0, header_.data(), header_.size());
  if (got > 0) CheckVersion(got);
  if (got < header_.size()) throw input_->Truncated();
  recordCount_ = byte_order::GetI32(&header_[kDbfRecordCountOffset]);
  if (dialect_ == DbfDialect::kDbase7) {
    ReadLevel7Descriptors();
  } else {
    ReadDescriptors();
  }
  LayOutFields();
  const std::size_t perWindow =
      std::max<std::size_t>(1, fileio::kFileBufferSize / static_cast<std::size_t>(RecordLength()));
  window_.resize(perWindow * static_cast<std::size_t>(RecordLength()));
}

void DbfFile::ReadDescriptors() {
  const int headerLength = HeaderLength();
  if (headerLength < kDbfMinHeaderLength) ThrowOverflowError();
  // As many fields as the header holds: other readers read tables of
  // several hundred.
  const int announced = (headerLength - kDbfMinHeaderLength) / static_cast<int>(kDbfDescriptorSize);

  // The announced descriptors and the terminator after them, in one read.
  std::vector<unsigned char> area(kDbfDescriptorSize * static_cast<std::size_t>(announced) + 1);
  const std::size_t wanted = kDbfDescriptorSize * static_cast<std::size_t>(announced) + 1;
  const std::size_t got = input_->ReadAt(kDbfDescriptorsOffset, area.data(), wanted);
  int count = 0;
  // Some writers (Visual FoxPro and its 263-byte backlink) give a header
  // longer than their fields: the terminator ends the list where it stands.
  while (count < announced) {
    const std::size_t at = kDbfDescriptorSize * static_cast<std::size_t>(count);
    if (got > at && area[at] == kDbfHeaderTerminator) break;
    if (got < at + kDbfDescriptorSize) throw input_->Truncated();
    const unsigned char* d = &area[at];
    const auto* name = reinterpret_cast<const char*>(d + kDbfNameOffset);
    read_.push_back({AnsiString(name, strnlen(name, kDbfNameSize)),
                     static_cast<char>(d[kDbfTypeOffset]), d[kDbfLengthOffset],
                     d[kDbfDecimalsOffset], d[kDbfFieldFlagsOffset], 0});
    ++count;
  }
  if (count == announced && got < wanted) throw input_->Truncated();

  // Clipper keeps the length of a character field above 255 in the byte of
  // the decimal places. Read that way only where it makes the fields fill the
  // record exactly and the plain lengths do not, so that a stray byte there
  // changes nothing.
  const int recordLength = RecordLength();
  int plainSum = static_cast<int>(kDbfDeletionFlagSize);
  int wideSum = plainSum;
  for (const ReadField& f : read_) {
    plainSum += f.length;
    wideSum += f.length + (f.type == 'C' ? f.decimals << 8 : 0);
  }
  if (plainSum != recordLength && wideSum == recordLength) {
    for (ReadField& f : read_) {
      if (f.type == 'C') {
        f.length += f.decimals << 8;
        f.decimals = 0;
      }
    }
  }
}

// Level 7 descriptors are 48 bytes with 32-byte names, after a 68-byte
// header; whatever does not hold together there is a file of that kind that
// cannot be read, not a range or overflow error of some other file.
void DbfFile::ReadLevel7Descriptors() {
  const auto refuse = [this] {
    throw RuntimeError(kUnsupportedDbase, UnsupportedVersionMessage(VersionByte()))
        .AboutFile(DisplayPath(path_));
  };
  const int headerLength = HeaderLength();
  headerSize_ = static_cast<int>(kDbf7HeaderSize);
  if (headerLength < static_cast<int>(kDbf7HeaderSize) + 1) refuse();
  std::vector<unsigned char> area(static_cast<std::size_t>(headerLength) - kDbf7HeaderSize);
  if (input_->ReadAt(kDbf7HeaderSize, area.data(), area.size()) != area.size()) refuse();
  std::size_t at = 0;
  while (true) {
    if (at < area.size() && area[at] == kDbfHeaderTerminator) break;
    if (at + kDbf7DescriptorSize > area.size()) refuse();  // no terminator in the header
    const unsigned char* d = &area[at];
    const auto* name = reinterpret_cast<const char*>(d);
    read_.push_back({AnsiString(name, strnlen(name, kDbf7NameSize)),
                     static_cast<char>(d[kDbf7TypeOffset]), d[kDbf7LengthOffset],
                     d[kDbf7DecimalsOffset], 0, 0});
    at += kDbf7DescriptorSize;
  }
  int sum = static_cast<int>(kDbfDeletionFlagSize);
  for (const ReadField& f : read_) {
    if (f.length == 0 || f.type < ' ') refuse();
    sum += f.length;
  }
  if (sum > RecordLength()) refuse();
}

// Offsets of every descriptor, then the numbering the user sees: hidden
// system fields take their bytes in the record but no number.
void DbfFile::LayOutFields() {
  int offset = static_cast<int>(kDbfDeletionFlagSize);
  for (ReadField& f : read_) {
    f.offset = offset;
    offset += f.length;
  }
  // Fields that run past the record length would read the next record's bytes
  // as this one's: refuse the file rather than garble every record after it.
  if (offset > RecordLength()) ThrowRangeError();
  const bool foxPro = dialect_ == DbfDialect::kVisualFoxPro;
  if (static_cast<int>(read_.size()) > kDbfAssignableFields) {
    SizeFieldTables(static_cast<int>(read_.size()) + 1);
  }
  int bit = 0;
  int k = 0;
  for (const ReadField& f : read_) {
    if (IsSystemField(dialect_, f.type, f.flags)) {
      if (f.type == kDbfNullFlagsType && nullFlagsOffset_ < 0) {
        nullFlagsOffset_ = f.offset;
        nullFlagsLength_ = f.length;
      }
      continue;
    }
    const auto i = static_cast<std::size_t>(++k);
    names_[i] = f.name;
    types_[i] = f.type;
    decimals_[i] = f.decimals;
    lengths_[i] = f.length;
    offsets_[i] = f.offset;
    nullBits_[i] = lengthBits_[i] = -1;
    Kind kind = Kind::kOther;
    const auto sized = [&](int bytes, Kind ifSo) {
      return f.length == bytes ? ifSo : Kind::kBinary;
    };
    switch (f.type) {
      case 'C':
        kind = Kind::kText;
        break;
      case 'N':
      case 'F':
        kind = Kind::kNumber;
        break;
      case 'V':
        kind = foxPro ? Kind::kVarchar : Kind::kText;
        break;
      case 'D':
        kind = f.length == 8 ? Kind::kDate : Kind::kOther;
        break;
      case 'L':
        kind = Kind::kLogical;
        break;
      case 'M':
        kind = Kind::kMemo;
        break;
      case 'G':  // FoxPro's general fields, Visual FoxPro's blobs: text when
      case 'W':  // their memo block says so
        kind = PrefersFpt(dialect_) ? Kind::kMemo : Kind::kBinary;
        break;
      case 'B':  // a double in Visual FoxPro, a binary memo in dBase
        kind = foxPro ? sized(8, Kind::kDouble) : Kind::kBinary;
        break;
      case 'I':
        kind = dialect_ == DbfDialect::kDbase7 ? sized(4, Kind::kLevel7Integer)
                                               : sized(4, Kind::kInteger);
        break;
      case '+':
        kind = dialect_ == DbfDialect::kDbase7 ? sized(4, Kind::kLevel7Integer) : Kind::kBinary;
        break;
      case 'O':
        kind = dialect_ == DbfDialect::kDbase7 ? sized(8, Kind::kLevel7Double) : Kind::kBinary;
        break;
      case '@':
        kind = dialect_ == DbfDialect::kDbase7 ? sized(8, Kind::kLevel7Timestamp) : Kind::kBinary;
        break;
      case 'Y':
        kind = sized(8, Kind::kCurrency);
        break;
      case 'T':
        kind = sized(8, Kind::kDateTime);
        break;
      case 'P':
      case 'Q':
        kind = Kind::kBinary;
        break;
      default:
        break;
    }
    kinds_[i] = kind;
    if (kind == Kind::kMemo) hasMemoFields_ = true;
    // Visual FoxPro gives a variable-length field its length bit, then a
    // nullable field its null bit, in field order.
    if (foxPro && kind == Kind::kVarchar) lengthBits_[i] = static_cast<std::int16_t>(bit++);
    if (foxPro && (f.flags & kDbfFieldNullable) != 0)
      nullBits_[i] = static_cast<std::int16_t>(bit++);
  }
  fieldCount_ = k;
  std::fill(offsets_.begin() + fieldCount_ + 1, offsets_.end(), offset);
  // Bits past the flags the record holds are never set.
  if (nullFlagsOffset_ < 0) {
    for (int i = 1; i <= fieldCount_; ++i) nullBits_[static_cast<std::size_t>(i)] = -1;
    for (int i = 1; i <= fieldCount_; ++i) lengthBits_[static_cast<std::size_t>(i)] = -1;
  }
}

void DbfFile::ForgetWindow() noexcept {
  windowStart_ = -1;
  windowSize_ = 0;
  currentRecNo_ = -1;
  currentRecord_ = nullptr;
}

void DbfFile::SettlePage() {
  decision_ = DecidePage(
      chosenPage_, path_, header_[kDbfLanguageDriverOffset],
      [this](ContentScan& scan) { ScanContent(scan); }, oem_, *fileSystem_);
  decoder_.reset();
  if (decision_.page.AsOem() != oem_)
    decoder_ = std::make_unique<TextDecoder>(decision_.page, oem_);
  // Names are text of the same file: "PRÉNOM" reads alike in both places.
  AnsiString decoded;
  for (int k = 1; k <= fieldCount_; ++k) {
    AnsiString& name = names_[static_cast<std::size_t>(k)];
    const auto* bytes = reinterpret_cast<const unsigned char*>(name.data());
    if (decoder_) {
      decoder_->Decode(bytes, name.size(), decoded, nullptr);
      // A name is not a value: the blanks that kept a value's width go.
      decoded.erase(decoded.find_last_not_of(' ') + 1);
    } else {
      decoded = name;
      for (char& c : decoded) {
        c = static_cast<char>(page_.OemToAnsiChar(static_cast<unsigned char>(c)));
      }
    }
    name = decoded;
  }
  utf8Decoder_.reset();
  if (utf8Values_) utf8Decoder_ = std::make_unique<TextDecoder>(decision_.page, oem_);
}

// The block number a memo field's bytes give: false when they give none
// that can be read; block 0 when the record has no memo there.
bool DbfFile::MemoBlockOf(const unsigned char* ref, std::size_t length, std::uint32_t& block) {
  block = 0;
  if (length == 4) {
    // Visual FoxPro keeps the block number in binary.
    block = byte_order::GetU32(ref);
    return true;
  }
  // Digits, blanks around them; blanks (or bytes 0) alone: no memo.
  std::size_t i = 0;
  while (i < length && (ref[i] == ' ' || ref[i] == 0)) ++i;
  std::uint64_t n = 0;
  for (; i < length && ref[i] >= '0' && ref[i] <= '9'; ++i) {
    n = n * 10 + (ref[i] - '0');
    if (n > UINT32_MAX) return false;
  }
  while (i < length && (ref[i] == ' ' || ref[i] == 0)) ++i;
  if (i < length) return false;
  block = static_cast<std::uint32_t>(n);
  return true;
}

// The names, the character fields of the records and their memos, up to
// bounds that keep a huge file from being read twice over. Memos count: a
// file whose fields are plain ASCII may keep its accents in them only.
void DbfFile::ScanContent(ContentScan& scan) {
  constexpr std::int64_t kScanBytes = 16 * 1024 * 1024;
  std::int64_t memoBudget = 1024 * 1024;
  std::vector<int> text;
  std::vector<int> memos;
  for (int k = 1; k <= fieldCount_; ++k) {
    const auto i = static_cast<std::size_t>(k);
    scan.Feed(reinterpret_cast<const unsigned char*>(names_[i].data()), names_[i].size());
    const bool isText = kinds_[i] == Kind::kText || kinds_[i] == Kind::kVarchar;
    if (isText && types_[i] != 'N' && types_[i] != 'F' && lengths_[i] > 0) text.push_back(k);
    if (kinds_[i] == Kind::kMemo) memos.push_back(k);
  }
  // A memo that cannot be read is said when its value is; here it only ends the scan of memos.
  const auto feedMemo = [&](const unsigned char* ref, std::size_t length) {
    std::uint32_t block = 0;
    if (!MemoBlockOf(ref, length, block) || block == 0) return;
    if (!memoLooked_) OpenMemo();
    std::string_view memoText;
    try {
      if (!memo_ || memo_->Read(block, kMemoReadLimit, memoBytes_, memoText) != MemoStatus::kText) {
        return;
      }
    } catch (const RuntimeError&) {
      memoBudget = 0;
      return;
    }
    scan.Feed(reinterpret_cast<const unsigned char*>(memoText.data()), memoText.size());
    memoBudget -= static_cast<std::int64_t>(memoText.size()) + 1;
  };
  const std::int64_t recordLength = RecordLength();
  if ((text.empty() && memos.empty()) || recordLength <= 0 || recordCount_ <= 0) return;
  const std::int64_t records =
      std::min<std::int64_t>(recordCount_, std::max<std::int64_t>(1, kScanBytes / recordLength));
  std::vector<unsigned char> buffer(window_.size());
  const std::int64_t perRead = static_cast<std::int64_t>(buffer.size()) / recordLength;
  for (std::int64_t first = 0; first < records; first += perRead) {
    const std::int64_t wanted = std::min(perRead, records - first);
    const std::size_t got = input_->ReadAt(HeaderLength() + first * recordLength, buffer.data(),
                                           static_cast<std::size_t>(wanted * recordLength));
    const std::int64_t whole = static_cast<std::int64_t>(got) / recordLength;
    for (std::int64_t r = 0; r < whole; ++r) {
      const unsigned char* record = buffer.data() + r * recordLength;
      for (const int k : text) {
        scan.Feed(record + offsets_[static_cast<std::size_t>(k)],
                  static_cast<std::size_t>(lengths_[static_cast<std::size_t>(k)]));
      }
      for (const int k : memos) {
        if (memoBudget <= 0) break;
        feedMemo(record + offsets_[static_cast<std::size_t>(k)],
                 static_cast<std::size_t>(lengths_[static_cast<std::size_t>(k)]));
      }
    }
    if (whole < wanted) break;  // the file ends before its count
    if (scan.Settled()) break;
  }
}

void DbfFile::DecodeText(const unsigned char* bytes, std::size_t n, AnsiString& out) {
  if (utf8Decoder_) {
    utf8Decoder_->DecodeToUtf8(bytes, n, out);
    return;
  }
  if (decoder_) {
    decoder_->Decode(bytes, n, out, &spelled_);
    return;
  }
  out.resize(n);  // the same length each time a loop reuses `out`
  auto* text = reinterpret_cast<unsigned char*>(out.data());
  // The bytes from the first 0 on are the field's too, and stay as they are.
  const std::size_t converted = page_.OemToAnsiUpToNul(bytes, text, n);
  if (converted < n) std::memcpy(text + converted, bytes + converted, n - converted);
}

void DbfFile::DecodeTextWithoutControls(const unsigned char* bytes, std::size_t n,
                                        AnsiString& out) {
  if (utf8Decoder_) {
    // In the same pass: a value is read once.
    utf8Decoder_->DecodeToUtf8WithoutControls(bytes, n, out);
    return;
  }
  if (decoder_) {
    DecodeText(bytes, n, out);
    BlankControlsBeforeNul(out);
    return;
  }
  // The page's own bytes: converted, and looked at for controls, at once.
  out.resize(n);
  auto* text = reinterpret_cast<unsigned char*>(out.data());
  bool control = false;
  const std::size_t converted = page_.OemToAnsiUpToNul(bytes, text, n, control);
  if (converted < n) std::memcpy(text + converted, bytes + converted, n - converted);
  if (control) BlankControlsBeforeNul(out);
}

const unsigned char* DbfFile::RecordBytes(std::int32_t recNo, int offset, std::size_t length) {
  if (!input_) throw RuntimeError(kFileNotOpen);
  // The signed arithmetic below would turn a negative number into a read of
  // the header or of another record.
  if (recNo < 0) ThrowRangeError();
  // A record loop asks for every field of one record in turn: its place is
  // worked out once.
  if (recNo == currentRecNo_ && offset >= 0 &&
      offset + static_cast<std::int64_t>(length) <= RecordLength()) {
    return currentRecord_ + offset;
  }
  const std::int32_t recordStart = Checked32(
      HeaderLength() + static_cast<std::int64_t>(Checked32(std::int64_t{recNo} * RecordLength())));
  const std::int32_t position = Checked32(std::int64_t{recordStart} + offset);
  const auto inWindow = [&] {
    return windowStart_ >= 0 && position >= windowStart_ &&
           position + static_cast<std::int64_t>(length) <=
               windowStart_ + static_cast<std::int64_t>(windowSize_);
  };
  if (!inWindow()) {
    ForgetWindow();
    windowSize_ = input_->ReadAt(recordStart, window_.data(), window_.size());
    windowStart_ = recordStart;
    // A record count larger than the file holds stops at the first field
    // that is not there.
    if (!inWindow()) throw input_->Truncated();
  }
  // Only a record that lies whole in the window, at positions the checks
  // above would pass, is remembered: a cut one keeps failing at its first
  // missing field.
  const std::int64_t recordEnd = std::int64_t{recordStart} + RecordLength();
  if (recordStart >= windowStart_ &&
      recordEnd <= windowStart_ + static_cast<std::int64_t>(windowSize_) &&
      recordEnd <= INT32_MAX) {
    currentRecNo_ = recNo;
    currentRecord_ = window_.data() + (recordStart - windowStart_);
  }
  return window_.data() + (position - windowStart_);
}

const unsigned char* DbfFile::FieldBytes(std::int32_t recNo, int fieldNo) {
  const auto k = static_cast<std::size_t>(fieldNo);
  return RecordBytes(recNo, offsets_[k], static_cast<std::size_t>(lengths_[k]));
}

void DbfFile::GetField(std::int32_t recNo, int fieldNo, AnsiString& out) {
  const auto k = static_cast<std::size_t>(CheckedFieldNumber(fieldNo));
  const auto length = static_cast<std::size_t>(lengths_[k]);
  if (length == 0) {
    out.clear();
    return;
  }
  DecodeText(FieldBytes(recNo, fieldNo), length, out);
}

bool DbfFile::IsDeleted(std::int32_t recNo) {
  return *RecordBytes(recNo, 0, kDbfDeletionFlagSize) == kDbfRecordDeleted;
}

std::vector<std::string> DbfFile::TakeNotes() { return std::exchange(notes_, {}); }

void DbfFile::GetValue(std::int32_t recNo, int fieldNo, AnsiString& out) {
  ReadValue(recNo, fieldNo, out, false);
}

void DbfFile::GetTrimmedValue(std::int32_t recNo, int fieldNo, AnsiString& out) {
  ReadValue(recNo, fieldNo, out, true);
  TrimBlanksInPlace(out);
}

namespace {

// A text field's value as UTF-8 without the blanks around it, through a
// decoder that keeps ASCII as it is: the blanks that pad the field are
// skipped a word at a time, never decoded, and what is left is mostly plain
// ASCII, its own UTF-8.
inline void TrimmedAsciiKeepingText(const TextDecoder& decoder, const unsigned char* bytes,
                                    std::size_t n, std::string& out) {
  const AnsiView text = TrimBlanks(AnsiView(reinterpret_cast<const char*>(bytes), n));
  if (IsPrintableAscii(text)) {
    AssignText(out, text);
    return;
  }
  decoder.DecodeTrimmedToUtf8WithoutControls(reinterpret_cast<const unsigned char*>(text.data()),
                                             text.size(), out);
}

}  // namespace

void DbfFile::DecodeValue(const unsigned char* bytes, std::size_t n, AnsiString& out,
                          bool trimmed) {
  if (!trimmed || !utf8Decoder_) {
    DecodeTextWithoutControls(bytes, n, out);
  } else if (utf8Decoder_->KeepsAscii()) {
    TrimmedAsciiKeepingText(*utf8Decoder_, bytes, n, out);
  } else {
    utf8Decoder_->DecodeTrimmedToUtf8WithoutControls(bytes, n, out);
  }
}

const unsigned char* DbfFile::WholeRecord(std::int32_t recNo) {
  // RecordBytes remembers the record it finds whole in the window.
  (void)RecordBytes(recNo, 0, kDbfDeletionFlagSize);
  return currentRecNo_ == recNo ? currentRecord_ : nullptr;
}

void DbfFile::GetValues(std::int32_t recNo, std::span<const std::uint8_t> fields,
                        std::span<AnsiString> out) {
  const unsigned char* record = WholeRecord(recNo);
  for (std::size_t v = 0; v < fields.size(); ++v) {
    const std::size_t k = fields[v];
    if (k >= lengths_.size()) ThrowRangeError();
    if (record != nullptr && IsPlainText(k) && lengths_[k] > 0) {
      DecodeTextWithoutControls(record + offsets_[k], static_cast<std::size_t>(lengths_[k]),
                                out[v]);
    } else {
      ReadValue(recNo, fields[v], out[v], false);
    }
  }
}

void DbfFile::GetTrimmedValues(std::int32_t recNo, std::span<const std::uint8_t> fields,
                               std::span<Utf8String> out) {
  const unsigned char* record = WholeRecord(recNo);
  const TextDecoder* asciiKeeping =
      utf8Decoder_ && utf8Decoder_->KeepsAscii() ? utf8Decoder_.get() : nullptr;
  for (std::size_t v = 0; v < fields.size(); ++v) {
    const std::size_t k = fields[v];
    if (k >= lengths_.size()) ThrowRangeError();
    std::string& value = out[v].bytes();
    if (record != nullptr && IsPlainText(k) && lengths_[k] > 0) {
      const unsigned char* bytes = record + offsets_[k];
      const auto length = static_cast<std::size_t>(lengths_[k]);
      if (asciiKeeping != nullptr) {
        TrimmedAsciiKeepingText(*asciiKeeping, bytes, length, value);
      } else {
        DecodeValue(bytes, length, value, true);
      }
    } else {
      ReadValue(recNo, fields[v], value, true);
      TrimBlanksInPlace(value);
    }
  }
}

void DbfFile::ReadValue(std::int32_t recNo, int fieldNo, AnsiString& out, bool trimmed) {
  const auto k = static_cast<std::size_t>(CheckedFieldNumber(fieldNo));
  const auto length = static_cast<std::size_t>(lengths_[k]);
  if (length == 0) {
    out.clear();
    return;
  }
  bool shorter = false;
  if (nullBits_[k] >= 0 || lengthBits_[k] >= 0) {
    const unsigned char* flags =
        RecordBytes(recNo, nullFlagsOffset_, static_cast<std::size_t>(nullFlagsLength_));
    const auto isSet = [&](int bit) {
      return bit >= 0 && bit / 8 < nullFlagsLength_ && ((flags[bit / 8] >> (bit % 8)) & 1) != 0;
    };
    if (isSet(nullBits_[k])) {
      out.clear();
      return;
    }
    shorter = isSet(lengthBits_[k]);
  }
  const unsigned char* p = FieldBytes(recNo, fieldNo);
  switch (kinds_[k]) {
    case Kind::kText:
      DecodeValue(p, length, out, trimmed);
      return;
    case Kind::kNumber:
      if (dbf_values::IsMissingNumber(p, length)) {
        out.clear();
        return;
      }
      DecodeValue(p, length, out, trimmed);
      return;
    case Kind::kVarchar:
      DecodeValue(p, shorter ? std::min<std::size_t>(p[length - 1], length - 1) : length, out,
                  trimmed);
      return;
    case Kind::kDate:
      dbf_values::Date(p, length, out);
      return;
    case Kind::kLogical:
      dbf_values::Logical(p[0], out);
      return;
    case Kind::kMemo:
      ReadMemo(fieldNo, p, out);
      return;
    case Kind::kBinary:
      out.clear();
      return;
    case Kind::kInteger:
      dbf_values::Integer(byte_order::GetI32(p), out);
      return;
    case Kind::kCurrency:
      dbf_values::Currency(static_cast<std::int64_t>(byte_order::GetU64(p)), out);
      return;
    case Kind::kDouble:
      dbf_values::Double(std::bit_cast<double>(byte_order::GetU64(p)), out);
      return;
    case Kind::kDateTime:
      dbf_values::DateTime(byte_order::GetU32(p), byte_order::GetU32(p + 4), out);
      return;
    case Kind::kLevel7Integer:
    case Kind::kLevel7Double:
    case Kind::kLevel7Timestamp:
      Level7Value(kinds_[k], p, out);
      return;
    case Kind::kOther:
      DecodeText(p, length, out);
      BlankControls(out);
      return;
  }
}

// Level 7 stores numbers so that their bytes sort as the numbers do; a value
// never given is all bytes 0, which no number sorts to.
void DbfFile::Level7Value(Kind kind, const unsigned char* p, AnsiString& out) {
  const std::size_t size = kind == Kind::kLevel7Integer ? 4 : 8;
  if (std::all_of(p, p + size, [](unsigned char b) { return b == 0; })) {
    out.clear();
    return;
  }
  if (kind == Kind::kLevel7Integer) {
    dbf_values::Integer(dbf_values::Level7Integer(p), out);
    return;
  }
  if (kind == Kind::kLevel7Double) {
    dbf_values::Double(dbf_values::Level7Double(p), out);
    return;
  }
  constexpr double kDayMs = 86400000.0;
  double ms = 0;
  if ((p[0] & 0x80) != 0) {
    // Milliseconds since the start of the Julian day count, sorted as above.
    ms = dbf_values::Level7Double(p);
  } else {
    // Free Pascal's TDbf: a plain double of milliseconds, day 1 being
    // 0001-01-01 (Julian day 1721426).
    ms = std::bit_cast<double>(byte_order::GetU64BigEndian(p)) + 1721425.0 * kDayMs;
  }
  if (!(ms >= kDayMs && ms < 5373485.0 * kDayMs)) {
    out.clear();
    return;
  }
  const double day = std::floor(ms / kDayMs);
  dbf_values::DateTime(static_cast<std::uint32_t>(day),
                       static_cast<std::uint32_t>(ms - day * kDayMs), out);
}

void DbfFile::OpenMemo() {
  memoLooked_ = true;
  const std::optional<std::filesystem::path> found = MemoFile::Find(path_, dialect_, *fileSystem_);
  if (!found) {
    memoProblem_ = Fill(Tr("fichier mémo introuvable à côté de %1 (.DBT ou .FPT) : les champs "
                           "mémo restent vides"),
                        {path_.filename().string()});
    return;
  }
  try {
    memo_ = MemoFile::Open(*found, dialect_, *fileSystem_);
  } catch (const RuntimeError& error) {
    memoProblem_ = Fill(Tr("fichier mémo %1 illisible (%2) : les champs mémo restent vides"),
                        {found->filename().string(), error.text()});
  }
}

void DbfFile::ReadMemo(int fieldNo, const unsigned char* ref, AnsiString& out) {
  out.clear();
  const auto k = static_cast<std::size_t>(fieldNo);
  const auto length = static_cast<std::size_t>(lengths_[k]);
  std::uint32_t block = 0;
  if (!MemoBlockOf(ref, length, block)) {
    notes_.push_back(
        Fill(Tr("le champ mémo %1 ne donne pas de numéro de bloc lisible : valeur vide"),
             {AnsiToUtf8(names_[k])}));
    return;
  }
  if (block == 0) return;
  if (!memoLooked_) OpenMemo();
  if (!memo_) {
    if (!memoProblemNoted_) notes_.push_back(memoProblem_);
    memoProblemNoted_ = true;
    return;
  }
  std::string_view text;
  switch (memo_->Read(block, kMemoReadLimit, memoBytes_, text)) {
    case MemoStatus::kText:
      DecodeText(reinterpret_cast<const unsigned char*>(text.data()), text.size(), out);
      BlankControls(out);
      return;
    case MemoStatus::kNone:
    case MemoStatus::kBinary:
      return;
    case MemoStatus::kBlockOutside:
      notes_.push_back(Fill(Tr("le mémo du champ %1 renvoie au bloc %2, au-delà de la fin du "
                               "fichier mémo : valeur vide"),
                            {AnsiToUtf8(names_[k]), std::to_string(block)}));
      return;
    case MemoStatus::kLengthOutside:
      notes_.push_back(
          Fill(Tr("le mémo du champ %1 (bloc %2) dépasse la fin du fichier mémo : valeur vide"),
               {AnsiToUtf8(names_[k]), std::to_string(block)}));
      return;
  }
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
  ForgetWindow();
}

AnsiString DbfFile::FieldName(int k) const {
  return names_[static_cast<std::size_t>(CheckedFieldNumber(k))];
}

char DbfFile::FieldType(int k) const {
  return types_[static_cast<std::size_t>(CheckedFieldNumber(k))];
}

int DbfFile::FieldDecimals(int k) const {
  return decimals_[static_cast<std::size_t>(CheckedFieldNumber(k))];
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
