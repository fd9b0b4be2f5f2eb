// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#include "formats/text/control_blanks.h"

#include <cstdint>
#include <cstring>

namespace morvil {

namespace {

// Whether any of the eight bytes is below 0x20 or is 0x7F (bytes of the
// upper half are neither).
bool HasControl(std::uint64_t w) {
  constexpr std::uint64_t kOnes = 0x0101010101010101ull;
  constexpr std::uint64_t kHigh = 0x8080808080808080ull;
  const std::uint64_t below = (w - kOnes * 0x20) & ~w & kHigh;
  const std::uint64_t del = w ^ (kOnes * 0x7F);
  return (below | ((del - kOnes) & ~del & kHigh)) != 0;
}

bool IsControl(unsigned char c) { return c < 0x20 || c == 0x7F; }

// Blanks the controls of text[0, end), a run as one blank, and moves the
// bytes from `end` on behind them. With `upToNul`, `end` is moved back to the
// first byte 0, which the words read below stop at as at any control, so
// that a text with none is read once only.
template <typename IsBlanked>
void BlankRange(AnsiString& text, std::size_t end, bool wordAtATime, IsBlanked isBlanked,
                bool upToNul = false) {
  std::size_t r = 0;
  if (wordAtATime) {
    // Most texts hold none: find the first one eight bytes at a time.
    while (r + 8 <= end) {
      std::uint64_t w;
      std::memcpy(&w, text.data() + r, sizeof w);
      if (HasControl(w)) break;
      r += 8;
    }
    // The last few bytes in one word that ends with the text, the bytes it
    // shares with the words above being known clean: a field's text most
    // often ends in blanks, and then nothing is left to look at.
    if (r + 8 > end && r < end && end >= 8) {
      std::uint64_t last;
      std::memcpy(&last, text.data() + end - 8, sizeof last);
      if (!HasControl(last)) return;
    }
  }
  if (upToNul) {
    if (const void* nul = std::memchr(text.data() + r, 0, end - r)) {
      end = static_cast<std::size_t>(static_cast<const char*>(nul) - text.data());
    }
  }
  std::size_t w = r;
  bool inRun = false;
  for (; r < end; ++r) {
    const auto c = static_cast<unsigned char>(text[r]);
    if (isBlanked(c)) {
      if (!inRun) text[w++] = ' ';
      inRun = true;
    } else {
      text[w++] = static_cast<char>(c);
      inRun = false;
    }
  }
  if (w == end) return;
  text.erase(w, end - w);
}

}  // namespace

bool IsControlOrUndefinedAnsi(unsigned char c) {
  return IsControl(c) || c == 0x81 || c == 0x8D || c == 0x8F || c == 0x90 || c == 0x9D;
}

bool HoldsControls(AnsiView text) {
  std::size_t i = 0;
  for (; i + 8 <= text.size(); i += 8) {
    std::uint64_t w;
    std::memcpy(&w, text.data() + i, sizeof w);
    if (HasControl(w)) return true;
  }
  if (i == text.size()) return false;
  // The last few bytes in one word, filled out with blanks, which are none.
  std::uint64_t last = 0x2020202020202020ull;
  std::memcpy(&last, text.data() + i, text.size() - i);
  return HasControl(last);
}

bool HasControlOrUndefinedAnsi(AnsiView text) {
  std::size_t i = 0;
  for (; i + 8 <= text.size(); i += 8) {
    std::uint64_t w;
    std::memcpy(&w, text.data() + i, sizeof w);
    if (HasControl(w)) return true;
    // The undefined bytes are all in the upper half, which most words lack.
    if ((w & 0x8080808080808080ull) != 0) {
      for (std::size_t k = i; k < i + 8; ++k) {
        if (IsControlOrUndefinedAnsi(static_cast<unsigned char>(text[k]))) return true;
      }
    }
  }
  for (; i < text.size(); ++i) {
    if (IsControlOrUndefinedAnsi(static_cast<unsigned char>(text[i]))) return true;
  }
  return false;
}

void BlankControls(AnsiString& text) { BlankRange(text, text.size(), true, IsControl); }

void BlankControlsBeforeNul(AnsiString& text) {
  BlankRange(text, text.size(), true, IsControl, true);
}

void BlankControlsOfUnicodeText(AnsiString& text) {
  BlankRange(text, text.size(), false, IsControlOrUndefinedAnsi);
}

}  // namespace morvil
