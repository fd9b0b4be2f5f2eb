// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#include "formats/contacts/vcard_reader.h"

#include <algorithm>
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

char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

std::string UpperAscii(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(), Upper);
  return out;
}

std::string_view TrimWhite(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// `text` equals `upper` (in upper case) but for the case of its letters.
bool EqualsIgnoringCase(std::string_view text, std::string_view upper) {
  if (text.size() != upper.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (Upper(text[i]) != upper[i]) return false;
  }
  return true;
}

bool IsLine(std::string_view text, std::string_view expected) {
  return EqualsIgnoringCase(TrimWhite(text), expected);
}

void AssignUpper(std::string& out, std::string_view text) {
  out.assign(text);
  for (char& c : out) c = Upper(c);
}

// Where the name and parameters end: the first ':' outside a quoted
// parameter value.
std::size_t ValueStart(std::string_view text) {
  bool quoted = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '"') quoted = !quoted;
    if (text[i] == ':' && !quoted) return i;
  }
  return std::string_view::npos;
}

// The same, for a line read in the window: most heads hold no quote, so the
// first ':' or '"' is looked for a word at a time, and a quote, if any, is
// followed byte by byte from there.
std::size_t ValueStartByWords(std::string_view text) {
  std::size_t i = 0;
  for (; i + 8 <= text.size(); i += 8) {
    const std::uint64_t w = byte_words::Load(text.data() + i);
    const std::uint64_t stops = byte_words::BytesEqual(w, ':') | byte_words::BytesEqual(w, '"');
    if (stops != 0) {
      i += byte_words::FirstMarked(stops);
      break;
    }
  }
  bool quoted = false;
  for (; i < text.size(); ++i) {
    if (text[i] == '"') quoted = !quoted;
    if (text[i] == ':' && !quoted) return i;
  }
  return std::string_view::npos;
}

// The property name of a head ("item1.TEL;TYPE=work"), group left out.
std::string_view NameOf(std::string_view head) {
  std::string_view name = head.substr(0, head.find(';'));
  const std::size_t dot = name.rfind('.');
  if (dot != std::string_view::npos) name.remove_prefix(dot + 1);
  return name;
}

// Quoted-printable writes a line break as =0D=0A: the CR of a CRLF, or a
// lone CR, would become a second blank in a one-line field.
void LineBreaksAsLineFeeds(std::string& text) {
  std::size_t out = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r') {
      text[out++] = '\n';
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
      continue;
    }
    text[out++] = text[i];
  }
  text.resize(out);
}

bool Contains(std::string_view upperHead, std::string_view word) {
  for (std::size_t at = upperHead.find(word); at != std::string_view::npos;
       at = upperHead.find(word, at + 1)) {
    const std::size_t end = at + word.size();
    const bool startsWord =
        at == 0 || upperHead[at - 1] == ';' || upperHead[at - 1] == '=' || upperHead[at - 1] == ',';
    const bool endsWord = end == upperHead.size() || upperHead[end] == ';' ||
                          upperHead[end] == ',' || upperHead[end] == '"';
    if (startsWord && endsWord) return true;
  }
  return false;
}

// Values the phonebook has no room for, and that may be megabytes long.
bool IsBinary(std::string_view upperHead) {
  const std::string_view name = NameOf(upperHead);
  return name == "PHOTO" || name == "LOGO" || name == "SOUND" || name == "KEY" ||
         Contains(upperHead, "BASE64") || Contains(upperHead, "B");
}

bool StartsWord(std::string_view head, std::size_t at) {
  return at == 0 || head[at - 1] == ';' || head[at - 1] == '=' || head[at - 1] == ',';
}

bool EndsWord(std::string_view head, std::size_t end) {
  return end == head.size() || head[end] == ';' || head[end] == ',' || head[end] == '"';
}

// What a head tells at a glance, its case as written.
struct HeadGlance {
  std::string_view name;  // group left out
  // It names no CHARSET nor QUOTED-PRINTABLE, anywhere.
  bool plain = true;
  bool binary = false;
};

