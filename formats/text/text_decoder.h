// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "formats/text/ansi_text.h"
#include "formats/text/codepage.h"
#include "formats/text/text_page.h"

namespace morvil {

// Turns text of a source page into the ANSI bytes the rest of the system
// works on, for a text bound for a phonebook of OEM page `target`: each
// character the target page holds becomes the ANSI byte that the lossless
// table pairs with its OEM byte, so that writing it gives that very
// character; each one it lacks is spelt out in plain letters (œ -> oe,
// € -> EUR, Ж -> ZH) and remembered, so that the record can be reported.
//
// Single-byte pages go through a 256-entry table built once, through iconv;
// UTF-8 is read directly; the East Asian pages go through iconv text by text.
class TextDecoder {
 public:
  // Throws RuntimeError when iconv does not know the page.
  TextDecoder(const TextPage& source, OemCodePage target);
  ~TextDecoder();
  TextDecoder(const TextDecoder&) = delete;
  TextDecoder& operator=(const TextDecoder&) = delete;

  // The `n` bytes at `src` decoded up to the first byte 0, filled with blanks
  // on the right to at least the length of what was decoded (so that a field
  // keeps its width however many bytes a character took); the bytes from that
  // 0 on follow as they are. Characters spelt out are added to `spelled`
  // (each once) when it is given.
  void Decode(const unsigned char* src, std::size_t n, AnsiString& out,
              std::vector<char32_t>* spelled) const;

  // The whole of `text` decoded into `out` (replaced), without the fill: for
  // the values of a vCard or a CSV file, which have no width to keep.
  void DecodeText(std::string_view text, AnsiString& out, std::vector<char32_t>* spelled) const;
  // The same with each control, or run of them, as one blank, in the same
  // pass: what BlankControls would then make of it. For UTF-8 text the C1
  // controls (U+0080-U+009F) are controls too, so that a run of either kind
  // is one blank, as for every other source; a vCard or a CSV value reaches
  // the phonebook so. `text` may not lie in `out`.
  void DecodeTextWithoutControls(std::string_view text, AnsiString& out,
                                 std::vector<char32_t>* spelled) const;

  // The same text as UTF-8, every character kept, for outputs that hold them
  // all (vCard, CSV): nothing is spelt out, the text ends at the first byte
  // 0, C1 controls are blanks and bytes the page cannot read are U+FFFD.
  void DecodeToUtf8(const unsigned char* src, std::size_t n, std::string& out) const;
  // The same with each control character (U+0000-U+001F, U+007F), or run of
  // them, as one blank: what BlankControls would then make of it, in the
  // same pass over the text.
  void DecodeToUtf8WithoutControls(const unsigned char* src, std::size_t n, std::string& out) const;
  // The same without the blanks at either end, as an address book keeps a
  // value: the blanks that pad a dBase field are never decoded.
  void DecodeTrimmedToUtf8WithoutControls(const unsigned char* src, std::size_t n,
                                          std::string& out) const;
  // Whether printable ASCII reads as itself, and the blank 0x20 is one:
  // true for UTF-8 and for every single-byte page but a few old ones.
  [[nodiscard]] bool KeepsAscii() const noexcept { return kind_ == Kind::kUtf8 || asciiSame_; }
  // The longest UTF-8 text DecodeTextWithoutControls decodes in a buffer of
  // the stack: a card's or a row's value nearly always.
  static constexpr std::size_t kShortText = 256;

 private:
  void Put(char32_t c, char32_t next, AnsiString& out, std::vector<char32_t>* spelled) const;
  // Appends `c`, which the target page lacks, spelt out.
  void Spell(char32_t c, char32_t next, AnsiString& out, std::vector<char32_t>* spelled) const;
  void DecodeUtf8(const unsigned char* src, std::size_t n, AnsiString& out,
                  std::vector<char32_t>* spelled) const;
  // DecodeTextWithoutControls for UTF-8 of at most kShortText bytes, in one
  // pass over a buffer of the stack; false, `out` untouched, when a
  // character must be spelt out.
  bool DecodeShortUtf8WithoutControls(std::string_view text, AnsiString& out) const;
  [[nodiscard]] unsigned char LatinAt(const unsigned char* src, std::size_t i, std::size_t n) const;
  // The rest of DecodeTextWithoutControls: apart, so that the short way
  // pays nothing for it on its way in.
  [[gnu::noinline]] void DecodeLongTextWithoutControls(std::string_view text, AnsiString& out,
                                                       std::vector<char32_t>* spelled) const;
  // DecodeTextWithoutControls for UTF-8 over `out`, a copy of `text`, from
  // `from` on.
  void DecodeUtf8WithoutControlsFrom(std::string_view text, std::size_t from, AnsiString& out,
                                     std::vector<char32_t>* spelled) const;
  // `c`, which the target page lacks, spelt out at `o` of `out`, the next
  // character being at `i` of `text`; `out` is then made to hold the rest
  // of the text after `o` again. False when the spelling is empty.
  bool SpellAt(std::string_view text, std::size_t i, char32_t c, AnsiString& out, std::size_t& o,
               std::vector<char32_t>* spelled) const;
  void DecodeSingleByte(const unsigned char* src, std::size_t n, AnsiString& out,
                        std::vector<char32_t>* spelled) const;
  void DecodeIconv(const unsigned char* src, std::size_t n, AnsiString& out,
                   std::vector<char32_t>* spelled) const;
  void IconvChars(const unsigned char* src, std::size_t n, std::u32string& chars) const;
  template <bool kBlankControls>
  void ToUtf8(const unsigned char* src, std::size_t n, std::string& out) const;
  // The `text` bytes at `src` (no byte 0 among them) written over `out` from
  // `start` on; `out` ends where they do.
  template <bool kBlankControls>
  void PutUtf8(const unsigned char* src, std::size_t text, std::string& out,
               std::size_t start) const;

  enum class Kind { kUtf8, kSingleByte, kIconv };
  Kind kind_;
  const CodePage& target_;
  // Single-byte pages: each byte's character (U+FFFD where the page has
  // none), and the ANSI byte it becomes, 0 where it must be spelt out.
  std::array<char32_t, 256> chars_{};
  std::array<unsigned char, 256> ansi_{};
  // Whether the page's lower half is ASCII, as in all but a few old pages.
  bool asciiSame_ = false;
  // Single-byte pages: each byte's character as UTF-8 (at most three bytes,
  // its length in the fourth, in the order of memory), a C1 control as a
  // blank: one lookup a byte. The same with 0 for a control, to be blanked.
  std::array<std::uint32_t, 256> utf8Of_{};
  std::array<std::uint32_t, 256> utf8OrControl_{};
  // UTF-8: the ANSI byte of each character up to U+00FF, 0 where it must be spelt out.
  std::array<unsigned char, 256> latin_{};
  struct Iconv;
  std::unique_ptr<Iconv> iconv_;
};

}  // namespace morvil
