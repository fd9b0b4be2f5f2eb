// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#include "formats/contacts/csv.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#include "formats/files/output_names.h"
#include "formats/files/runtime_error.h"
#include "formats/text/byte_words.h"
#include "formats/text/codepage.h"
#include "formats/text/utf8.h"
#include "language/translate.h"

namespace morvil {

namespace {

bool HoldsSpecial(std::uint64_t word, char separator) {
  using byte_words::BytesEqual;
  return (BytesEqual(word, static_cast<unsigned char>(separator)) | BytesEqual(word, '"') |
          BytesEqual(word, '\r') | BytesEqual(word, '\n')) != 0;
}

// Looked at a word at a time, the last few bytes in the word that ends with
// the text: a field is rarely quoted, and every byte of every field is asked.
bool NeedsQuotes(std::string_view text, char separator) {
  const char* p = text.data();
  const std::size_t n = text.size();
  std::size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    if (HoldsSpecial(byte_words::Load(p + i), separator)) return true;
  }
  if (i == n) return false;
  if (n >= 8) {
    // The bytes shifted in are 0, which no special byte is.
    return HoldsSpecial(byte_words::Load(p + n - 8) >> (8 * (8 - (n - i))), separator);
  }
  for (; i < n; ++i) {
    const char c = p[i];
    if (c == separator || c == '"' || c == '\r' || c == '\n') return true;
  }
  return false;
}

}  // namespace

void CsvWriter::Field(std::string_view text) {
  BeginField().append(text);
  EndField();
}

void CsvWriter::QuoteIfNeeded() {
  const std::string_view text = std::string_view(out_).substr(fieldStart_);
  if (!NeedsQuotes(text, separator_)) return;
  // Quoted where it lies, from its end: each quote doubled, one before and
  // one after the whole.
  const auto quotes = static_cast<std::size_t>(std::count(text.begin(), text.end(), '"'));
  if (quotes == 0) {
    // A separator or a line break only, the most common reason.
    out_.insert(fieldStart_, 1, '"');
    out_ += '"';
    return;
  }
  std::size_t from = out_.size();
  out_.resize(from + quotes + 2);
  std::size_t to = out_.size();
  out_[--to] = '"';
  while (from > fieldStart_) {
    const char c = out_[--from];
    out_[--to] = c;
    if (c == '"') out_[--to] = '"';
  }
  out_[--to] = '"';
}

void CsvWriter::EndRow() {
  out_ += "\r\n";
  rowStarted_ = false;
}

CsvReader::CsvReader(const std::filesystem::path& path, const CsvReadOptions& options,
                     fileio::FileSystem& fileSystem)
    : path_(path),
      file_(fileio::InputFile::Open(path, fileSystem)),
      window_(fileio::kFileBufferSize) {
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
  for (const char stop : {separator_, '\r', '\n', '\0'}) {
    endsUnquoted_[static_cast<unsigned char>(stop)] = true;
  }
  for (const char stop : {'"', '\r', '\n', '\0'})
    endsQuoted_[static_cast<unsigned char>(stop)] = true;
  RowShape shape;
  if (!ReadRow(&header_, shape)) Fail(1, Tr("fichier vide, la ligne d'en-tête manque"));
  if (!options.header) {
    firstRow_.swap(header_);
    firstRowPending_ = true;
    header_.resize(firstRow_.size());
    for (std::size_t k = 0; k < header_.size(); ++k) header_[k] = Utf8String(std::to_string(k + 1));
  }
}

void CsvReader::Fail(int line, const std::string& problem) const {
  ThrowRefusal(Fill(Tr("Le fichier CSV %1, ligne %2 : %3. Rien n'a été écrit."),
                    {DisplayPath(path_), std::to_string(line), problem}));
}