// In one look at its bytes, what upper-casing the head and asking NameOf,
// IsBinary and the CHARSET and QUOTED-PRINTABLE finds would tell: a card is
// made of short heads, and each look-up was a pass of its own.
HeadGlance GlanceAt(std::string_view head) {
  HeadGlance glance;
  std::size_t semicolon = head.size();
  std::size_t nameStart = 0;
  const auto look = [&](std::size_t i) {
    switch (head[i]) {
      case ';':
        if (semicolon == head.size()) semicolon = i;
        break;
      case '.':
        if (semicolon == head.size()) nameStart = i + 1;
        break;
      case 'C':
      case 'c':
        if (glance.plain && EqualsIgnoringCase(head.substr(i, 7), "CHARSET")) glance.plain = false;
        break;
      case 'Q':
      case 'q':
        if (glance.plain && EqualsIgnoringCase(head.substr(i, 16), "QUOTED-PRINTABLE")) {
          glance.plain = false;
        }
        break;
      case 'B':
      case 'b':
        if (!glance.binary && StartsWord(head, i)) {
          glance.binary =
              EndsWord(head, i + 1) ||
              (EqualsIgnoringCase(head.substr(i, 6), "BASE64") && EndsWord(head, i + 6));
        }
        break;
      default:
        break;
    }
  };
  // Only the bytes that may mean something are looked at, a word at a time:
  // with the letters folded to lower case, ';', '.', 'c', 'q' and 'b' mark
  // them (and ESC or SO, which look and pass).
  std::size_t i = 0;
  for (; i + 8 <= head.size(); i += 8) {
    const std::uint64_t folded = byte_words::Load(head.data() + i) | byte_words::kBlanks;
    std::uint64_t marks = byte_words::BytesEqual(folded, ';') |
                          byte_words::BytesEqual(folded, '.') |
                          byte_words::BytesEqual(folded, 'c') |
                          byte_words::BytesEqual(folded, 'q') | byte_words::BytesEqual(folded, 'b');
    for (; marks != 0; marks &= marks - 1) look(i + byte_words::FirstMarked(marks));
  }
  for (; i < head.size(); ++i) look(i);
  glance.name = head.substr(nameStart, semicolon - nameStart);
  const std::string_view name = glance.name;
  glance.binary = glance.binary || EqualsIgnoringCase(name, "PHOTO") ||
                  EqualsIgnoringCase(name, "LOGO") || EqualsIgnoringCase(name, "SOUND") ||
                  EqualsIgnoringCase(name, "KEY");
  return glance;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Quoted-printable undone where it stands: the text only shrinks.
void QuotedPrintableDecodeInPlace(std::string& text) {
  std::size_t out = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '=' && i + 2 < text.size()) {
      const int high = HexDigit(text[i + 1]);
      const int low = HexDigit(text[i + 2]);
      if (high >= 0 && low >= 0) {
        text[out++] = static_cast<char>(high * 16 + low);
        i += 2;
        continue;
      }
    }
    text[out++] = text[i];
  }
  text.resize(out);
}

bool IsValidUtf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    // ASCII a word at a time: most of a card is.
    std::uint64_t word;
    if (i + sizeof word <= text.size()) {
      std::memcpy(&word, text.data() + i, sizeof word);
      if ((word & 0x8080808080808080ULL) == 0) {
        i += sizeof word;
        continue;
      }
    }
    if (static_cast<unsigned char>(text[i]) < 0x80) {
      ++i;
    } else if (!utf8::Next(text, i)) {
      return false;
    }
  }
  return true;
}

enum class Charset { kUtf8, kWindows1252, kUtf8ElseWindows1252 };

// Where the next '\\' or ';' (or ',' when `commas`) of a value is from
// `from`, or its end: a word at a time, as most values hold none.
std::size_t NextStop(std::string_view value, std::size_t from, bool commas) {
  std::size_t at = from;
  for (; at + 8 <= value.size(); at += 8) {
    const std::uint64_t w = byte_words::Load(value.data() + at);
    std::uint64_t stops = byte_words::BytesEqual(w, '\\') | byte_words::BytesEqual(w, ';');
    if (commas) stops |= byte_words::BytesEqual(w, ',');
    if (stops != 0) return at + byte_words::FirstMarked(stops);
  }
  while (at < value.size() && value[at] != '\\' && value[at] != ';' &&
         !(commas && value[at] == ',')) {
    ++at;
  }
  return at;
}

}  // namespace

bool VcardProperty::HasType(std::string_view type) const {
  for (const auto& [name, value] : parameters) {
    if (name == "TYPE" && value == type) return true;
  }
  return false;
}

std::string VcardProperty::Joined() const {
  std::string out;
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (i > 0) out += ';';
    out += values[i];
  }
  return out;
}

const VcardProperty* VcardCard::Find(std::string_view name) const {
  for (const VcardProperty& property : properties) {
    if (property.name == name) return &property;
  }
  return nullptr;
}

