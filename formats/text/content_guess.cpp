// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#include "formats/text/content_guess.h"

#include <iconv.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <string_view>

#include "formats/text/utf8.h"

namespace morvil {

namespace {

enum Kind : std::uint8_t { kSeparator, kLower, kUpper, kSymbol, kRareSymbol, kGraphic };
enum Script : std::uint8_t { kNoScript, kLatin, kCyrillic, kGreek };

struct ByteInfo {
  Kind kind = kSeparator;
  Script script = kNoScript;
  std::int8_t prior = 0;  // how common the letter is in the languages of its script
  bool finalSigma = false;
  std::uint32_t languages = 0;  // for letters above ASCII: the languages that have it
};

// How common a letter is in the files of this system's users, most of them
// in Western European languages, then Central European, Cyrillic, Greek:
// where two pages read a byte as two letters, the likelier one counts more.
constexpr std::u32string_view kCommonLetters =
    U"éèàçêâôîûùëïüöäßóáíúñãõåæø"
    U"оеаинтсрвлкмдпуяыьгзбчй"
    U"αοιετσνηυρπκμλωάέίόήύώς";
constexpr std::u32string_view kOrdinaryLetters =
    U"łąęśżčřšžěýůőűćńźťďňľìòœðþşğı"
    U"хжшюцщэфъёіїєґ"
    U"δγχθφβξζψϊϋ";
constexpr std::u32string_view kRareLetters = U"ÿĸŉſŀĳŧħĩũŋΐΰ";

// The accented letters of each language written in Latin letters, and the
// letters of the Cyrillic and Greek ones: a word whose letters no single
// language has together ("Bêrziòð" for the Latvian "Bērziņš") is another
// page's word.
constexpr std::u32string_view kLanguageLetters[] = {
    U"àâæçéèêëîïôœùûüÿ",                      // French
    U"äöüß",                                  // German
    U"áéíñóúü",                               // Spanish
    U"áâãàçéêíóôõú",                          // Portuguese
    U"àèéìíîòóùú",                            // Italian
    U"áðéíóúýþæö",                            // Icelandic
    U"æøåéó",                                 // Danish, Norwegian
    U"åäöé",                                  // Swedish, Finnish
    U"éëïèöüáóú",                             // Dutch
    U"àçéèíïòóúü",                            // Catalan
    U"ąćęłńóśźż",                             // Polish
    U"áčďéěíňóřšťúůýž",                       // Czech
    U"áäčďéíĺľňóôŕšťúýž",                     // Slovak
    U"áéíóöőúüű",                             // Hungarian
    U"ăâîșțşţ",                               // Romanian
    U"čćđšž",                                 // Croatian, Slovene
    U"çğıöşüâîû",                             // Turkish
    U"āčēģīķļņšūž",                           // Latvian
    U"ąčęėįšųūž",                             // Lithuanian
    U"äõöüšž",                                // Estonian
    U"çë",                                    // Albanian
    U"абвгдеёжзийклмнопрстуфхцчшщъыьэюя",     // Russian
    U"абвгґдеєжзиіїйклмнопрстуфхцчшщьюя",     // Ukrainian
    U"абвгдеёжзійклмнопрстуўфхцчшыьэюя",      // Belarusian
    U"абвгдђежзијклљмнњопрстћуфхцчџшѓќѕ",     // Serbian, Macedonian
    U"абвгдежзийклмнопрстуфхцчшщъьюя",        // Bulgarian
    U"αβγδεζηθικλμνξοπρστυφχψωάέήίόύώϊϋΐΰς",  // Greek
};

// Signs that text in a language hardly ever holds; bytes that read as them
// are more likely another page's letters.
constexpr std::u32string_view kRareSigns = U"¤¦¨´¸¼½¾¹²³¬¯ˆ˜‰‹›†‡ƒ¶µ¥¢÷˘˙˚˛˝ˇ";
// Signs that sit between letters in real words, as an ASCII hyphen does.
constexpr std::u32string_view kWordJoiners = U"\u2019\u2018\u00B7\u00A0\u2013\u2014";

std::uint32_t LanguagesOf(char32_t lower) {
  std::uint32_t mask = 0;
  for (std::size_t k = 0; k < std::size(kLanguageLetters); ++k) {
    if (kLanguageLetters[k].find(lower) != std::u32string_view::npos) mask |= 1U << k;
  }
  return mask;
}

bool In(std::u32string_view set, char32_t c) { return set.find(c) != std::u32string_view::npos; }

// The small letter of a capital of the blocks classified below.
char32_t Lower(char32_t c) {
  if ((c >= 0xC0 && c <= 0xDE && c != 0xD7) || (c >= 0x0391 && c <= 0x03AB) ||
      (c >= 0x0410 && c <= 0x042F)) {
    return c + 0x20;
  }
  if (c >= 0x0400 && c <= 0x040F) return c + 0x50;
  if (c == 0x0386) return 0x03AC;
  if (c >= 0x0388 && c <= 0x038A) return c + 0x25;
  if (c == 0x038C) return 0x03CC;
  if (c == 0x038E || c == 0x038F) return c + 0x3F;
  if (c == 0x0130) return 'i';
  if (c == 0x0178) return 0xFF;
  if (c >= 0x0100 && c <= 0x017F) {
    const bool oddUpper = (c >= 0x0139 && c <= 0x0148) || (c >= 0x0179 && c <= 0x017E);
    if (oddUpper ? (c % 2 == 1) : (c % 2 == 0)) return c + 1;
  }
  if (c == 0x0490) return 0x0491;
  if (c == 0x0218 || c == 0x021A) return c + 1;
  return c;
}

std::int8_t PriorOf(char32_t lower) {
  if (lower == 'i') return 2;  // İ
  if (In(kCommonLetters, lower)) return 3;
  if (In(kOrdinaryLetters, lower)) return 2;
  if (In(kRareLetters, lower)) return 0;
  return 1;
}

ByteInfo Classify(char32_t c) {
  ByteInfo info;
  if (c < 0x80) {
    if (c >= 'a' && c <= 'z') info = {kLower, kLatin, 0, false, ~0U};
    if (c >= 'A' && c <= 'Z') info = {kUpper, kLatin, 0, false, ~0U};
    return info;
  }
  if (In(kWordJoiners, c)) return info;
  Script script = kNoScript;
  bool upper = false;
  bool letter = false;
  if (c >= 0xC0 && c <= 0x024F && c != 0xD7 && c != 0xF7 && c != 0x0192) {
    script = kLatin;
    letter = true;
    upper = Lower(c) != c;
  } else if ((c >= 0x0386 && c <= 0x03CE && c != 0x0387) && c != 0x038B && c != 0x038D) {
    script = kGreek;
    letter = true;
    upper = c <= 0x03AB && c != 0x0390;
  } else if ((c >= 0x0400 && c <= 0x045F) || c == 0x0490 || c == 0x0491) {
    script = kCyrillic;
    letter = true;
    upper = Lower(c) != c;
  } else if (c == 0xFB01 || c == 0xFB02) {
    return {kLower, kLatin, 0, false, ~0U};  // the Macintosh ligatures fi, fl
  }
  if (letter) {
    const char32_t lower = upper ? Lower(c) : c;
    return {upper ? kUpper : kLower, script, PriorOf(lower), c == 0x03C2, LanguagesOf(lower)};
  }
  // C1 controls and undefined bytes (read as U+FFFD), box drawing, blocks,
  // the DOS pages' technical signs, private use (the Macintosh apple).
  if (c < 0xA0 || (c >= 0x2500 && c <= 0x25FF) || (c >= 0x2310 && c <= 0x2321) || c == 0x2302 ||
      c == 0xFFFD || (c >= 0xE000 && c <= 0xF8FF)) {
    return {kGraphic, kNoScript, 0, false};
  }
  if (In(kRareSigns, c) || (c >= 0x2200 && c <= 0x22FF)) return {kRareSymbol, kNoScript, 0, false};
  return {kSymbol, kNoScript, 0, false};
}

bool IsLetter(const ByteInfo& b) { return b.kind == kLower || b.kind == kUpper; }

}  // namespace

struct ContentScan::Profile {
  TextPage page;
  std::array<ByteInfo, 256> info{};
  std::array<char32_t, 256> chars{};
};

namespace {

using Profile = ContentScan::Profile;

// Each byte of `page` read through iconv; U+FFFD for bytes it does not define.
std::unique_ptr<Profile> MakeProfile(const TextPage& page) {
  auto profile = std::make_unique<Profile>(Profile{page, {}, {}});
  iconv_t cd = ::iconv_open("UTF-32LE", page.name().c_str());
  for (int b = 0; b < 256; ++b) {
    char32_t c = 0xFFFD;
    if (cd != reinterpret_cast<iconv_t>(-1)) {
      char in = static_cast<char>(b);
      unsigned char out[4];
      char* inp = &in;
      char* outp = reinterpret_cast<char*>(out);
      std::size_t inLeft = 1;
      std::size_t outLeft = sizeof out;
      ::iconv(cd, nullptr, nullptr, nullptr, nullptr);
      if (::iconv(cd, &inp, &inLeft, &outp, &outLeft) != static_cast<std::size_t>(-1) &&
          outLeft == 0) {
        c = static_cast<char32_t>(out[0] | (out[1] << 8) | (out[2] << 16) |
                                  (static_cast<std::uint32_t>(out[3]) << 24));
      }
    } else if (b < 0x80) {
      c = static_cast<char32_t>(b);
    }
    profile->chars[static_cast<std::size_t>(b)] = c;
    profile->info[static_cast<std::size_t>(b)] = Classify(c);
  }
  if (cd != reinterpret_cast<iconv_t>(-1)) ::iconv_close(cd);
  return profile;
}

// The pages users' unlabelled files come in, in the order that breaks a tie:
// after the run's OEM page, the Windows pages before their ISO cousins
// (ISO-8859-1 and ISO-8859-9 read their letters as Windows-1252 and -1254
// do, so they are never the better reading and are left out).
constexpr std::string_view kCandidates[] = {
    "CP1252", "CP1250", "CP1251", "ISO-8859-15", "ISO-8859-2", "CP1253", "CP1254", "CP1257",
    "KOI8-R", "KOI8-U", "CP866",  "CP852",       "CP850",      "CP437",  "CP865",  "MACINTOSH"};

const Profile& SharedProfile(std::string_view name) {
  static std::mutex mutex;
  static std::map<std::string, std::unique_ptr<Profile>, std::less<>> made;
  const std::lock_guard lock(mutex);
  auto it = made.find(name);
  if (it == made.end()) {
    const std::optional<TextPage> page = ParsePageName(name);
    it = made.emplace(std::string(name), MakeProfile(*page)).first;
  }
  return *it->second;
}

constexpr std::uint64_t kHighBits = 0x8080808080808080ull;
constexpr std::uint64_t kLowBits = 0x0101010101010101ull;

// Where the text ends (its first byte 0) and where its first upper byte is,
// eight bytes at a time: most field text is plain ASCII.
struct Span {
  std::size_t length;
  std::size_t firstUpper;
};
Span Measure(const unsigned char* text, std::size_t n) {
  std::size_t i = 0;
  std::size_t firstUpper = std::string_view::npos;
  while (i + 8 <= n) {
    std::uint64_t w;
    std::memcpy(&w, text + i, sizeof w);
    const bool zero = ((w - kLowBits) & ~w & kHighBits) != 0;
    if (zero || (w & kHighBits) != 0) break;
    i += 8;
  }
  for (; i < n && text[i] != 0; ++i) {
    if (text[i] >= 0x80 && firstUpper == std::string_view::npos) firstUpper = i;
    if (firstUpper != std::string_view::npos && i + 8 <= n) {
      // Past the first upper byte only the end is still wanted.
      const void* end = std::memchr(text + i, 0, n - i);
      return {end ? static_cast<std::size_t>(static_cast<const unsigned char*>(end) - text) : n,
              firstUpper};
    }
  }
  return {i, firstUpper};
}

// A sequence that a cut at the end of a field left unfinished: writers that
// cut values by bytes leave one, and it says nothing against UTF-8.
bool IsCutSequence(const unsigned char* text, std::size_t n, std::size_t i) {
  const unsigned char lead = text[i];
  const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
  if (length == 0 || lead > 0xF4 || i + length <= n) return false;
  for (std::size_t k = i + 1; k < n; ++k) {
    if ((text[k] & 0xC0) != 0x80) return false;
  }
  return true;
}

// How much byte i of `text` speaks for a page, and whether it reads
// implausibly there.
int Weigh(const unsigned char* text, std::size_t n, std::size_t i,
          const std::array<ByteInfo, 256>& info, bool& bad) {
  static constexpr ByteInfo kNothing{};
  const ByteInfo& cur = info[text[i]];
  const ByteInfo& before = i > 0 ? info[text[i - 1]] : kNothing;
  const ByteInfo& after = i + 1 < n ? info[text[i + 1]] : kNothing;
  const bool letterBefore = IsLetter(before);
  const bool letterAfter = IsLetter(after);
  switch (cur.kind) {
    case kLower:
    case kUpper: {
      int w = cur.prior;
      // One script per word: a Cyrillic letter beside a Latin one is
      // another page's letter.
      if ((letterBefore && before.script != cur.script) ||
          (letterAfter && after.script != cur.script)) {
        w -= 6;
        bad = true;
      }
      // A capital after a small letter ("HÚlÞne", KOI8-R read as
      // Windows-1251), a small letter inside capitals ("PRéNOM").
      if (cur.kind == kUpper && before.kind == kLower) {
        w -= 4;
        bad = true;
      } else if (cur.kind == kUpper && before.kind == kUpper && after.kind == kLower) {
        w -= 2;  // "BŻuf": two capitals open a word only in abbreviations
        bad = true;
      } else if (cur.kind == kLower && before.kind == kUpper && after.kind == kUpper) {
        w -= 3;
        bad = true;
      }
      if (cur.finalSigma && letterAfter) {
        w -= 4;
        bad = true;
      }
      // A letter alone says little of its page: "12 Ą" is "12 €".
      if (!letterBefore && !letterAfter) w = cur.kind == kUpper ? 0 : w - 1;
      return w;
    }
    case kSymbol:
      if (letterBefore && letterAfter) {
        bad = true;
        return -5;
      }
      return 0;
    case kRareSymbol:
      if (letterBefore && letterAfter) {
        bad = true;
        return -6;
      }
      return -2;
    case kGraphic:
      if (letterBefore && letterAfter) bad = true;
      return letterBefore || letterAfter ? -8 : -6;
    case kSeparator:
      break;
  }
  return 0;
}

constexpr std::int64_t kEnoughUpperBytes = 8192;
constexpr int kForeignWordWeight = 3;
constexpr int kLongestWord = 24;

}  // namespace

ContentScan::ContentScan(OemCodePage oem, const std::optional<TextPage>& labelled) {
  const TextPage own = TextPage::Oem(oem);
  profiles_.push_back(&SharedProfile(own.name()));
  for (const std::string_view name : kCandidates) {
    if (name != own.name()) profiles_.push_back(&SharedProfile(name));
  }
  oemIndex_ = 0;
  if (labelled && labelled->IsSingleByte()) {
    labelledIndex_ = Index(*labelled);
    if (labelledIndex_ < 0) {
      labelledProfile_ = MakeProfile(*labelled);
      labelledIndex_ = static_cast<int>(profiles_.size());
      profiles_.push_back(labelledProfile_.get());
    }
  }
  scores_.assign(profiles_.size(), 0);
  bad_.assign(profiles_.size(), 0);
  words_.assign(profiles_.size(), Word{});
}

ContentScan::~ContentScan() = default;

int ContentScan::Index(const TextPage& page) const {
  for (std::size_t p = 0; p < profiles_.size(); ++p) {
    if (profiles_[p]->page == page) return static_cast<int>(p);
  }
  return -1;
}

bool ContentScan::Settled() const noexcept {
  return validUtf8_ ? multiByteCount_ >= kEnoughUpperBytes : weighed_ >= kEnoughUpperBytes;
}

void ContentScan::FeedUtf8(const unsigned char* text, std::size_t n) {
  const std::string_view view(reinterpret_cast<const char*>(text), n);
  std::size_t i = 0;
  while (i < n) {
    if (text[i] < 0x80) {
      ++i;
      continue;
    }
    const std::size_t start = i;
    if (utf8::Next(view, i)) {
      ++multiByteCount_;
    } else {
      if (!IsCutSequence(text, n, start)) validUtf8_ = false;
      return;
    }
  }
}

void ContentScan::EndWords() {
  for (std::size_t p = 0; p < profiles_.size(); ++p) {
    Word& word = words_[p];
    // Two letters above ASCII that no language has together.
    if (word.letters >= 2 && word.languages == 0)
      scores_[p] -= kForeignWordWeight * (word.letters - 1);
    word = Word{};
  }
  inWord_ = false;
}

void ContentScan::Feed(const unsigned char* text, std::size_t n) {
  const Span span = Measure(text, n);
  if (span.firstUpper == std::string_view::npos) return;
  const std::size_t length = span.length;
  if (validUtf8_) FeedUtf8(text + span.firstUpper, length - span.firstUpper);
  const std::size_t pages = profiles_.size();
  for (std::size_t i = span.firstUpper; i < length; ++i) {
    const unsigned char b = text[i];
    if (b < 0x80) {
      if (inWord_ && !((b | 0x20) >= 'a' && (b | 0x20) <= 'z')) EndWords();
      continue;
    }
    ++upperCounts_[b - 0x80];
    inWord_ = true;
    for (std::size_t p = 0; p < pages; ++p) {
      const std::array<ByteInfo, 256>& info = profiles_[p]->info;
      bool bad = false;
      scores_[p] += Weigh(text, length, i, info, bad);
      bad_[p] += bad ? 1 : 0;
      Word& word = words_[p];
      if (IsLetter(info[b])) {
        word.languages &= info[b].languages;
        // Words run to a few dozen letters at most; longer runs are bytes
        // that happen to be letters in this page.
        if (++word.letters > kLongestWord) {
          scores_[p] -= 2;
          ++bad_[p];
        }
      } else if (word.letters > 0) {
        if (word.letters >= 2 && word.languages == 0)
          scores_[p] -= kForeignWordWeight * (word.letters - 1);
        word = Word{};
      }
    }
    ++weighed_;
  }
  if (inWord_) EndWords();
}

bool ContentScan::SameReading(int a, int b) const {
  for (int byte = 0x80; byte < 0x100; ++byte) {
    if (upperCounts_[static_cast<std::size_t>(byte - 0x80)] != 0 &&
        profiles_[static_cast<std::size_t>(a)]->chars[static_cast<std::size_t>(byte)] !=
            profiles_[static_cast<std::size_t>(b)]->chars[static_cast<std::size_t>(byte)]) {
      return false;
    }
  }
  return true;
}

int ContentScan::RunnerUp(int winner) const {
  int best = -1;
  for (int p = 0; p < static_cast<int>(profiles_.size()); ++p) {
    if (p == winner || SameReading(p, winner)) continue;
    if (best < 0 || scores_[static_cast<std::size_t>(p)] > scores_[static_cast<std::size_t>(best)])
      best = p;
  }
  return best;
}

int ContentScan::Sureness(int winner, int runnerUp) const {
  if (runnerUp < 0) return 100;
  std::int64_t differing = 0;
  for (int byte = 0x80; byte < 0x100; ++byte) {
    const auto b = static_cast<std::size_t>(byte);
    if (profiles_[static_cast<std::size_t>(winner)]->chars[b] !=
        profiles_[static_cast<std::size_t>(runnerUp)]->chars[b]) {
      differing += upperCounts_[b - 0x80];
    }
  }
  const std::int64_t lead =
      scores_[static_cast<std::size_t>(winner)] - scores_[static_cast<std::size_t>(runnerUp)];
  if (differing == 0 || lead <= 0) return 0;
  // Three points a differing byte is a reading beyond doubt.
  return static_cast<int>(std::min<std::int64_t>(100, 100 * lead / (3 * differing)));
}

ContentGuess ContentScan::Guess() const {
  ContentGuess guess;
  if (weighed_ == 0) return guess;
  int best = 0;
  for (int p = 1; p < static_cast<int>(profiles_.size()); ++p) {
    if (p == labelledIndex_ && labelledProfile_) continue;  // not a page files come in
    if (scores_[static_cast<std::size_t>(p)] > scores_[static_cast<std::size_t>(best)]) best = p;
  }
  if (validUtf8_ && multiByteCount_ > 0) {
    guess.page = TextPage::Utf8();
    guess.runnerUp = profiles_[static_cast<std::size_t>(best)]->page;
    guess.sureness = 100;
    return guess;
  }
  const auto score = [&](int p) { return scores_[static_cast<std::size_t>(p)]; };
  // One byte is no proof, nor a reading that leaves text garbled.
  const bool clear = best != oemIndex_ && weighed_ >= 2 && score(best) > 0 &&
                     score(best) - score(oemIndex_) >= 4 &&
                     bad_[static_cast<std::size_t>(best)] * 10 <= weighed_ &&
                     !SameReading(best, oemIndex_);
  if (!clear) return guess;
  const int second = RunnerUp(best);
  guess.page = profiles_[static_cast<std::size_t>(best)]->page;
  if (second >= 0) guess.runnerUp = profiles_[static_cast<std::size_t>(second)]->page;
  guess.sureness = Sureness(best, second);
  return guess;
}

std::optional<ContentGuess> ContentScan::Contradiction() const {
  if (labelledIndex_ < 0 || weighed_ == 0) return std::nullopt;
  const auto label = static_cast<std::size_t>(labelledIndex_);
  // Multi-byte sequences throughout, valid every one: no single-byte text
  // looks like that by chance.
  if (validUtf8_ && multiByteCount_ >= 2) {
    ContentGuess guess;
    guess.page = TextPage::Utf8();
    guess.runnerUp = profiles_[label]->page;
    guess.sureness = 100;
    return guess;
  }
  if (bad_[label] < 2 || bad_[label] * 20 < weighed_) return std::nullopt;
  int best = -1;
  for (int p = 0; p < static_cast<int>(profiles_.size()); ++p) {
    if (best < 0 || scores_[static_cast<std::size_t>(p)] > scores_[static_cast<std::size_t>(best)])
      best = p;
  }
  const auto b = static_cast<std::size_t>(best);
  if (best == labelledIndex_ || bad_[b] * 10 > bad_[label] || bad_[b] * 10 > weighed_ ||
      scores_[b] - scores_[label] < 8) {
    return std::nullopt;
  }
  ContentGuess guess;
  guess.page = profiles_[b]->page;
  guess.runnerUp = profiles_[label]->page;
  guess.sureness = Sureness(best, labelledIndex_);
  return guess;
}

std::int64_t ContentScan::ScoreOf(const TextPage& page) const {
  const int p = Index(page);
  return p < 0 ? 0 : scores_[static_cast<std::size_t>(p)];
}

}  // namespace morvil