void CsvReader::DetectEncoding() {
  // Valid UTF-8 throughout, a character cut by the window's end carried over.
  std::string carry;
  std::int64_t offset = fileOffset_;
  std::vector<char> buffer(fileio::kFileBufferSize);
  utf8_ = true;
  while (offset < fileSize_) {
    const std::size_t got = file_.ReadAt(offset, buffer.data(), buffer.size());
    if (got == 0) break;
    offset += static_cast<std::int64_t>(got);
    std::string_view text(buffer.data(), got);
    std::string joined;
    if (!carry.empty()) {
      joined = carry;
      joined.append(text);
      text = joined;
      carry.clear();
    }
    const bool last = offset >= fileSize_;
    std::size_t i = 0;
    while (i < text.size()) {
      if (static_cast<unsigned char>(text[i]) < 0x80) {
        ++i;
        continue;
      }
      const std::size_t at = i;
      if (!utf8::Next(text, i)) {
        if (!last && text.size() - at < 4) {
          carry.assign(text.substr(at));
          break;
        }
        utf8_ = false;
        return;
      }
    }
  }
  if (!carry.empty()) utf8_ = false;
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

bool CsvReader::Refill() {
  if (windowPos_ < windowEnd_) return true;
  if (fileOffset_ >= fileSize_) return false;
  windowEnd_ = file_.ReadAt(fileOffset_, window_.data(), window_.size());
  windowPos_ = 0;
  if (windowEnd_ == 0) return false;
  fileOffset_ += static_cast<std::int64_t>(windowEnd_);
  if (utf8_) valid_.Feed(std::string_view(window_.data(), windowEnd_), fileOffset_ >= fileSize_);
  return true;
}

int CsvReader::Get() {
  if (!Refill()) return -1;
  return static_cast<unsigned char>(window_[windowPos_++]);
}

int CsvReader::Peek() {
  const int c = Get();
  if (c >= 0) --windowPos_;
  return c;
}

namespace {

bool IsBlankText(std::string_view text) {
  return text.find_first_not_of(" \t") == std::string_view::npos;
}

}  // namespace

void CsvReader::Store(int line, std::string_view raw, bool known, Utf8String* field) {
  if (!utf8_) {
    if (field != nullptr) {
      std::string& text = field->bytes();
      text.clear();
      AppendAnsiAsUtf8(raw, text);
    }
    return;
  }
  if (const std::size_t bad = known ? std::string::npos : utf8::FirstInvalid(raw);
      bad != std::string::npos) {
    // The line of the byte itself, which a quoted field may put lines below its start.
    for (std::size_t i = 0; i < bad; ++i) {
      if (raw[i] == '\n' || (raw[i] == '\r' && (i + 1 == raw.size() || raw[i + 1] != '\n'))) {
        ++line;
      }
    }
    Fail(line, Tr("texte qui n'est pas de l'UTF-8 valide"));
  }
  if (field != nullptr) field->bytes().assign(raw);
}

bool CsvReader::ReadRow(std::vector<Utf8String>* fields, RowShape& shape) {
  shape = RowShape{};
  int c = Get();
  // Empty lines are no rows.
  while (c == '\r' || c == '\n') {
    if (c == '\r' && Peek() == '\n') Get();
    ++line_;
    c = Get();
  }
  if (c < 0) return false;
  rowLine_ = line_;
  const auto tooLong = [this] {
    Fail(line_, Fill(Tr("champ de plus de %1 octets"), {std::to_string(kMaxFieldOctets)}));
  };
  for (;;) {
    const int fieldLine = line_;
    // Where the field's bytes are once read: in the window when it lies
    // whole in it, else gathered in raw_.
    std::string_view text;
    if (c == '"') {
      const int opened = line_;
      raw_.clear();
      for (;;) {
        if (!Refill()) Fail(opened, Tr("guillemet ouvert jamais fermé"));
        const char* start = window_.data() + windowPos_;
        const char* end = window_.data() + windowEnd_;
        const char* p = start;
        while (p < end && !endsQuoted_[static_cast<unsigned char>(*p)]) ++p;
        if (raw_.size() + static_cast<std::size_t>(p - start) > kMaxFieldOctets) tooLong();
        raw_.append(start, p);
        windowPos_ += static_cast<std::size_t>(p - start);
        if (p == end) continue;
        const char stop = *p;
        ++windowPos_;
        if (stop == '"') {
          if (Peek() != '"') break;
          Get();
        } else if (stop == '\0') {
          Fail(line_, Tr("octet nul dans le texte"));
        } else if (stop == '\n' || Peek() != '\n') {
          ++line_;
        }
        if (raw_.size() >= kMaxFieldOctets) tooLong();
        raw_ += stop;
      }
      c = Get();
      if (c >= 0 && c != separator_ && c != '\r' && c != '\n') {
        Fail(line_, Tr("texte après le guillemet qui ferme un champ"));
      }
      text = raw_;
    } else if (c >= 0 && c != separator_ && c != '\r' && c != '\n') {
      if (c == 0) Fail(line_, Tr("octet nul dans le texte"));
      // The first byte is in the window still: Get() just took it.
      const char* start = window_.data() + windowPos_ - 1;
      bool gathered = false;
      raw_.clear();
      for (;;) {
        const char* end = window_.data() + windowEnd_;
        const char* p = window_.data() + windowPos_;
        while (p < end && !endsUnquoted_[static_cast<unsigned char>(*p)]) ++p;
        if (raw_.size() + static_cast<std::size_t>(p - start) > kMaxFieldOctets) tooLong();
        windowPos_ = static_cast<std::size_t>(p - window_.data());
        if (p < end) {
          if (gathered) {
            raw_.append(start, p);
            text = raw_;
          } else {
            text = std::string_view(start, static_cast<std::size_t>(p - start));
          }
          break;
        }
        // The window ends inside the field: what it holds is kept aside
        // before the next is read over it.
        raw_.append(start, p);
        gathered = true;
        text = raw_;
        if (!Refill()) break;
        start = window_.data();
      }
      // The byte that ended the field is in the window (or the file has
      // ended): the text seen through it stays valid.
      c = Get();
      if (c == 0) Fail(line_, Tr("octet nul dans le texte"));
    }
    if (shape.blank) shape.blank = IsBlankText(text);
    Utf8String* field = nullptr;
    if (fields != nullptr) {
      if (shape.count == fields->size()) fields->emplace_back();
      field = &(*fields)[shape.count];
    }
    // The byte that ended the field was read: the field ends before it.
    const bool known = valid_.ValidBefore(Position() - (c >= 0 ? 1 : 0));
    Store(fieldLine, text, known, field);
    ++shape.count;
    if (c == separator_) {
      c = Get();
      continue;
    }
    if (c == '\r' && Peek() == '\n') Get();
    if (c >= 0) ++line_;
    break;
  }
  if (fields != nullptr) fields->resize(shape.count);
  return true;
}

void CsvReader::CheckWidth(std::size_t count) const {
  if (count == header_.size()) return;
  Fail(rowLine_,
       Fill(TrN("%1 champ alors que l'en-tête en a %2", "%1 champs alors que l'en-tête en a %2",
                static_cast<std::int64_t>(count)),
            {std::to_string(count), std::to_string(header_.size())}));
}

bool CsvReader::NextRow(std::vector<Utf8String>& fields) {
  if (firstRowPending_) {
    firstRowPending_ = false;
    fields = firstRow_;
    return true;
  }
  RowShape shape;
  if (!ReadRow(&fields, shape)) return false;
  CheckWidth(shape.count);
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
  if (!ReadRow(nullptr, shape)) return CsvRow::kEnd;
  CheckWidth(shape.count);
  return shape.blank ? CsvRow::kBlank : CsvRow::kFilled;
}

}  // namespace morvil