VcardReader::VcardReader(const std::filesystem::path& path, fileio::FileSystem& fileSystem)
    : path_(path),
      file_(fileio::InputFile::Open(path, fileSystem)),
      window_(fileio::kFileBufferSize) {
  fileSize_ = file_.Size();
}

namespace {

std::string LongLine() {
  return Fill(Tr("ligne de plus de %1 octets, ce n'est pas une vCard"),
              {std::to_string(VcardReader::kMaxLineOctets)});
}

}  // namespace

void VcardReader::Fail(int line, const std::string& problem) const {
  throw RuntimeError(kUnreadableLine,
                     Fill(Tr("Le fichier vCard %1, ligne %2 : %3."),
                          {DisplayPath(path_), std::to_string(std::max(line, 1)), problem}));
}

bool VcardReader::Refill() {
  const std::int64_t windowStart = fileOffset_ - static_cast<std::int64_t>(windowEnd_);
  const std::size_t from =
      keepFrom_ < 0 ? windowPos_ : static_cast<std::size_t>(keepFrom_ - windowStart);
  const std::size_t kept = windowEnd_ - from;
  if (fileOffset_ >= fileSize_ || kept == window_.size()) return false;
  std::memmove(window_.data(), window_.data() + from, kept);
  windowPos_ -= from;
  windowEnd_ = kept;
  const std::size_t read = file_.ReadAt(fileOffset_, window_.data() + kept, window_.size() - kept);
  if (read == 0) return false;
  // The address books of classic Mac OS end their lines with a CR alone.
  if (fileOffset_ == 0 && std::memchr(window_.data(), '\n', read) == nullptr &&
      std::memchr(window_.data(), '\r', read) != nullptr) {
    lineEnd_ = '\r';
  }
  if (fileOffset_ <= fedUntil_ && fileOffset_ + static_cast<std::int64_t>(read) > fedUntil_) {
    const auto seen = static_cast<std::size_t>(fedUntil_ - fileOffset_);
    fedUntil_ = fileOffset_ + static_cast<std::int64_t>(read);
    valid_.Feed(std::string_view(window_.data() + kept + seen, read - seen),
                fedUntil_ >= fileSize_);
  }
  fileOffset_ += static_cast<std::int64_t>(read);
  windowEnd_ = kept + read;
  // Asked once a window rather than once a line: a NUL is rare.
  windowHasNul_ = std::memchr(window_.data(), '\0', windowEnd_) != nullptr;
  return true;
}

bool VcardReader::ReadPhysical(std::string& line) {
  line.clear();
  bool any = false;
  bool mayHoldNul = false;
  for (;;) {
    if (windowPos_ == windowEnd_ && !Refill()) break;
    any = true;
    mayHoldNul = mayHoldNul || windowHasNul_;  // a line may span two windows
    const char* start = window_.data() + windowPos_;
    const std::size_t available = windowEnd_ - windowPos_;
    const void* found = std::memchr(start, lineEnd_, available);
    const std::size_t take =
        found ? static_cast<std::size_t>(static_cast<const char*>(found) - start) : available;
    if (line.size() + take > kMaxLineOctets + 1) {
      Fail(physicalLines_ + 1, LongLine());
    }
    line.append(start, take);
    windowPos_ += take;
    if (found) {
      ++windowPos_;
      break;
    }
  }
  if (!any) return false;
  ++physicalLines_;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  if (line.size() > kMaxLineOctets) {
    Fail(physicalLines_, LongLine());
  }
  if (atStart_) {
    atStart_ = false;
    const std::string_view start(line);
    if (start.starts_with(std::string_view("\xFF\xFE\0\0", 4)) ||
        start.starts_with(std::string_view("\0\0\xFE\xFF", 4))) {
      Fail(1, Tr("fichier en UTF-32, seul l'UTF-8 est lu"));
    }
    if (start.starts_with("\xFF\xFE") || start.starts_with("\xFE\xFF")) {
      Fail(1, Tr("fichier en UTF-16, seul l'UTF-8 est lu"));
    }
    if (line.compare(0, 3, "\xEF\xBB\xBF") == 0) line.erase(0, 3);
  }
  if (mayHoldNul && line.find('\0') != std::string::npos) {
    Fail(physicalLines_, Tr("octet nul dans le texte"));
  }
  return true;
}

bool VcardReader::NextPhysical(std::string& line, int& number) {
  if (hasAhead_) {
    hasAhead_ = false;
    line.swap(ahead_);
    number = aheadNumber_;
    return true;
  }
  if (!ReadPhysical(line)) return false;
  number = physicalLines_;
  return true;
}

