// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "formats/files/fileio.h"
#include "formats/text/utf8_windows.h"

namespace morvil {

// One property of a card, decoded: its name in upper case (group prefix
// dropped), its parameters, and its value split into components at the
// unescaped ';', each unescaped, quoted-printable and charset undone, UTF-8.
// A line break of a value is one '\n', however the card wrote it. In 3.0
// and 4.0 the components of N are lists: their items come joined by one
// blank ("N:Núñez,García" has the family name "Núñez García").
struct VcardProperty {
  std::string name;
  // The group prefix as written ("item1" of "item1.TEL"), empty when none:
  // Apple and khard put a TEL's label in an X-ABLABEL of the same group.
  std::string group;
  // Parameter names upper-cased; TYPE values one per entry, lower-cased. A
  // bare parameter of version 2.1 ("WORK") is a TYPE.
  std::vector<std::pair<std::string, std::string>> parameters;
  std::vector<std::string> values;
  int line = 0;

  [[nodiscard]] bool HasType(std::string_view type) const;
  // The components joined back with ';', for properties of a single text.
  [[nodiscard]] std::string Joined() const;
};

struct VcardCard {
  int firstLine = 0;
  // "2.1", "3.0" or "4.0" as the card says; "2.1" when it says nothing.
  std::string version;
  std::vector<VcardProperty> properties;

  // The first property of that name, or nullptr.
  [[nodiscard]] const VcardProperty* Find(std::string_view name) const;
};

// Reads the cards of a vCard file (versions 2.1, 3.0, 4.0) one at a time,
// through a fixed window of the file, so memory stays flat whatever the
// number of cards. Folded lines are unfolded; a leading byte-order mark is
// passed over; binary values (photos, logos, sounds, keys, anything in
// base64) are skipped without being held. Version 3.0 and 4.0 cards must be
// UTF-8; a 2.1 card is read in its CHARSET, else as UTF-8 when it is valid,
// else as Windows-1252, the code page the writers of that time used.
//
// Anything that is not a vCard is refused with a RuntimeError naming the
// file and the line: text outside a card, a file without BEGIN:VCARD, a card
// without END:VCARD, a line of more than kMaxLineOctets, a NUL byte, invalid
// UTF-8, an unknown charset.
class VcardReader {
 public:
  static constexpr std::size_t kMaxLineOctets = 1 << 20;
  static constexpr std::size_t kMaxCardOctets = 4 << 20;

  VcardReader(const std::filesystem::path& path, fileio::FileSystem& fileSystem);

  // The next card into `card` (its storage reused); false after the last.
  [[nodiscard]] bool Next(VcardCard& card);
  // From now on Next keeps only the properties of these names (upper case,
  // group left out); the others are read and checked all the same. For a
  // transfer that maps a few of a card's properties: a card of millions of
  // others then costs no memory. Without it, Next keeps every property.
  void KeepOnly(std::vector<std::string> names);
  // The next card read and checked as Next does, but not kept: for a first
  // pass that counts the cards and finds what would refuse the file. A card
  // of plain lines is looked at where it lies in the read window; any other
  // is read again line by line, which words the refusals.
  [[nodiscard]] bool Skip();
  // Skip and Next the slow way, every card read line by line into held
  // copies: what they do for the cards they cannot tell at a glance, and
  // what they are measured against.
  [[nodiscard]] bool SkipLineByLine();
  [[nodiscard]] bool NextLineByLine(VcardCard& card);

