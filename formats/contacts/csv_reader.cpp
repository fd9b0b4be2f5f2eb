// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#include "formats/contacts/csv.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#include "formats/files/output_names.h"
#include "formats/files/runtime_error.h"
#include "formats/text/codepage.h"
#include "formats/text/utf8.h"
#include "language/translate.h"

namespace morvil {

namespace {

constexpr std::uint64_t kEveryByte = 0x0101010101010101ULL;
constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;
// Sixteen bytes in one vector register where the machine has them (SSE2 on
// x86-64, NEON on ARM), through the compilers' own vector types.
using Bytes16 = unsigned char __attribute__((vector_size(16)));
// Bytes past the window's end that a piece read there may cover.
constexpr std::size_t kWordSlack = sizeof(Bytes16);

// The high bit of each byte of `word` that is a control (below 0x20) or
// `stop` (repeated in every byte of `stops`). Only the lowest bit set is
// sure, the borrows of the subtraction may mark bytes above it: it is the
// one asked for.
std::uint64_t StopBits(std::uint64_t word, std::uint64_t stops) {
  static_assert(std::endian::native == std::endian::little);
  const std::uint64_t controls = (word - kEveryByte * 0x20) & ~word & kHighBits;
  const std::uint64_t other = word ^ stops;
  return controls | ((other - kEveryByte) & ~other & kHighBits);
}

// The first byte at or after `from` and before `end` that is a control or
// the byte `stops` repeats, else `end`. Eight bytes at a time, the last word
// too: the window has bytes to spare past its end, and those past `end` are
// masked.
[[gnu::always_inline]] inline std::size_t NextStop(const char* bytes, std::size_t from,
                                                   std::size_t end, std::uint64_t stops) {
  std::size_t i = from;
  for (; i + sizeof(std::uint64_t) <= end; i += sizeof(std::uint64_t)) {
    std::uint64_t word;
    std::memcpy(&word, bytes + i, sizeof word);
    if (const std::uint64_t bits = StopBits(word, stops); bits != 0) {
      return i + static_cast<std::size_t>(std::countr_zero(bits)) / 8;
    }
  }
  if (i == end) return end;
  std::uint64_t word;
  std::memcpy(&word, bytes + i, sizeof word);
  const std::uint64_t bits = StopBits(word, stops) & ((std::uint64_t{1} << (8 * (end - i))) - 1);
  return bits != 0 ? i + static_cast<std::size_t>(std::countr_zero(bits)) / 8 : end;
}

std::uint64_t Repeated(char byte) { return kEveryByte * static_cast<unsigned char>(byte); }

// The high bit of each byte of the sixteen at `bytes` that is a control
// (below 0x20), a quote or `separator`, in two words: each for sure.
void EveryStop16(const char* bytes, char separator, std::uint64_t (&stops)[2]) {
  Bytes16 v;
  std::memcpy(&v, bytes, sizeof v);
  const auto marked =
      static_cast<Bytes16>((v < 0x20) | (v == static_cast<unsigned char>(separator)) |
                           (v == static_cast<unsigned char>('"')));
  std::memcpy(stops, &marked, sizeof stops);
  stops[0] &= kHighBits;
  stops[1] &= kHighBits;
}

bool IsBlankText(std::string_view text) {
  return text.find_first_not_of(" \t") == std::string_view::npos;
}

// The same for a field's text, which most often starts with a letter.
bool IsBlankField(std::string_view text) {
  return text.empty() || ((text[0] == ' ' || text[0] == '\t') && IsBlankText(text));
}

}  // namespace

CsvReader::CsvReader(const std::filesystem::path& path, const CsvReadOptions& options,
                     fileio::FileSystem& fileSystem)
    : path_(path),
      file_(fileio::InputFile::Open(path, fileSystem)),
      window_(fileio::kFileBufferSize + kWordSlack) {
  fileSize_ = file_.Size();
  std::array<char, 3> start{};
  const std::size_t got = file_.ReadAt(0, start.data(), start.size());
  const bool bom = got == 3 && std::string_view(start.data(), 3) == kUtf8ByteOrderMark;
  if (bom) fileOffset_ = 3;
  valid_ = utf8::ValidWindows(fileOffset_);
  switch (options.encoding) {
    case CsvEncoding::kUtf8:
      utf8_ = true;
      break;
    case CsvEncoding::kWindows1252:
      utf8_ = false;
      break;
    case CsvEncoding::kDetect:
      if (!bom) DetectEncoding();
      break;
  }
  if (options.separator != 0) {
    separator_ = options.separator;
  } else {
    DetectSeparator();
  }
  RowShape shape;
  if (!ReadRow(true, shape)) Fail(1, Tr("fichier vide, la ligne d'en-tête manque"));
  std::vector<std::string_view> names;
  ViewsOfSpans(names);
  header_.resize(names.size());
  for (std::size_t k = 0; k < names.size(); ++k) header_[k].bytes().assign(names[k]);
  if (!options.header) {
    firstRow_.swap(header_);
    firstRowPending_ = true;
    header_.resize(firstRow_.size());
    for (std::size_t k = 0; k < header_.size(); ++k) header_[k] = Utf8String(std::to_string(k + 1));
  }
}

void CsvReader::Fail(int line, const std::string& problem) const {
  throw RuntimeError(kUnreadableLine, Fill(Tr("Le fichier CSV %1, ligne %2 : %3."),
                                           {DisplayPath(path_), std::to_string(line), problem}));
}

void CsvReader::FailTooLong() const {
  Fail(line_, Fill(Tr("champ de plus de %1 octets"), {std::to_string(kMaxFieldOctets)}));
}

void CsvReader::DetectEncoding() {
  // Valid UTF-8 throughout, looked at window after window as the rows will
  // be; a character cut by a window's end leaves at most three bytes
  // undecided, so that any more before the end read tells a byte that is not.
  utf8::ValidWindows check(fileOffset_);
  std::int64_t offset = fileOffset_;
  std::vector<char> buffer(fileio::kFileBufferSize);
  while (offset < fileSize_) {
    const std::size_t got = file_.ReadAt(offset, buffer.data(), buffer.size());
    if (got == 0) break;
    offset += static_cast<std::int64_t>(got);
    check.Feed(std::string_view(buffer.data(), got), offset >= fileSize_);
    if (!check.ValidBefore(offset - 3)) break;
  }
  utf8_ = check.ValidBefore(offset);
}

void CsvReader::DetectSeparator() {
  // The separator the header line uses most, outside quotes.
  int commas = 0;
  int semicolons = 0;
  int tabs = 0;
  bool quoted = false;
  std::vector<char> buffer(fileio::kFileBufferSize);
  std::int64_t offset = fileOffset_;
  for (;;) {
    const std::size_t got = file_.ReadAt(offset, buffer.data(), buffer.size());
    if (got == 0) break;
    offset += static_cast<std::int64_t>(got);
    bool ended = false;
    for (std::size_t i = 0; i < got && !ended; ++i) {
      const char c = buffer[i];
      if (c == '"') quoted = !quoted;
      if (quoted) continue;
      if (c == '\n' || c == '\r') ended = true;
      commas += c == ',';
      semicolons += c == ';';
      tabs += c == '\t';
    }
    if (ended) break;
  }
  separator_ = ',';
  if (semicolons > commas && semicolons >= tabs) separator_ = ';';
  if (tabs > commas && tabs > semicolons) separator_ = '\t';
}

bool CsvReader::More() {
  if (fileOffset_ >= fileSize_) return false;
  if (rowStart_ > 0) {
    // What the row read so far has seen keeps its place relative to the row.
    const std::size_t shift = rowStart_;
    std::memmove(window_.data(), window_.data() + shift, windowEnd_ - shift);
    windowEnd_ -= shift;
    windowPos_ -= shift;
    field_.begin -= shift;
    if (utf8_) {
      for (Span& span : spans_) span.begin -= shift;
    }
    rowStart_ = 0;
  }
  const std::size_t capacity = window_.size() - kWordSlack;
  if (windowEnd_ == capacity) window_.resize(2 * capacity + kWordSlack);
  const std::size_t got = file_.ReadAt(fileOffset_, window_.data() + windowEnd_,
                                       window_.size() - kWordSlack - windowEnd_);
  if (got == 0) return false;
  fileOffset_ += static_cast<std::int64_t>(got);
  if (utf8_) {
    valid_.Feed(std::string_view(window_.data() + windowEnd_, got), fileOffset_ >= fileSize_);
  }
  windowEnd_ += got;
  return true;
}

bool CsvReader::Available() { return windowPos_ < windowEnd_ || More(); }

void CsvReader::ReadUnquoted() {
  field_ = {windowPos_, 0};
  for (;;) {
    const std::size_t stop = NextStop(window_.data(), windowPos_, windowEnd_, Repeated(separator_));
    windowPos_ = stop;
    if (stop < windowEnd_) {
      const char c = window_[stop];
      if (c == separator_ || c == '\r' || c == '\n' || c == '\0') break;
      // Another control is a byte of the text.
      ++windowPos_;
      continue;
    }
    if (windowPos_ - field_.begin > kMaxFieldOctets) FailTooLong();
    if (!More()) break;
  }
  field_.size = windowPos_ - field_.begin;
  if (field_.size > kMaxFieldOctets) FailTooLong();
}

void CsvReader::ReadQuoted() {
  const int opened = line_;
  ++windowPos_;
  // The text is written over the field's own bytes, a doubled quote as one.
  field_ = {windowPos_, 0};
  for (;;) {
    if (windowPos_ == windowEnd_ && !More()) {
      Fail(opened, Tr("guillemet ouvert jamais fermé"));
    }
    const std::size_t stop = NextStop(window_.data(), windowPos_, windowEnd_, Repeated('"'));
    const std::size_t run = stop - windowPos_;
    if (field_.size + run > kMaxFieldOctets) FailTooLong();
    char* const text = window_.data() + field_.begin;
    if (field_.begin + field_.size != windowPos_) {
      std::memmove(text + field_.size, window_.data() + windowPos_, run);
    }
    field_.size += run;
    windowPos_ = stop;
    if (stop == windowEnd_) continue;
    const char c = window_[windowPos_++];
    if (c == '"') {
      if (!Available() || window_[windowPos_] != '"') return;
      ++windowPos_;
    } else if (c == '\0') {
      Fail(line_, Tr("octet nul dans le texte"));
    } else if (c == '\n') {
      ++line_;
    } else if (c == '\r') {
      // CR LF is one line break, counted at its LF.
      if (!Available() || window_[windowPos_] != '\n') ++line_;
    }
    if (field_.size >= kMaxFieldOctets) FailTooLong();
    // Available() may have moved the row: the field is found again.
    window_[field_.begin + field_.size] = c;
    ++field_.size;
  }
}

template <bool kKeep>
bool CsvReader::ReadPlainFields(RowShape& shape) {
  // Called first for a row: no field of it is kept yet.
  // Each piece of sixteen bytes of the row is looked at once, and every stop
  // in it taken in turn.
  // What the loop asks is held in locals: the stores into the spans would
  // otherwise make the compiler read the members again each time.
  const char* const bytes = window_.data();
  const std::size_t end = windowEnd_;
  // A window grown past the longest field there may be, for a row longer
  // than itself, is left to the full reading, which tells a field too long.
  if (end > kMaxFieldOctets) return false;
  const char separator = separator_;
  const std::size_t rowStart = windowPos_;
  std::size_t count = shape.count;
  bool blank = shape.blank;
  std::size_t fieldStart = rowStart;
  const auto field = [&](std::size_t stop) {
    const std::string_view text(bytes + fieldStart, stop - fieldStart);
    if (blank) blank = IsBlankField(text);
    if constexpr (kKeep) spans_.push_back({fieldStart, stop - fieldStart});
    ++count;
    fieldStart = stop + 1;
  };
  for (std::size_t piece = rowStart; piece < end; piece += sizeof(Bytes16)) {
    std::uint64_t halves[2];
    EveryStop16(bytes + piece, separator, halves);
    for (std::size_t half = 0; half < 2; ++half) {
      const std::size_t at = piece + half * sizeof(std::uint64_t);
      if (at >= end) break;
      std::uint64_t stops = halves[half];
      if (end - at < sizeof stops) stops &= (std::uint64_t{1} << (8 * (end - at))) - 1;
      for (; stops != 0; stops &= stops - 1) {
        const std::size_t stop = at + static_cast<std::size_t>(std::countr_zero(stops)) / 8;
        const char c = bytes[stop];
        if (c == separator) {
          field(stop);
          continue;
        }
        if (c == '"') {
          // Only a quote that opens a field quotes it.
          if (stop == fieldStart) goto fullReading;
          continue;
        }
        // A NUL or another control is left to the full reading.
        if (c != '\n' && c != '\r') goto fullReading;
        // A row known to be UTF-8 throughout, as nearly all are but one cut
        // by the window's end, needs no look of its own; another is read
        // again in full.
        if (!valid_.ValidBefore(OffsetOf(stop))) {
          if constexpr (kKeep) spans_.clear();
          windowPos_ = rowStart;
          return false;
        }
        field(stop);
        shape.count = count;
        shape.blank = blank;
        windowPos_ = fieldStart;
        if (c == '\r' && Available() && window_[windowPos_] == '\n') ++windowPos_;
        ++line_;
        return true;
      }
    }
  }
fullReading:
  // The fields before the one left to the full reading are known to be
  // UTF-8 when the byte that ended the last of them is.
  if (fieldStart > rowStart && !valid_.ValidBefore(OffsetOf(fieldStart - 1))) {
    if constexpr (kKeep) spans_.clear();
    windowPos_ = rowStart;
    return false;
  }
  shape.count = count;
  shape.blank = blank;
  windowPos_ = fieldStart;
  return false;
}

void CsvReader::Store(int line, std::string_view text, bool known, bool keep) {
  if (!utf8_) {
    if (keep) {
      const std::size_t begin = converted_.size();
      AppendAnsiAsUtf8(text, converted_);
      spans_.push_back({begin, converted_.size() - begin});
    }
    return;
  }
  if (const std::size_t bad = known ? std::string::npos : utf8::FirstInvalid(text);
      bad != std::string::npos) {
    // The line of the byte itself, which a quoted field may put lines below its start.
    for (std::size_t i = 0; i < bad; ++i) {
      if (text[i] == '\n' || (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n'))) {
        ++line;
      }
    }
    Fail(line, Tr("texte qui n'est pas de l'UTF-8 valide"));
  }
  if (keep) spans_.push_back(field_);
}

bool CsvReader::ReadRow(bool keep, RowShape& shape) {
  shape = RowShape{};
  spans_.clear();
  converted_.clear();
  // Empty lines are no rows.
  for (;;) {
    rowStart_ = windowPos_;
    if (!Available()) return false;
    const char c = window_[windowPos_];
    if (c != '\r' && c != '\n') break;
    ++windowPos_;
    if (c == '\r' && Available() && window_[windowPos_] == '\n') ++windowPos_;
    ++line_;
  }
  rowLine_ = line_;
  if (utf8_ && (keep ? ReadPlainFields<true>(shape) : ReadPlainFields<false>(shape))) return true;
  for (;;) {
    const int fieldLine = line_;
    // The byte that ends the field, -1 at the end of the file.
    int stop = -1;
    if (!Available()) {
      field_ = {windowPos_, 0};
    } else if (window_[windowPos_] == '"') {
      ReadQuoted();
      if (Available()) stop = static_cast<unsigned char>(window_[windowPos_]);
      if (stop >= 0 && stop != separator_ && stop != '\r' && stop != '\n') {
        Fail(line_, Tr("texte après le guillemet qui ferme un champ"));
      }
    } else {
      ReadUnquoted();
      if (windowPos_ < windowEnd_) stop = static_cast<unsigned char>(window_[windowPos_]);
      if (stop == 0) Fail(line_, Tr("octet nul dans le texte"));
    }
    const std::string_view text(window_.data() + field_.begin, field_.size);
    if (shape.blank) shape.blank = IsBlankField(text);
    Store(fieldLine, text, valid_.ValidBefore(OffsetOf(windowPos_)), keep);
    ++shape.count;
    if (stop >= 0) ++windowPos_;
    if (stop == separator_) continue;
    if (stop == '\r' && Available() && window_[windowPos_] == '\n') ++windowPos_;
    if (stop >= 0) ++line_;
    break;
  }
  return true;
}

void CsvReader::ViewsOfSpans(std::vector<std::string_view>& fields) const {
  fields.resize(spans_.size());
  const char* base = utf8_ ? window_.data() : converted_.data();
  for (std::size_t k = 0; k < spans_.size(); ++k) {
    fields[k] = std::string_view(base + spans_[k].begin, spans_[k].size);
  }
}

void CsvReader::CheckWidth(std::size_t count) const {
  if (count == header_.size()) return;
  Fail(rowLine_,
       Fill(TrN("%1 champ alors que l'en-tête en a %2", "%1 champs alors que l'en-tête en a %2",
                static_cast<std::int64_t>(count)),
            {std::to_string(count), std::to_string(header_.size())}));
}

bool CsvReader::NextRow(std::vector<std::string_view>& fields) {
  if (firstRowPending_) {
    firstRowPending_ = false;
    fields.resize(firstRow_.size());
    for (std::size_t k = 0; k < firstRow_.size(); ++k) fields[k] = firstRow_[k].view();
    return true;
  }
  RowShape shape;
  if (!ReadRow(true, shape)) return false;
  CheckWidth(shape.count);
  ViewsOfSpans(fields);
  return true;
}

bool CsvReader::NextRow(std::vector<Utf8String>& fields) {
  if (!NextRow(views_)) return false;
  fields.resize(views_.size());
  for (std::size_t k = 0; k < views_.size(); ++k) fields[k].bytes().assign(views_[k]);
  return true;
}

CsvRow CsvReader::SkipRow() {
  if (firstRowPending_) {
    firstRowPending_ = false;
    const bool blank = std::all_of(firstRow_.begin(), firstRow_.end(),
                                   [](const Utf8String& cell) { return IsBlankText(cell.view()); });
    return blank ? CsvRow::kBlank : CsvRow::kFilled;
  }
  RowShape shape;
  if (!ReadRow(false, shape)) return CsvRow::kEnd;
  CheckWidth(shape.count);
  return shape.blank ? CsvRow::kBlank : CsvRow::kFilled;
}

}  // namespace morvil