bool VcardReader::NextLogical(RawLine& out) {
  int number = 0;
  do {
    if (!NextPhysical(out.text, number)) return false;
  } while (TrimWhite(out.text).empty());
  out.line = number;
  out.colon = std::string::npos;
  out.plainHead = false;

  bool decided = false;
  bool skip = false;
  bool quotedPrintable = false;
  const auto decide = [&] {
    const std::size_t colon = ValueStart(out.text);
    if (colon == std::string::npos) return;
    decided = true;
    std::string& head = head_;
    AssignUpper(head, std::string_view(out.text).substr(0, colon));
    out.colon = colon;
    out.plainHead = head.find("CHARSET") == std::string::npos &&
                    head.find("QUOTED-PRINTABLE") == std::string::npos;
    quotedPrintable = Contains(head, "QUOTED-PRINTABLE");
    if (IsBinary(head)) {
      skip = true;
      out.text.resize(colon + 1);
    }
  };
  decide();
  for (;;) {
    if (decided && quotedPrintable && !skip && !out.text.empty() && out.text.back() == '=') {
      // A soft line break of quoted-printable: the value goes on, as it is,
      // on the next line.
      std::string next;
      int nextNumber = 0;
      if (!NextPhysical(next, nextNumber)) break;
      out.text.pop_back();
      out.text += next;
    } else {
      aheadOffset_ = Position();
      if (!NextPhysical(ahead_, aheadNumber_)) break;
      if (ahead_.empty() || (ahead_[0] != ' ' && ahead_[0] != '\t')) {
        hasAhead_ = true;
        break;
      }
      if (!skip) {
        out.text.append(ahead_, 1);
        if (!decided) decide();
      }
    }
    if (out.text.size() > kMaxLineOctets) {
      Fail(out.line, Fill(Tr("propriété de plus de %1 octets"), {std::to_string(kMaxLineOctets)}));
    }
  }
  return true;
}

bool VcardReader::SkipLineByLine() { return Read(skipped_, false); }

bool VcardReader::NextLineByLine(VcardCard& card) { return Read(card, true); }

bool VcardReader::Skip() {
  // The first lines go the slow way: a byte-order mark, or a file in UTF-16,
  // is told there.
  if (!atStart_) {
    UnreadAhead();
    MarkHere(skimStart_);
    const Glance glance = Skim(false);
    if (glance != Glance::kUnsure) return glance == Glance::kCard;
    BackTo(skimStart_);
  }
  return SkipLineByLine();
}

bool VcardReader::Next(VcardCard& card) {
  if (!atStart_) {
    UnreadAhead();
    MarkHere(skimStart_);
    // The card's lines stay in the window until they are taken.
    keepFrom_ = skimStart_.offset;
    const Glance glance = Skim(true);
    if (glance == Glance::kCard) TakeSkimmed(card);
    keepFrom_ = -1;
    if (glance != Glance::kUnsure) return glance == Glance::kCard;
    BackTo(skimStart_);
  }
  return NextLineByLine(card);
}

void VcardReader::UnreadAhead() {
  if (!hasAhead_) return;
  hasAhead_ = false;
  physicalLines_ = aheadNumber_ - 1;
  const std::int64_t windowStart = fileOffset_ - static_cast<std::int64_t>(windowEnd_);
  if (aheadOffset_ >= windowStart) {
    windowPos_ = static_cast<std::size_t>(aheadOffset_ - windowStart);
  } else {
    fileOffset_ = aheadOffset_;
    windowPos_ = windowEnd_ = 0;
  }
}

VcardReader::Glance VcardReader::NextPhysicalView(std::string_view& line, int& number) {
  for (;;) {
    const char* start = window_.data() + windowPos_;
    const std::size_t available = windowEnd_ - windowPos_;
    if (const void* found = std::memchr(start, lineEnd_, available)) {
      const auto length = static_cast<std::size_t>(static_cast<const char*>(found) - start);
      line = std::string_view(start, length);
      windowPos_ += length + 1;
      break;
    }
    if (fileOffset_ >= fileSize_) {
      // The last line, without a line end.
      if (available == 0) return Glance::kEnd;
      line = std::string_view(start, available);
      windowPos_ = windowEnd_;
      break;
    }
    if (!Refill()) return Glance::kUnsure;
  }
  number = ++physicalLines_;
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  if (windowHasNul_ && std::memchr(line.data(), '\0', line.size()) != nullptr) {
    return Glance::kUnsure;
  }
  return Glance::kCard;
}

