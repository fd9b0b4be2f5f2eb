#pragma once

#include <array>
#include <cstddef>

#include "formats/ansi_text.h"

namespace morvil {

// The OEM code page that stands for the DOS character set of the files.
enum class OemCodePage { kCp850, kCp437 };

// Lossless OEM <-> ANSI (Windows-1252) tables: shared characters map to each
// other, the remaining upper bytes of each side are paired in ascending order,
// so the two directions are exact inverses over all 256 byte values.
class CodePage {
 public:
  [[nodiscard]] static const CodePage& Oem(OemCodePage page);

  [[nodiscard]] unsigned char OemToAnsiChar(unsigned char c) const { return oemToAnsi_[c]; }
  [[nodiscard]] unsigned char AnsiToOemChar(unsigned char c) const { return ansiToOem_[c]; }

  // Converts exactly `size` bytes, NULs included.
  void OemToAnsiBuff(const unsigned char* src, unsigned char* dst, std::size_t size) const;
  // Converts in place up to, not including, the first byte 0; later bytes stay as they are.
  void OemToAnsi(unsigned char* text, std::size_t size) const;
  [[nodiscard]] AnsiString AnsiToOem(AnsiView text) const;
  void AnsiToOem(const unsigned char* src, unsigned char* dst, std::size_t size) const;

 private:
  CodePage(const std::array<unsigned char, 256>& oemToAnsi);
  std::array<unsigned char, 256> oemToAnsi_{};
  std::array<unsigned char, 256> ansiToOem_{};
};

// Windows' AnsiUpper over Windows-1252: a-z, the accented lower-case letters,
// š œ ž ÿ; ß and µ unchanged.
[[nodiscard]] unsigned char AnsiUpperChar(unsigned char c);
[[nodiscard]] AnsiString AnsiUpper(AnsiView text);

}  // namespace morvil
