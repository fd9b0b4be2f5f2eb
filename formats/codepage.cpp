/*
 * Converts text between OEM code pages, Windows-1252 and UTF-8. Pair builds the OEM tables at
 * compile time from the upper halves of the code pages, and CodePage then converts byte by byte
 * through them, so a text keeps its length and can be turned back exactly. UTF-8 passes through
 * code points instead: AnsiToUtf8 looks each byte up and encodes it, while Utf8ToAnsi decodes,
 * searches the same table and puts "?" for what Windows-1252 lacks.
 */
#include "formats/codepage.h"

#include <cstdint>

namespace morvil {

namespace {

#include "formats/codepage_tables.inc"

using UpperHalf = std::array<char16_t, 128>;

struct PairedTables {
  CodePage::Table oemToAnsi{};
  CodePage::Table ansiToOem{};
};

// Shared characters first; then the leftovers of both sides, which have no
// counterpart, are paired in ascending byte order so that nothing is lost.
constexpr PairedTables Pair(const UpperHalf& oem, const UpperHalf& ansi) {
  PairedTables t{};
  for (int b = 0; b < 0x80; ++b) {
    t.oemToAnsi[b] = static_cast<unsigned char>(b);
    t.ansiToOem[b] = static_cast<unsigned char>(b);
  }
  std::array<bool, 128> oemPaired{};
  std::array<bool, 128> ansiPaired{};
  for (int o = 0; o < 128; ++o) {
    for (int a = 0; a < 128; ++a) {
      // The ansiPaired test keeps a byte from being claimed twice, which would break the
      // one-to-one mapping.
      if (!ansiPaired[a] && oem[o] == ansi[a]) {
        t.oemToAnsi[0x80 + o] = static_cast<unsigned char>(0x80 + a);
        t.ansiToOem[0x80 + a] = static_cast<unsigned char>(0x80 + o);
        oemPaired[o] = ansiPaired[a] = true;
        break;
      }
    }
  }
  // `a` only moves forward, which gives the ascending order. The inner loop needs no bound: each
  // match marked one byte on both sides, so as many are left over in one half as in the other.
  int a = 0;
  for (int o = 0; o < 128; ++o) {
    if (oemPaired[o]) continue;
    while (ansiPaired[a]) ++a;
    t.oemToAnsi[0x80 + o] = static_cast<unsigned char>(0x80 + a);
    t.ansiToOem[0x80 + a] = static_cast<unsigned char>(0x80 + o);
    ansiPaired[a] = true;
  }
  return t;
}

constexpr bool ExactInverses(const PairedTables& t) {
  for (int b = 0; b < 256; ++b) {
    if (t.ansiToOem[t.oemToAnsi[b]] != b || t.oemToAnsi[t.ansiToOem[b]] != b) return false;
  }
  return true;
}

constexpr PairedTables kCp850Tables = Pair(kCp850Upper, kWindows1252Upper);
constexpr PairedTables kCp437Tables = Pair(kCp437Upper, kWindows1252Upper);
static_assert(ExactInverses(kCp850Tables));
static_assert(ExactInverses(kCp437Tables));

// Three bytes at most, enough for the 16-bit values of the tables: U+20AC becomes E2 82 AC.
void AppendUtf8(char32_t c, std::string& out) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// Decodes one UTF-8 sequence at `i` and advances past it; a malformed
// sequence yields U+FFFD and advances by one byte only, so the next
// well-formed character is not swallowed.
char32_t NextCodePoint(std::string_view text, std::size_t& i) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char lead = byte(i);
  if (lead < 0x80) {
    ++i;
    return lead;
  }
  std::size_t length = 0;
  char32_t c = 0;
  char32_t minimum = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, c = lead & 0x1F, minimum = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, c = lead & 0x0F, minimum = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, c = lead & 0x07, minimum = 0x10000;
  }
  // Length is still 0 for a stray continuation byte, for C0 and C1, and for leads above F4; the
  // second test catches a sequence cut off by the end of the text.
  if (length == 0 || i + length > text.size()) {
    ++i;
    return 0xFFFD;
  }
  for (std::size_t k = 1; k < length; ++k) {
    const unsigned char cont = byte(i + k);
    if ((cont & 0xC0) != 0x80) {
      ++i;
      return 0xFFFD;
    }
    c = (c << 6) | (cont & 0x3F);
  }
  // The minimum refuses overlong forms: E0 80 AF decodes to 0x2F, below 0x800, and so counts as
  // malformed.
  if (c < minimum || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
    ++i;
    return 0xFFFD;
  }
  i += length;
  return c;
}

unsigned char AnsiFromCodePoint(char32_t c) {
  if (c < 0x80) return static_cast<unsigned char>(c);
  for (int b = 0; b < 128; ++b) {
    if (kWindows1252Upper[b] == c) return static_cast<unsigned char>(0x80 + b);
  }
  return '?';
}

}  // namespace

const CodePage& CodePage::Oem(OemCodePage page) {
  static constexpr CodePage kCp850(kCp850Tables.oemToAnsi, kCp850Tables.ansiToOem);
  static constexpr CodePage kCp437(kCp437Tables.oemToAnsi, kCp437Tables.ansiToOem);
  return page == OemCodePage::kCp437 ? kCp437 : kCp850;
}

void CodePage::OemToAnsiBuff(const unsigned char* src, unsigned char* dst, std::size_t size) const {
  for (std::size_t i = 0; i < size; ++i) dst[i] = oemToAnsi_[src[i]];
}

// Stops at the first NUL and leaves the bytes after it as they were, unlike OemToAnsiBuff, which
// converts all `size` bytes.
void CodePage::OemToAnsi(unsigned char* text, std::size_t size) const {
  for (std::size_t i = 0; i < size && text[i] != 0; ++i) text[i] = oemToAnsi_[text[i]];
}

AnsiString CodePage::AnsiToOem(AnsiView text) const {
  AnsiString out(text);
  auto* bytes = reinterpret_cast<unsigned char*>(out.data());
  // Source and destination may be the same buffer, as each byte is read before its own place is
  // written.
  AnsiToOem(bytes, bytes, out.size());
  return out;
}

void CodePage::AnsiToOem(const unsigned char* src, unsigned char* dst, std::size_t size) const {
  for (std::size_t i = 0; i < size; ++i) dst[i] = ansiToOem_[src[i]];
}

AnsiString AnsiUpper(AnsiView text) {
  AnsiString out(text);
  for (char& c : out) c = static_cast<char>(AnsiUpperChar(static_cast<unsigned char>(c)));
  return out;
}

std::string AnsiToUtf8(AnsiView text) {
  std::string out;
  out.reserve(text.size() * 2);
  for (const char ch : text) {
    const auto b = static_cast<unsigned char>(ch);
    AppendUtf8(b < 0x80 ? char32_t{b} : char32_t{kWindows1252Upper[b - 0x80]}, out);
  }
  return out;
}

AnsiString Utf8ToAnsi(std::string_view text) {
  AnsiString out;
  out.reserve(text.size());
  // NextCodePoint advances `i` by at least one byte even on malformed input, so the loop ends.
  for (std::size_t i = 0; i < text.size();) {
    out += static_cast<char>(AnsiFromCodePoint(NextCodePoint(text, i)));
  }
  return out;
}

}  // namespace morvil