int VcardReader::PeekFirstByte() {
  if (windowPos_ == windowEnd_ && !Refill()) return fileOffset_ >= fileSize_ ? kNoByte : kUntold;
  return static_cast<unsigned char>(window_[windowPos_]);
}

// A card whose every line is a plain property (no quoted-printable, no
// charset, no head folded, nothing to refuse) is told from its lines as they
// lie in the window: it reads as it would line by line, and would not be
// refused. At the first thing of another kind it answers kUnsure, and the
// card is read again from its start the long way, which refuses it or not.
VcardReader::Glance VcardReader::Skim(bool keepSpans) {
  std::string_view line;
  int number = 0;
  Glance got;
  do {
    got = NextPhysicalView(line, number);
    if (got != Glance::kCard) return got;
  } while (TrimWhite(line).empty());
  if (!IsLine(line, "BEGIN:VCARD")) return Glance::kUnsure;
  const int afterBegin = PeekFirstByte();
  if (afterBegin == ' ' || afterBegin == '\t' || afterBegin == kUntold) return Glance::kUnsure;
  skimFirstLine_ = number;
  skimVersion_.assign("2.1");
  spanCount_ = 0;
  std::size_t total = 0;
  for (;;) {
    const std::int64_t begin = Position();
    got = NextPhysicalView(line, number);
    if (got != Glance::kCard) return Glance::kUnsure;
    if (TrimWhite(line).empty()) continue;
    if (line.front() == ' ' || line.front() == '\t') return Glance::kUnsure;
    const int lineNumber = number;
    const std::size_t colon = ValueStartByWords(line);
    if (colon == std::string_view::npos) return Glance::kUnsure;
    const HeadGlance head = GlanceAt(line.substr(0, colon));
    if (!head.plain) return Glance::kUnsure;
    // The line's bytes may move in the window once its next line is read.
    const auto nameStart = static_cast<std::size_t>(head.name.data() - line.data());
    // Lines that shape the card are looked at only when whole on one line.
    const bool isVersion = EqualsIgnoringCase(head.name, "VERSION");
    const bool isEnd = EqualsIgnoringCase(head.name, "END");
    const bool isBegin = EqualsIgnoringCase(head.name, "BEGIN");
    const bool shaping = isVersion || isEnd || isBegin;
    const bool endsCard = isEnd && IsLine(line, "END:VCARD");
    if (isBegin && IsLine(line, "BEGIN:VCARD")) return Glance::kUnsure;
    if (isVersion) skimVersion_.assign(TrimWhite(line.substr(colon + 1)));
    // A binary value is left out of what the card holds, its folds too.
    const bool binary = head.binary;
    std::size_t size = binary ? colon + 1 : line.size();
    std::int64_t end = OffsetOf(line.data() + line.size());
    bool folded = false;
    for (;;) {
      const int next = PeekFirstByte();
      if (next == kUntold) return Glance::kUnsure;
      if (next != ' ' && next != '\t') break;
      if (shaping) return Glance::kUnsure;
      if (NextPhysicalView(line, number) != Glance::kCard) return Glance::kUnsure;
      folded = true;
      end = OffsetOf(line.data() + line.size());
      if (!binary) size += line.size() - 1;
      if (size > kMaxLineOctets) return Glance::kUnsure;
    }
    if (endsCard) break;
    total += size;
    if (total > kMaxCardOctets) return Glance::kUnsure;
    if (keepSpans) {
      if (spanCount_ == spans_.size()) spans_.resize(std::max<std::size_t>(16, spanCount_ * 2));
      const std::int64_t start = skimStart_.offset;
      spans_[spanCount_++] = Span{static_cast<std::size_t>(begin - start),
                                  static_cast<std::size_t>(end - start),
                                  colon,
                                  nameStart,
                                  head.name.size(),
                                  lineNumber,
                                  folded,
                                  binary};
    }
  }
  // A 2.1 card of plain lines is read in UTF-8 else Windows-1252, which
  // refuses nothing; a later one must be UTF-8 throughout.
  if (skimVersion_ != "2.1" && !valid_.ValidBefore(Position())) return Glance::kUnsure;
  sawCard_ = true;
  return Glance::kCard;
}

