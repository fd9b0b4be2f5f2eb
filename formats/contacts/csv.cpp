// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#include "formats/contacts/csv.h"

#include <array>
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

// Whether one of the eight bytes of `word` is `byte`.
bool HoldsByte(std::uint64_t word, unsigned char byte) {
  const std::uint64_t x = word ^ (kEveryByte * byte);
  return ((x - kEveryByte) & ~x & (kEveryByte * 0x80)) != 0;
}

// Looked at a word at a time: a field is rarely quoted, and every byte of
// every field is asked.
bool NeedsQuotes(std::string_view text, char separator) {
  const auto special = [separator](char c) {
    return c == separator || c == '"' || c == '\r' || c == '\n';
  };
  std::size_t i = 0;
  for (; i + sizeof(std::uint64_t) <= text.size(); i += sizeof(std::uint64_t)) {
    std::uint64_t word;
    std::memcpy(&word, text.data() + i, sizeof word);
    if (HoldsByte(word, static_cast<unsigned char>(separator)) || HoldsByte(word, '"') ||
        HoldsByte(word, '\r') || HoldsByte(word, '\n')) {
      break;
    }
  }
  for (; i < text.size(); ++i) {
    if (special(text[i])) return true;
  }
  return false;
}

}  // namespace

void CsvWriter::Field(std::string_view text) {
  if (rowStarted_) out_ += separator_;
  rowStarted_ = true;
  if (!NeedsQuotes(text, separator_)) {
    out_ += text;
    return;
  }
  out_ += '"';
  for (const char c : text) {
    if (c == '"') out_ += '"';
    out_ += c;
  }
  out_ += '"';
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
  if (!ReadRow(header_)) Fail(1, Tr("fichier vide, la ligne d'en-tête manque"));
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

int CsvReader::Get() {
  if (windowPos_ == windowEnd_) {
    if (fileOffset_ >= fileSize_) return -1;
    windowEnd_ = file_.ReadAt(fileOffset_, window_.data(), window_.size());
    windowPos_ = 0;
    if (windowEnd_ == 0) return -1;
    fileOffset_ += static_cast<std::int64_t>(windowEnd_);
  }
  return static_cast<unsigned char>(window_[windowPos_++]);
}

int CsvReader::Peek() {
  const int c = Get();
  if (c >= 0) --windowPos_;
  return c;
}

void CsvReader::Store(int line, Utf8String& field) {
  std::string& text = field.bytes();
  if (!utf8_) {
    text.clear();
    AppendAnsiAsUtf8(raw_, text);
    return;
  }
  if (const std::size_t bad = utf8::FirstInvalid(raw_); bad != std::string::npos) {
    // The line of the byte itself, which a quoted field may put lines below its start.
    for (std::size_t i = 0; i < bad; ++i) {
      if (raw_[i] == '\n' || (raw_[i] == '\r' && (i + 1 == raw_.size() || raw_[i + 1] != '\n'))) {
        ++line;
      }
    }
    Fail(line, Tr("texte qui n'est pas de l'UTF-8 valide"));
  }
  text.swap(raw_);
}

bool CsvReader::ReadRow(std::vector<Utf8String>& fields) {
  std::size_t count = 0;
  int c = Get();
  // Empty lines are no rows.
  while (c == '\r' || c == '\n') {
    if (c == '\r' && Peek() == '\n') Get();
    ++line_;
    c = Get();
  }
  if (c < 0) return false;
  rowLine_ = line_;
  int fieldLine = line_;
  const auto store = [&] {
    if (count == fields.size()) fields.emplace_back();
    Store(fieldLine, fields[count++]);
    raw_.clear();
  };
  const auto put = [&](int byte) {
    if (byte == 0) Fail(line_, Tr("octet nul dans le texte"));
    if (raw_.size() >= kMaxFieldOctets) {
      Fail(line_, Fill(Tr("champ de plus de %1 octets"), {std::to_string(kMaxFieldOctets)}));
    }
    raw_ += static_cast<char>(byte);
  };
  raw_.clear();
  for (;;) {
    fieldLine = line_;
    if (c == '"' && raw_.empty()) {
      const int opened = line_;
      for (;;) {
        c = Get();
        if (c < 0) Fail(opened, Tr("guillemet ouvert jamais fermé"));
        if (c == '"') {
          if (Peek() == '"') {
            Get();
            put('"');
            continue;
          }
          break;
        }
        if (c == '\n' || (c == '\r' && Peek() != '\n')) ++line_;
        put(c);
      }
      c = Get();
      if (c >= 0 && c != separator_ && c != '\r' && c != '\n') {
        Fail(line_, Tr("texte après le guillemet qui ferme un champ"));
      }
    } else if (c >= 0 && c != separator_ && c != '\r' && c != '\n') {
      put(c);
      // The rest of an unquoted field, straight from the window.
      for (;;) {
        const char* start = window_.data() + windowPos_;
        const char* end = window_.data() + windowEnd_;
        const char* p = start;
        while (p < end && *p != separator_ && *p != '\r' && *p != '\n' && *p != '\0') ++p;
        if (raw_.size() + static_cast<std::size_t>(p - start) > kMaxFieldOctets) {
          Fail(line_, Fill(Tr("champ de plus de %1 octets"), {std::to_string(kMaxFieldOctets)}));
        }
        raw_.append(start, p);
        windowPos_ += static_cast<std::size_t>(p - start);
        if (p < end) break;
        if (Peek() < 0) break;
      }
      c = Get();
      if (c == 0) Fail(line_, Tr("octet nul dans le texte"));
    }
    store();
    if (c == separator_) {
      c = Get();
      continue;
    }
    if (c == '\r' && Peek() == '\n') Get();
    if (c >= 0) ++line_;
    break;
  }
  fields.resize(count);
  return true;
}

bool CsvReader::NextRow(std::vector<Utf8String>& fields) {
  if (firstRowPending_) {
    firstRowPending_ = false;
    fields = firstRow_;
    return true;
  }
  if (!ReadRow(fields)) return false;
  if (fields.size() != header_.size()) {
    Fail(rowLine_,
         Fill(TrN("%1 champ alors que l'en-tête en a %2", "%1 champs alors que l'en-tête en a %2",
                  static_cast<std::int64_t>(fields.size())),
              {std::to_string(fields.size()), std::to_string(header_.size())}));
  }
  return true;
}

}  // namespace morvil
