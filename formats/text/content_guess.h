// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "formats/text/codepage.h"
#include "formats/text/text_page.h"

namespace morvil {

// What the text of a file says about its own page.
struct ContentGuess {
  // Nothing: plain ASCII, or no page reads clearly better than the OEM page.
  std::optional<TextPage> page;
  // The page that reads second best while reading some byte differently.
  std::optional<TextPage> runnerUp;
  // How far the winner reads better than the runner-up, 0-100, over the
  // bytes the two read differently.
  int sureness = 0;
  // UTF-8 is told by its strict form, not weighed: no guess.
  [[nodiscard]] bool IsUtf8() const noexcept { return page && page->IsUtf8(); }
};

// Reads texts one at a time (each field value, each field name, each memo)
// and weighs every byte above 0x7F in each page users' files come in: it
// counts for a page where it reads as a letter that fits its word there (a
// common letter of a language, in the script of its neighbours, of a case
// that makes sense where it stands) and against a page where it reads as
// box drawing, a control, a symbol wedged between letters, a capital inside
// a small-letter word. UTF-8 is recognised by its strict form. The OEM page
// stays unless another page reads clearly better: it is what files of this
// system's world hold.
class ContentScan {
 public:
  // `labelled`: the page the file's .cpg or language byte names, weighed
  // too so that Contradiction can judge it.
  explicit ContentScan(OemCodePage oem, const std::optional<TextPage>& labelled = {});
  ~ContentScan();
  ContentScan(const ContentScan&) = delete;
  ContentScan& operator=(const ContentScan&) = delete;

  void Feed(const unsigned char* text, std::size_t n);
  // Whether more text would not change the outcome: UTF-8 ruled out and the
  // upper bytes weighed plenty, or thousands of characters of several bytes
  // found valid (one bad sequence further on is a damaged character, not
  // another page).
  [[nodiscard]] bool Settled() const noexcept;

  // For a file that names no page.
  [[nodiscard]] ContentGuess Guess() const;
  // For a file that names `labelled`: the page its text reads in instead,
  // when that is UTF-8 throughout, or when the label makes it implausible
  // (box drawing or symbols between letters, capitals inside words) and
  // another page reads it plausibly. Nothing when the label stands.
  [[nodiscard]] std::optional<ContentGuess> Contradiction() const;

  // The weight of a page so far, for the tests; 0 for a page not weighed.
  [[nodiscard]] std::int64_t ScoreOf(const TextPage& page) const;

  struct Profile;  // how each byte reads in one page

 private:
  void FeedUtf8(const unsigned char* text, std::size_t n);
  void EndWords();
  [[nodiscard]] int Index(const TextPage& page) const;
  [[nodiscard]] bool SameReading(int a, int b) const;
  [[nodiscard]] int RunnerUp(int winner) const;
  [[nodiscard]] int Sureness(int winner, int runnerUp) const;

  std::vector<const Profile*> profiles_;
  std::unique_ptr<Profile> labelledProfile_;  // a label outside the usual pages
  int oemIndex_ = 0;
  int labelledIndex_ = -1;
  std::vector<std::int64_t> scores_;
  // Bytes read implausibly (graphic, symbol between letters, capital inside
  // a word) in each page.
  std::vector<std::int64_t> bad_;
  // The word being read in each page: the languages that have all its
  // letters above ASCII so far, and how many there were.
  struct Word {
    std::uint32_t languages = ~0U;
    int letters = 0;
  };
  std::vector<Word> words_;
  bool inWord_ = false;
  std::array<std::int64_t, 128> upperCounts_{};
  std::int64_t weighed_ = 0;
  std::int64_t multiByteCount_ = 0;
  bool validUtf8_ = true;
};

}  // namespace morvil