void VcardReader::TakeSkimmed(VcardCard& card) {
  card.version.assign(skimVersion_);
  card.firstLine = skimFirstLine_;
  const std::int64_t windowStart = fileOffset_ - static_cast<std::int64_t>(windowEnd_);
  const char* base = window_.data() + (skimStart_.offset - windowStart);
  const bool valid = valid_.ValidBefore(Position());
  std::size_t kept = 0;
  for (std::size_t i = 0; i < spanCount_; ++i) {
    const Span& span = spans_[i];
    std::string_view text(base + span.begin, span.binary ? span.colon + 1 : span.end - span.begin);
    if (span.folded && !span.binary) {
      // Only a folded value is copied: each line end and the blank after it
      // left out.
      unfolded_.clear();
      const char* at = base + span.begin;
      const char* end = base + span.end;
      for (;;) {
        const void* found = std::memchr(at, lineEnd_, static_cast<std::size_t>(end - at));
        const char* stop = found ? static_cast<const char*>(found) : end;
        auto length = static_cast<std::size_t>(stop - at);
        if (found && lineEnd_ == '\n' && length > 0 && at[length - 1] == '\r') --length;
        unfolded_.append(at, length);
        if (!found) break;
        at = stop + 2;
      }
      text = unfolded_;
    }
    // A card Skim let through refuses nothing: a property not kept needs no
    // decoding to be checked.
    if (!Wanted(text.substr(span.nameStart, span.nameLength))) continue;
    if (kept == card.properties.size()) card.properties.emplace_back();
    Decode(text, span.colon, span.line, card.version, valid, card.properties[kept++]);
  }
  card.properties.resize(kept);
}

bool VcardReader::Wanted(std::string_view name) const {
  if (keptNames_.empty()) return true;
  for (const std::string& kept : keptNames_) {
    if (EqualsIgnoringCase(name, kept)) return true;
  }
  return false;
}

void VcardReader::KeepOnly(std::vector<std::string> names) { keptNames_ = std::move(names); }

void VcardReader::MarkHere(Mark& mark) const {
  mark.offset = fileOffset_ - static_cast<std::int64_t>(windowEnd_ - windowPos_);
  mark.physicalLines = physicalLines_;
  mark.ahead.assign(ahead_);
  mark.aheadNumber = aheadNumber_;
  mark.hasAhead = hasAhead_;
  mark.aheadOffset = aheadOffset_;
}

void VcardReader::BackTo(const Mark& mark) {
  const std::int64_t windowStart = fileOffset_ - static_cast<std::int64_t>(windowEnd_);
  if (mark.offset >= windowStart && mark.offset <= fileOffset_) {
    // Still in the window.
    windowPos_ = static_cast<std::size_t>(mark.offset - windowStart);
  } else {
    // The window is read anew from there.
    fileOffset_ = mark.offset;
    windowPos_ = windowEnd_ = 0;
  }
  physicalLines_ = mark.physicalLines;
  ahead_.assign(mark.ahead);
  aheadNumber_ = mark.aheadNumber;
  hasAhead_ = mark.hasAhead;
  aheadOffset_ = mark.aheadOffset;
}

void VcardReader::Take(const RawLine& raw, VcardCard& card, bool keep, bool valid,
                       std::size_t& kept) {
  if (!keep) {
    // Only what can refuse the card: its bytes as text. A 3.0 or 4.0 line
    // without quoted-printable or charset is valid exactly when its raw bytes
    // are; anything else is decoded to know.
    if (card.version != "2.1" && raw.plainHead) {
      if (!valid && !IsValidUtf8(raw.text)) {
        Fail(raw.line, Tr("texte qui n'est pas de l'UTF-8 valide"));
      }
    } else {
      Decode(raw.text, raw.colon, raw.line, card.version, valid, unkept_);
    }
    return;
  }
  if (!Wanted(NameOf(std::string_view(raw.text).substr(0, raw.colon)))) {
    Decode(raw.text, raw.colon, raw.line, card.version, valid, unkept_);
    return;
  }
  if (kept == card.properties.size()) card.properties.emplace_back();
  Decode(raw.text, raw.colon, raw.line, card.version, valid, card.properties[kept++]);
}