 private:
  struct RawLine {
    std::string text;
    int line = 0;
    // Where its name and parameters end: its first ':' outside quotes.
    std::size_t colon = std::string::npos;
    // Its name and parameters say no CHARSET nor QUOTED-PRINTABLE.
    bool plainHead = false;
  };
  // Where the reading stands, to read a card's lines once more.
  struct Mark {
    std::int64_t offset = 0;
    int physicalLines = 0;
    std::string ahead;
    int aheadNumber = 0;
    bool hasAhead = false;
    std::int64_t aheadOffset = 0;
  };
  // A logical line of a skimmed card, from the card's first byte.
  struct Span {
    std::size_t begin = 0;
    std::size_t end = 0;  // its last line's end, line end left out
    std::size_t colon = 0;
    std::size_t nameStart = 0;  // its name, group left out
    std::size_t nameLength = 0;
    int line = 0;
    bool folded = false;
    bool binary = false;
  };
  bool Read(VcardCard& card, bool keep);
  // How a card went under the glance of Skim.
  enum class Glance { kCard, kEnd, kUnsure };
  // `keepSpans`: the card's lines are noted in spans_, for TakeSkimmed; the
  // window then keeps them, from keepFrom_ on.
  Glance Skim(bool keepSpans);
  void TakeSkimmed(VcardCard& card);
  [[nodiscard]] bool Wanted(std::string_view name) const;
  // The line read ahead put back into the window, to be read again.
  void UnreadAhead();
  [[nodiscard]] std::int64_t OffsetOf(const char* inWindow) const noexcept {
    return fileOffset_ - static_cast<std::int64_t>(windowEnd_) + (inWindow - window_.data());
  }
  // The unread bytes moved to the window's front, and the window filled up
  // after them; false at the end of the file or when they fill it already.
  bool Refill();
  // The next physical line as it lies in the window, valid until the next
  // read: kUnsure when it is longer than the window or holds a NUL byte.
  Glance NextPhysicalView(std::string_view& line, int& number);
  // The first byte of the next physical line, kNoByte at the end of the
  // file, kUntold when the window has no room to read it.
  static constexpr int kNoByte = -1;
  static constexpr int kUntold = -2;
  int PeekFirstByte();
  void MarkHere(Mark& mark) const;
  void BackTo(const Mark& mark);
  // One line of a card once its version is known: decoded, and kept in
  // `card` when `keep` and wanted, else only checked.
  // `valid`: its bytes are known to be UTF-8.
  void Take(const RawLine& raw, VcardCard& card, bool keep, bool valid, std::size_t& kept);
  // How far the file is read, its line read ahead included.
  [[nodiscard]] std::int64_t Position() const noexcept {
    return fileOffset_ - static_cast<std::int64_t>(windowEnd_ - windowPos_);
  }
  // The next physical line without its line end; false at the end of file.
  bool ReadPhysical(std::string& line);
  bool NextPhysical(std::string& line, int& number);
  // The next logical (unfolded) line, binary values left out.
  bool NextLogical(RawLine& out);
  void Decode(std::string_view text, std::size_t colon, int line, const std::string& version,
              bool valid, VcardProperty& property) const;
  [[noreturn]] void Fail(int line, const std::string& problem) const;

  std::filesystem::path path_;
  fileio::InputFile file_;
  std::int64_t fileSize_ = 0;
  std::int64_t fileOffset_ = 0;
  std::vector<char> window_;
  std::size_t windowPos_ = 0;
  std::size_t windowEnd_ = 0;
  int physicalLines_ = 0;
  char lineEnd_ = '\n';
  bool windowHasNul_ = false;  // or CR, for a file whose lines all end so
  bool atStart_ = true;
  // One physical line read ahead, to see whether it continues the last.
  std::string ahead_;
  int aheadNumber_ = 0;
  bool hasAhead_ = false;
  std::int64_t aheadOffset_ = 0;  // where it starts
  std::string head_;
  VcardCard skipped_;
  Mark skimStart_;
  std::string skimVersion_;
  int skimFirstLine_ = 0;
  std::vector<Span> spans_;
  std::size_t spanCount_ = 0;
  std::string unfolded_;
  // Where the window must keep the bytes from, -1 when nowhere.
  std::int64_t keepFrom_ = -1;
  // A card's lines are held until its END:VCARD tells its version (which
  // may come last) and that it is whole; a card beyond kHeldOctets or
  // kHeldLines is read a second time instead, so that memory stays flat.
  static constexpr std::size_t kHeldOctets = 256 << 10;
  static constexpr std::size_t kHeldLines = 1024;
  std::vector<RawLine> rawLines_;
  std::size_t rawCount_ = 0;
  RawLine first_;
  RawLine passing_;
  Mark cardStart_;
  VcardProperty unkept_;
  std::vector<std::string> keptNames_;
  // How far the file is UTF-8, as its windows tell; a card before that point
  // needs no look at its bytes. Each window is looked at once, however often
  // a card too big to hold makes it read.
  utf8::ValidWindows valid_;
  std::int64_t fedUntil_ = 0;
  bool sawCard_ = false;
};

}  // namespace morvil
