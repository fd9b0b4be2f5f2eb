// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "formats/files/fileio.h"
#include "formats/text/utf8_text.h"
#include "formats/text/utf8_windows.h"

namespace morvil {

// The byte-order mark that tells spreadsheet programs a CSV file is UTF-8.
inline constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

// Writes CSV rows (RFC 4180) into a caller's buffer: fields separated by
// `separator`, quoted when they hold it, a quote or a line break, quotes
// doubled, rows ended by CRLF. The texts are written as given (UTF-8).
class CsvWriter {
 public:
  CsvWriter(std::string& out, char separator) : out_(out), separator_(separator) {}
  void Field(std::string_view text);
  // A field made in place: its text appended to the buffer BeginField gives,
  // then EndField quotes it if it needs quotes. No copy of a field that needs
  // none, which is nearly every one.
  [[nodiscard]] std::string& BeginField() {
    if (rowStarted_) out_ += separator_;
    rowStarted_ = true;
    fieldStart_ = out_.size();
    return out_;
  }
  void EndField() {
    if (out_.size() != fieldStart_) QuoteIfNeeded();
  }
  // The same for a field its maker knows holds no separator, quote or line
  // break: it is not looked at again.
  void EndPlainField() {}
  // The same for a field its maker saw hold the separator or a quote: it is
  // quoted without being looked at for them again.
  void EndQuotedField() { Quote(); }
  [[nodiscard]] char Separator() const noexcept { return separator_; }
  void EndRow();

 private:
  std::string& out_;
  char separator_;
  bool rowStarted_ = false;
  std::size_t fieldStart_ = 0;
  void QuoteIfNeeded();
  void Quote();
};

enum class CsvEncoding { kDetect, kUtf8, kWindows1252 };

// What CsvReader::SkipRow found: no row left, a row of the table, or a row
// whose every cell is empty or blank (what a spreadsheet leaves below its
// table).
enum class CsvRow { kEnd, kFilled, kBlank };

struct CsvReadOptions {
  // ',' ';' or '\t'; 0: the one the header line uses most.
  char separator = 0;
  // Detected: UTF-8 when the file starts with its byte-order mark or is valid
  // UTF-8 throughout, else Windows-1252.
  CsvEncoding encoding = CsvEncoding::kDetect;
  // False: the file has no header row (abook writes none); its columns are
  // named "1" to "n" and its first row is a record.
  bool header = true;
};

// Reads a CSV file as a table: the first row names the columns, each later
// row is one record with exactly as many fields. Values come out as UTF-8
// whatever the file's encoding, as a vCard's do, so that both go the same way
// to a phonebook's page. The file is read through a fixed window, so memory
// stays flat.
//
// A file that is not such a table is refused with a RuntimeError naming the
// file and the line: no header, a row longer or shorter than the header, a
// quote never closed, text after a closing quote, a NUL byte, a field of more
// than kMaxFieldOctets, a byte that is not UTF-8 in a file said to be UTF-8
// (by its byte-order mark or by the caller). Empty lines are passed over.
class CsvReader {
 public:
  static constexpr std::size_t kMaxFieldOctets = 1 << 20;

  CsvReader(const std::filesystem::path& path, const CsvReadOptions& options,
            fileio::FileSystem& fileSystem);

  [[nodiscard]] const std::vector<Utf8String>& Header() const noexcept { return header_; }
  // The next record into `fields` (header's size); false after the last.
  [[nodiscard]] bool NextRow(std::vector<Utf8String>& fields);
  // The same as views of UTF-8 text held by the reader, good until the next
  // call: a record loop copies only what it keeps. A field lying whole in the
  // window is seen where it lies, a quoted one there too once its doubled
  // quotes are undone in place.
  [[nodiscard]] bool NextRow(std::vector<std::string_view>& fields);
  // The next record read and checked as NextRow does, refused alike, but not
  // kept: for a first pass that counts the records before anything is asked.
  [[nodiscard]] CsvRow SkipRow();
  // The line the last row read starts on, counted from 1.
  [[nodiscard]] int RowLine() const noexcept { return rowLine_; }
  [[nodiscard]] char Separator() const noexcept { return separator_; }
  [[nodiscard]] bool IsUtf8() const noexcept { return utf8_; }

 private:
  struct RowShape {
    std::size_t count = 0;
    bool blank = true;
  };
  // Where a field's text lies: in the window for a UTF-8 file, in
  // converted_ for one of Windows-1252.
  struct Span {
    std::size_t begin = 0;
    std::size_t size = 0;
  };
  // A byte at windowPos_, reading more when the window is used up; false at
  // the end of the file.
  bool Available();
  // More of the file after what the window holds, the row being read moved
  // to the window's start first (the window grows for a row longer than
  // itself); false at the end of the file.
  bool More();
  // One row, its fields into spans_ when `keep`; false at the end of the file.
  bool ReadRow(bool keep, RowShape& shape);
  // A row's fields from its start as long as each is plain (unquoted, no
  // control, known to be UTF-8) and ends in the window, as most are: true
  // when the row ended so, false with windowPos_ at the first field left for
  // the full reading (the row's start when it is not known to be UTF-8).
  template <bool kKeep>
  bool ReadPlainFields(RowShape& shape);
  // A field's text, unquoted or quoted, from windowPos_ into field_; the
  // byte that ends it is left at windowPos_.
  void ReadUnquoted();
  void ReadQuoted();
  // A field's text, started on line `line`: checked unless `known` to be
  // UTF-8, and kept in spans_ when `keep`.
  void Store(int line, std::string_view text, bool known, bool keep);
  // The fields of the row last read, as views.
  void ViewsOfSpans(std::vector<std::string_view>& fields) const;
  void CheckWidth(std::size_t count) const;
  void DetectEncoding();
  void DetectSeparator();
  [[noreturn]] void Fail(int line, const std::string& problem) const;
  [[noreturn]] void FailTooLong() const;

  std::filesystem::path path_;
  fileio::InputFile file_;
  std::int64_t fileSize_ = 0;
  // Where the bytes after the window start in the file.
  std::int64_t fileOffset_ = 0;
  // Its bytes, and a few more past them so that the last word of the window
  // can be read whole.
  std::vector<char> window_;
  std::size_t windowPos_ = 0;
  std::size_t windowEnd_ = 0;
  // Where the row being read starts: the window keeps it from there.
  std::size_t rowStart_ = 0;
  // The field being read: its text so far (a quoted one written over its
  // own bytes, which are at least as many), in the window.
  Span field_;
  char separator_ = ',';
  bool utf8_ = true;
  int line_ = 1;
  int rowLine_ = 0;
  std::vector<Utf8String> header_;
  // Without a header row: the first row, read to count the columns, given
  // back as the first record.
  std::vector<Utf8String> firstRow_;
  bool firstRowPending_ = false;
  // The file offset of window byte `at`.
  [[nodiscard]] std::int64_t OffsetOf(std::size_t at) const noexcept {
    return fileOffset_ - static_cast<std::int64_t>(windowEnd_ - at);
  }
  // How far the windows read so far are UTF-8: a field before it needs no
  // look of its own.
  utf8::ValidWindows valid_;
  // The fields of the row last read.
  std::vector<Span> spans_;
  // A Windows-1252 file's fields of that row, as UTF-8.
  std::string converted_;
  // NextRow's views, for the callers that want copies.
  std::vector<std::string_view> views_;
};

}  // namespace morvil