bool VcardReader::Read(VcardCard& card, bool keep) {
  card.version = "2.1";
  // An empty or blank file is an address book of no card, as the vCard
  // transfers write it for a source of no record.
  if (!NextLogical(first_)) return false;
  if (!IsLine(first_.text, "BEGIN:VCARD")) {
    // Said as a person who opened the wrong file reads it, not in the
    // format's words.
    Fail(first_.line, sawCard_ ? Tr("texte hors d'une fiche, BEGIN:VCARD attendu")
                               : Tr("ce fichier n'est pas un carnet vCard : il devrait commencer "
                                    "par BEGIN:VCARD"));
  }
  sawCard_ = true;
  card.firstLine = first_.line;
  const std::string started = std::to_string(card.firstLine);
  MarkHere(cardStart_);
  // First the card's shape: whole, of lines that are properties, and its
  // version; what its values hold is seen once the version is known.
  rawCount_ = 0;
  bool held = true;
  std::size_t heldOctets = 0;
  std::size_t total = 0;
  for (;;) {
    if (held && rawCount_ == rawLines_.size())
      rawLines_.resize(std::max<std::size_t>(16, rawCount_ * 2));
    RawLine& raw = held ? rawLines_[rawCount_] : passing_;
    if (!NextLogical(raw)) {
      Fail(physicalLines_,
           Fill(Tr("la fiche commencée ligne %1 n'est pas terminée (END:VCARD manquant)"),
                {started}));
    }
    if (IsLine(raw.text, "END:VCARD")) break;
    if (IsLine(raw.text, "BEGIN:VCARD")) {
      Fail(raw.line,
           Fill(Tr("BEGIN:VCARD alors que la fiche commencée ligne %1 n'est pas terminée"),
                {started}));
    }
    total += raw.text.size();
    if (total > kMaxCardOctets) {
      Fail(raw.line, Fill(Tr("la fiche commencée ligne %1 dépasse %2 octets"),
                          {started, std::to_string(kMaxCardOctets)}));
    }
    if (raw.colon == std::string::npos) {
      Fail(raw.line, Tr("ligne sans « : », ce n'est pas une propriété vCard"));
    }
    const std::string_view text = raw.text;
    if (EqualsIgnoringCase(NameOf(text.substr(0, raw.colon)), "VERSION")) {
      card.version = std::string(TrimWhite(text.substr(raw.colon + 1)));
    }
    if (held) {
      ++rawCount_;
      heldOctets += raw.text.size();
      held = heldOctets <= kHeldOctets && rawCount_ < kHeldLines;
    }
  }
  std::size_t kept = 0;
  if (held) {
    // Every line of the card is read: whether they all lie where the file
    // is UTF-8 is asked once.
    const bool valid = valid_.ValidBefore(Position());
    for (std::size_t i = 0; i < rawCount_; ++i) Take(rawLines_[i], card, keep, valid, kept);
  } else {
    // Too big to hold: its lines once more, each taken as it comes. They
    // read as they did, so only the END:VCARD ends them.
    Mark end;
    MarkHere(end);
    BackTo(cardStart_);
    while (NextLogical(passing_) && !IsLine(passing_.text, "END:VCARD")) {
      Take(passing_, card, keep, valid_.ValidBefore(Position()), kept);
    }
    BackTo(end);
  }
  if (keep) card.properties.resize(kept);
  return true;
}

void VcardReader::Decode(std::string_view text, std::size_t colon, int line,
                         const std::string& version, bool valid, VcardProperty& property) const {
  const std::string_view head = text.substr(0, colon);
  const std::string_view value = text.substr(colon + 1);
  property.line = line;
  const std::size_t semicolon = head.find(';');
  const std::string_view groupAndName = head.substr(0, semicolon);
  const std::size_t dot = groupAndName.rfind('.');
  if (dot == std::string_view::npos) {
    AssignUpper(property.name, groupAndName);
    property.group.clear();
  } else {
    AssignUpper(property.name, groupAndName.substr(dot + 1));
    property.group.assign(groupAndName.substr(0, dot));
  }
  property.parameters.clear();

  bool quotedPrintable = false;
  Charset charset = version == "2.1" ? Charset::kUtf8ElseWindows1252 : Charset::kUtf8;
  // Parameters: ';'-separated, NAME=VALUE or a bare 2.1 value, values
  // comma-separated and perhaps quoted.
  std::string_view rest =
      semicolon == std::string_view::npos ? std::string_view{} : head.substr(semicolon + 1);
  while (!rest.empty()) {
    std::size_t end = 0;
    bool quoted = false;
    while (end < rest.size() && (quoted || rest[end] != ';')) {
      if (rest[end] == '"') quoted = !quoted;
      ++end;
    }
    const std::string_view parameter = rest.substr(0, end);
    rest = end < rest.size() ? rest.substr(end + 1) : std::string_view{};
    const std::size_t equals = parameter.find('=');
    const std::string name = equals == std::string_view::npos
                                 ? "TYPE"
                                 : UpperAscii(TrimWhite(parameter.substr(0, equals)));
    const std::string_view values =
        equals == std::string_view::npos ? parameter : parameter.substr(equals + 1);
    if (name == "TYPE") {
      // Comma-separated, perhaps inside quotes: TYPE="work,voice".
      std::string lowered;
      for (const char c : values) {
        if (c != '"') lowered += Lower(c);
      }
      std::size_t start = 0;
      for (std::size_t k = 0; k <= lowered.size(); ++k) {
        if (k == lowered.size() || lowered[k] == ',') {
          const std::string_view one =
              TrimWhite(std::string_view(lowered).substr(start, k - start));
          if (!one.empty()) property.parameters.emplace_back("TYPE", std::string(one));
          start = k + 1;
        }
      }
    } else {
      std::string_view one = TrimWhite(values);
      if (one.size() >= 2 && one.front() == '"' && one.back() == '"') {
        one = one.substr(1, one.size() - 2);
      }
      property.parameters.emplace_back(name, std::string(one));
    }
  }
  for (const auto& [name, parameterValue] : property.parameters) {
    if ((name == "ENCODING" || name == "TYPE") &&
        EqualsIgnoringCase(parameterValue, "QUOTED-PRINTABLE")) {
      quotedPrintable = true;
    }
    if (name == "CHARSET") {
      const std::string upper = UpperAscii(parameterValue);
      if (upper == "UTF-8" || upper == "UTF8" || upper == "US-ASCII" || upper == "ASCII") {
        charset = Charset::kUtf8;
      } else if (upper == "ISO-8859-1" || upper == "WINDOWS-1252" || upper == "CP1252" ||
                 upper == "LATIN1") {
        charset = Charset::kWindows1252;
      } else {
        Fail(line, Fill(Tr("jeu de caractères « %1 » non pris en charge"), {parameterValue}));
      }
    }
  }

  // Components: split at the unescaped ';', then each unescaped. Version 2.1
  // escapes the ';' only; a backslash before anything else is text there.
  // Each is built in the property's own storage, kept from card to card.
  const bool escapes = version != "2.1";
  // Several family names, given names or prefixes: one name each, as a
  // person writes them.
  const bool listComponents = escapes && property.name == "N";
  std::size_t count = 0;
  std::string* component = nullptr;
  const auto start = [&] {
    if (count == property.values.size()) property.values.emplace_back();
    component = &property.values[count++];
    component->clear();
  };
  const auto finish = [&] {
    std::string& text = *component;
    if (listComponents) {
      while (!text.empty() && text.back() == ' ') text.pop_back();
    }
    if (quotedPrintable) {
      QuotedPrintableDecodeInPlace(text);
      LineBreaksAsLineFeeds(text);
    }
    // Unescaping takes ASCII bytes only, so the raw bytes' validity holds
    // for the value; quoted-printable makes bytes of its own.
    const bool known = valid && !quotedPrintable;
    bool utf8 = charset == Charset::kUtf8;
    if (charset == Charset::kUtf8ElseWindows1252) utf8 = known || IsValidUtf8(text);
    if (utf8) {
      if (!known && !IsValidUtf8(text)) {
        Fail(line, Tr("texte qui n'est pas de l'UTF-8 valide"));
      }
    } else {
      std::string converted;
      AppendAnsiAsUtf8(text, converted);
      text.swap(converted);
    }
  };
  start();
  for (std::size_t i = 0; i < value.size(); ++i) {
    const char c = value[i];
    if (c == '\\' && i + 1 < value.size()) {
      const char next = value[i + 1];
      if (next == ';') {
        *component += ';';
        ++i;
        continue;
      }
      if (escapes) {
        if (next == 'n' || next == 'N') {
          *component += '\n';
          ++i;
          continue;
        }
        if (next == '\\' || next == ',') {
          *component += next;
          ++i;
          continue;
        }
      }
    }
    if (c == ';') {
      finish();
      start();
      continue;
    }
    if (listComponents && c == ',') {
      while (!component->empty() && component->back() == ' ') component->pop_back();
      if (!component->empty()) *component += ' ';
      while (i + 1 < value.size() && value[i + 1] == ' ') ++i;
      continue;
    }
    // The bytes up to the next that means something go in one piece.
    const std::size_t run = NextStop(value, i + 1, listComponents);
    component->append(value.data() + i, run - i);
    i = run - 1;
  }
  finish();
  property.values.resize(count);
}

}  // namespace morvil
