// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#include "formats/text/text_decoder.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <string>
#include <vector>

#include "formats/text/control_blanks.h"
#include "formats/text/spelling.h"

namespace morvil {
namespace {

// `utf8` as it reaches memory for a phonebook of page `oem`, shown back in
// UTF-8 through that page (ANSI -> OEM -> Unicode), that is as the phonebook
// will hold it.
struct Decoded {
  std::string asThePhonebookHoldsIt;
  std::vector<char32_t> spelled;
};

std::string OemBytesToUtf8(const std::string& oem, OemCodePage page) {
  iconv_t cd = ::iconv_open("UTF-8", page == OemCodePage::kCp437 ? "CP437" : "CP850");
  std::string out(oem.size() * 4, '\0');
  char* in = const_cast<char*>(oem.data());
  std::size_t inLeft = oem.size();
  char* o = out.data();
  std::size_t outLeft = out.size();
  const std::size_t done = ::iconv(cd, &in, &inLeft, &o, &outLeft);
  ::iconv_close(cd);
  EXPECT_NE(done, static_cast<std::size_t>(-1)) << "not a CP850/CP437 text";
  out.resize(out.size() - outLeft);
  return out;
}

Decoded Through(const TextPage& source, const std::string& bytes, OemCodePage oem) {
  TextDecoder decoder(source, oem);
  AnsiString ansi;
  Decoded d;
  decoder.Decode(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), ansi,
                 &d.spelled);
  while (!ansi.empty() && ansi.back() == ' ') ansi.pop_back();
  d.asThePhonebookHoldsIt = OemBytesToUtf8(CodePage::Oem(oem).AnsiToOem(ansi), oem);
  return d;
}

struct SpellRow {
  const char* name;
  const char* utf8;
  OemCodePage oem;
  const char* held;  // UTF-8
  int spelled;       // distinct characters reported
};

const SpellRow kSpellings[] = {
    {"oe ligature small", "cœur", OemCodePage::kCp850, "coeur", 1},
    {"oe ligature before small letters", "Œuvre", OemCodePage::kCp850, "Oeuvre", 1},
    {"oe ligature in capitals", "ŒUVRE", OemCodePage::kCp850, "OEUVRE", 1},
    {"euro", "12 €", OemCodePage::kCp850, "12 EUR", 1},
    {"polish l with stroke", "Łódź", OemCodePage::kCp850, "Lódz", 2},
    {"hungarian double acute", "Őry Győző", OemCodePage::kCp850, "Ory Gyozo", 2},
    {"czech caron", "Dvořák", OemCodePage::kCp850, "Dvorák", 1},
    {"romanian comma below", "Ștefănescu", OemCodePage::kCp850, "Stefanescu", 2},
    {"typographic quotes and dash", "l’été “chaud” – oui…", OemCodePage::kCp850,
     "l'été \"chaud\" - oui...", 5},
    {"cyrillic title case", "Жуков Щукин", OemCodePage::kCp850, "Zhukov Shchukin", 8},
    {"cyrillic capitals", "ЖУКОВ", OemCodePage::kCp850, "ZHUKOV", 5},
    {"soft sign left out", "Игорь", OemCodePage::kCp850, "Igor", 5},
    {"ukrainian", "Київ", OemCodePage::kCp850, "Kiiv", 4},
    {"greek", "Ωμέγα Αθήνα", OemCodePage::kCp850, "Omega Athina", 9},
    {"cp850 letters stay", "Ærøskøbing Þór ã", OemCodePage::kCp850, "Ærøskøbing Þór ã", 0},
    {"cp437 lacks o slash", "Ærøskøbing", OemCodePage::kCp437, "Æroskobing", 1},
    {"cp437 lacks capital a grave", "À Noël", OemCodePage::kCp437, "A Noël", 1},
    {"cp437 keeps its alpha", "α", OemCodePage::kCp437, "α", 0},
    {"no spelling is a reported question mark", "東京", OemCodePage::kCp850, "??", 2},
    {"malformed utf-8 is a reported question mark",
     "a\xFF"
     "b",
     OemCodePage::kCp850, "a?b", 1},
    {"box drawing the page holds", "╔═╗", OemCodePage::kCp850, "╔═╗", 0},
    {"c1 control is a blank, not a spelling",
     "a\xC2\x85"
     "b\xC2\x9F",
     OemCodePage::kCp850, "a b", 0},
};

TEST(TextDecoderTest, CharactersThePhonebookLacksAreSpeltOut) {
  for (const SpellRow& row : kSpellings) {
    const Decoded d = Through(TextPage::Utf8(), row.utf8, row.oem);
    EXPECT_EQ(d.asThePhonebookHoldsIt, row.held) << row.name;
    EXPECT_EQ(d.spelled.size(), static_cast<std::size_t>(row.spelled)) << row.name;
  }
}

// Windows-1252, ISO-8859-2 and KOI8-R go through a table built with iconv:
// the same text in each gives the same phonebook text.
TEST(TextDecoderTest, SingleBytePagesAgreeWithUtf8) {
  struct Row {
    const char* page;
    const char* bytes;
    const char* held;
  };
  const Row rows[] = {
      {"CP1252", "H\xE9l\xE8ne \x9C\x80", "Hélène oeEUR"},
      {"ISO-8859-1", "H\xE9l\xE8ne", "Hélène"},
      {"CP1250",
       "\xA3\xF3"
       "d\x9F",
       "Lódz"},
      {"ISO-8859-2",
       "\xA3\xF3"
       "d\xBC",
       "Lódz"},
      {"KOI8-R", "\xF6\xD5\xCB\xCF\xD7", "Zhukov"},
      {"CP866", "\x86\xE3\xAA\xAE\xA2", "Zhukov"},
      {"CP437", "\x82\x8A", "éè"},
      {"CP1252", "\x81", "?"},  // undefined in the page: reported, never dropped
      {"ISO-8859-1",
       "a\x85"
       "b\x9D"
       "c",
       "a b c"},  // C1 controls
  };
  for (const Row& row : rows) {
    const Decoded d = Through(*ParsePageName(row.page), row.bytes, OemCodePage::kCp850);
    EXPECT_EQ(d.asThePhonebookHoldsIt, row.held) << row.page;
  }
  // Shift-JIS goes through iconv text by text.
  const Decoded sjis = Through(*ParsePageName("932"), "A\x93\x8C", OemCodePage::kCp850);
  EXPECT_EQ(sjis.asThePhonebookHoldsIt, "A?");
  EXPECT_EQ(sjis.spelled, std::vector<char32_t>{U'東'});
}

// For outputs that hold any character: the source's text as UTF-8, nothing
// spelt, whichever way the page is read (table, UTF-8, iconv).
TEST(TextDecoderTest, ToUtf8KeepsEveryCharacter) {
  struct Row {
    const char* name;
    const char* page;
    std::string bytes;
    const char* utf8;
  };
  const Row rows[] = {
      {"windows-1251 cyrillic", "CP1251", "\xC4\xEC\xE8\xF2\xF0\xE8\xE9", "Дмитрий"},
      {"windows-1250 polish", "CP1250",
       "\xA3\xF3"
       "d\x9F",
       "Łódź"},
      {"cp850 box drawing and accents", "850", "\xC9\xCD\xBB \x82", "╔═╗ é"},
      {"utf-8 as it is", "utf-8",
       "\xC5\x81\xC3\xB3"
       "d\xC5\xBA \xE2\x82\xAC",
       "Łódź €"},
      {"malformed utf-8 is U+FFFD", "utf-8",
       "a\xFF"
       "b",
       "a\xEF\xBF\xBD"
       "b"},
      {"byte the page lacks is U+FFFD", "CP1252", "a\x81", "a\xEF\xBF\xBD"},
      {"c1 control is a blank", "ISO-8859-1",
       "a\x85"
       "b",
       "a b"},
      {"text ends at the first 0", "CP1252", std::string("ab\0cd", 5), "ab"},
      {"shift-jis through iconv", "932", "A\x93\x8C", "A東"},
      // Longer than a word: the ASCII runs are taken eight bytes at a time.
      {"cp850 accents between long ascii runs", "850",
       "Soci\x82t\x82 G\x82n\x82rale et fils, 12 rue de l'\x90glise",
       "Société Générale et fils, 12 rue de l'Église"},
      {"utf-8 accents between long ascii runs", "utf-8",
       "Soci\xC3\xA9t\xC3\xA9 G\xC3\xA9n\xC3\xA9rale et fils, 12 rue de l'\xC3\x89glise",
       "Société Générale et fils, 12 rue de l'Église"},
  };
  for (const Row& row : rows) {
    TextDecoder decoder(*ParsePageName(row.page), OemCodePage::kCp850);
    std::string out;
    decoder.DecodeToUtf8(reinterpret_cast<const unsigned char*>(row.bytes.data()), row.bytes.size(),
                         out);
    EXPECT_EQ(out, row.utf8) << row.name;
  }
}

// A whole text reads as its bytes one by one would: the word-wide ASCII scan
// and the table of each byte's UTF-8 agree at every place of a word.
TEST(TextDecoderTest, AWholeTextToUtf8IsItsBytesOneByOne) {
  for (const char* page : {"850", "437", "CP1252", "CP1251", "ISO-8859-1"}) {
    TextDecoder decoder(*ParsePageName(page), OemCodePage::kCp850);
    std::string all;
    std::string oneByOne;
    std::string one;
    for (int b = 1; b < 256; ++b) {
      for (int run = 0; run < b % 11; ++run) all += static_cast<char>('a' + run);
      for (int run = 0; run < b % 11; ++run) oneByOne += static_cast<char>('a' + run);
      const auto byte = static_cast<unsigned char>(b);
      all += static_cast<char>(byte);
      decoder.DecodeToUtf8(&byte, 1, one);
      oneByOne += one;
    }
    std::string out;
    decoder.DecodeToUtf8(reinterpret_cast<const unsigned char*>(all.data()), all.size(), out);
    EXPECT_EQ(out, oneByOne) << page;
  }
}

// A text of a word or more ends in the word that ends with it: whatever byte
// stands at any place of that last word, before or among the bytes the word
// loop left, the text reads as its bytes one by one.
TEST(TextDecoderTest, TheLastBytesOfATextAtEveryLengthAndPlace) {
  for (const char* page : {"850", "CP1252", "864"}) {
    SCOPED_TRACE(page);
    const TextDecoder decoder(*ParsePageName(page), OemCodePage::kCp850);
    std::string got = "left from another value, longer than the text";
    std::string one;
    for (std::size_t length = 8; length <= 17; ++length) {
      for (std::size_t at = 0; at < length; ++at) {
        for (int b = 1; b < 256; ++b) {
          std::string text(length, 'k');
          text[at] = static_cast<char>(b);
          if (at > 0) text[at - 1] = (b % 3 == 0) ? '\x82' : (b % 3 == 1 ? '\x01' : 'j');
          std::string oneByOne;
          for (const char c : text) {
            const auto byte = static_cast<unsigned char>(c);
            decoder.DecodeToUtf8(&byte, 1, one);
            oneByOne += one;
          }
          const auto* src = reinterpret_cast<const unsigned char*>(text.data());
          decoder.DecodeToUtf8(src, text.size(), got);
          ASSERT_EQ(got, oneByOne) << "length " << length << ", byte " << b << " at " << at;
          decoder.DecodeToUtf8WithoutControls(src, text.size(), got);
          BlankControls(oneByOne);
          ASSERT_EQ(got, oneByOne)
              << "blanked, length " << length << ", byte " << b << " at " << at;
        }
      }
    }
  }
}

// Values have their controls blanked in the same pass as they are decoded:
// that gives what blanking the decoded text would, a run of controls as one
// blank, whatever stands beside them (C1 controls, which become blanks of
// their own, accents, the words' edges).
TEST(TextDecoderTest, ControlsBlankedInThePassAsAfterIt) {
  const std::string bytes = {'\x01', '\x09', '\x0A', '\x0D', '\x1F', '\x7F', ' ',
                             'a',    '\x82', '\x85', '\x9D', '\xC3', '\xA9'};
  for (const char* page : {"850", "CP1252", "ISO-8859-1", "utf-8", "932"}) {
    SCOPED_TRACE(page);
    TextDecoder decoder(*ParsePageName(page), OemCodePage::kCp850);
    for (const char first : bytes) {
      for (const char second : bytes) {
        for (std::size_t at = 0; at < 11; ++at) {
          std::string text(12, 'x');
          text[at] = first;
          text[at + 1] = second;
          text.back() = (at % 2 == 0) ? '\x01' : 'y';
          const auto* src = reinterpret_cast<const unsigned char*>(text.data());
          std::string expected;
          decoder.DecodeToUtf8(src, text.size(), expected);
          BlankControls(expected);
          std::string got = "reused";
          decoder.DecodeToUtf8WithoutControls(src, text.size(), got);
          EXPECT_EQ(got, expected)
              << static_cast<int>(first) << " " << static_cast<int>(second) << " at " << at;
        }
      }
    }
  }
}

// Every character of the phonebook's page reaches it as itself, from any
// source page that has it: the ANSI byte in memory is the one the lossless
// table pairs with the character's OEM byte, box drawing included.
TEST(TextDecoderTest, EveryCharacterOfThePhonebookPageArrivesAsItself) {
  for (OemCodePage oem : {OemCodePage::kCp850, OemCodePage::kCp437}) {
    const CodePage& page = CodePage::Oem(oem);
    TextDecoder fromUtf8(TextPage::Utf8(), oem);
    for (int b = 0x80; b < 0x100; ++b) {
      std::string utf8;
      const char32_t c = page.OemChar(static_cast<unsigned char>(b));
      if (c < 0x800) {
        utf8 = {static_cast<char>(0xC0 | (c >> 6)), static_cast<char>(0x80 | (c & 0x3F))};
      } else {
        utf8 = {static_cast<char>(0xE0 | (c >> 12)), static_cast<char>(0x80 | ((c >> 6) & 0x3F)),
                static_cast<char>(0x80 | (c & 0x3F))};
      }
      AnsiString ansi;
      std::vector<char32_t> spelled;
      fromUtf8.Decode(reinterpret_cast<const unsigned char*>(utf8.data()), utf8.size(), ansi,
                      &spelled);
      ASSERT_FALSE(ansi.empty());
      EXPECT_EQ(page.AnsiToOemChar(static_cast<unsigned char>(ansi[0])), b) << "byte " << b;
      EXPECT_TRUE(spelled.empty()) << "byte " << b;
    }
  }
}

TEST(TextDecoderTest, FieldWidthAndTheByteZeroRule) {
  TextDecoder decoder(TextPage::Utf8(), OemCodePage::kCp850);
  AnsiString out;
  // "é" takes two bytes: the value keeps the field's width in blanks.
  const std::string field = "Ren\xC3\xA9  ";
  decoder.Decode(reinterpret_cast<const unsigned char*>(field.data()), field.size(), out, nullptr);
  EXPECT_EQ(out, "Ren\xE9   ");
  // Decoding stops at the first byte 0; the bytes after it stay as they are.
  const std::string withZero("ab\0\xC3\xA9", 5);
  decoder.Decode(reinterpret_cast<const unsigned char*>(withZero.data()), withZero.size(), out,
                 nullptr);
  EXPECT_EQ(out, std::string("ab\0\xC3\xA9", 5));
}

AnsiString AnsiOfOem(unsigned char oem) {
  unsigned char ansi = 0;
  CodePage::Oem(OemCodePage::kCp850).OemToAnsiBuff(&oem, &ansi, 1);
  return AnsiString(1, static_cast<char>(ansi));
}

// Field text is read eight bytes at a time, and its last few bytes in one
// word: a character anywhere in a field, at a word's edge, split across one
// or ending the field, must come out as it does alone.
TEST(TextDecoderTest, ACharacterAnywhereInAField) {
  struct Row {
    const char* name;
    const char* page;
    std::string bytes;
    AnsiString ansi;  // what `bytes` becomes, alone
  };
  const Row rows[] = {
      {"utf-8 latin letter", "UTF-8", "\xC3\xA9", "\xE9"},
      // The box corner has no ANSI character: it travels as the byte that the
      // lossless table pairs with its OEM byte 0xC9.
      {"utf-8 character beyond latin", "UTF-8", "\xE2\x95\x94", AnsiOfOem(0xC9)},
      {"utf-8 spelt out, longer", "UTF-8", "\xC5\x93", "oe"},
      {"utf-8 lead byte without its follower", "UTF-8", "\xC3", "?"},
      {"utf-8 0xC2 before a plain letter", "UTF-8", "\xC2z", "?z"},
      {"windows-1252 letter", "CP1252", "\xE9", "\xE9"},
      {"windows-1252 spelt out", "CP1252", "\x80", "EUR"},
      {"shift-jis through iconv", "932", "\x93\x8C", "?"},
  };
  // One string for every field, as a record loop hands it: what a longer
  // or shorter field left in it must not show through.
  AnsiString out = "left from the last field";
  for (const Row& row : rows) {
    const TextDecoder decoder(*ParsePageName(row.page), OemCodePage::kCp850);
    const AnsiString& expected = row.ansi;
    for (std::size_t before = 0; before <= 20; ++before) {
      for (const std::size_t after :
           {std::size_t{0}, std::size_t{1}, std::size_t{7}, std::size_t{8}, std::size_t{13}}) {
        const std::string field = std::string(before, 'a') + row.bytes + std::string(after, ' ');
        AnsiString want = AnsiString(before, 'a') + expected + AnsiString(after, ' ');
        if (want.size() < field.size()) want.append(field.size() - want.size(), ' ');
        decoder.Decode(reinterpret_cast<const unsigned char*>(field.data()), field.size(), out,
                       nullptr);
        EXPECT_EQ(out, want) << row.name << ", " << before << " bytes before, " << after
                             << " blanks after";
      }
    }
  }
}

// An address book keeps a value without the blanks around it, and those of a
// dBase field are left undecoded: any byte anywhere in a field, beside the
// blanks that pad it, a control or a byte 0 that ends the text, gives what
// decoding it all and trimming then gives. CP864 reads '%' as an Arabic sign
// and 932 goes through iconv: a blank byte is not trusted there.
TEST(TextDecoderTest, ATrimmedValueIsTheDecodedTextTrimmed) {
  struct Background {
    const char* name;
    std::string bytes;
  };
  const Background backgrounds[] = {
      {"padded", "Ab c" + std::string(17, ' ')},
      {"blanks", std::string(21, ' ')},
      {"full", "Abcdefghijklmnopqrstu"},
      {"blanks around", "  Abc def ghi        "},
  };
  const char neighbours[] = {' ', '\x01', '\0', 'z', '\x82'};
  std::string got = "left from the last field, longer than any of them";
  for (const char* page : {"850", "437", "CP1252", "utf-8", "864", "932"}) {
    SCOPED_TRACE(page);
    const TextDecoder decoder(*ParsePageName(page), OemCodePage::kCp850);
    for (const Background& background : backgrounds) {
      for (int b = 0; b < 256; ++b) {
        for (std::size_t at = 0; at < background.bytes.size(); ++at) {
          std::string field = background.bytes;
          field[at] = static_cast<char>(b);
          if (at + 1 < field.size()) field[at + 1] = neighbours[(at + b) % sizeof neighbours];
          const auto* src = reinterpret_cast<const unsigned char*>(field.data());
          std::string decoded;
          decoder.DecodeToUtf8WithoutControls(src, field.size(), decoded);
          decoder.DecodeTrimmedToUtf8WithoutControls(src, field.size(), got);
          ASSERT_EQ(got, TrimBlanks(decoded)) << background.name << ", byte " << b << " at " << at;
        }
      }
    }
  }
}

// A record loop decodes each value into the string the field's last value
// took, longer or shorter: nothing of it may show through.
TEST(TextDecoderTest, AValueDecodedOverAnotherIsTheValueAlone) {
  using Decode = void (TextDecoder::*)(const unsigned char*, std::size_t, std::string&) const;
  const struct {
    const char* name;
    Decode decode;
  } ways[] = {
      {"as it is", &TextDecoder::DecodeToUtf8},
      {"without controls", &TextDecoder::DecodeToUtf8WithoutControls},
      {"trimmed", &TextDecoder::DecodeTrimmedToUtf8WithoutControls},
  };
  const std::string values[] = {"",
                                "a",
                                "  Soci\x82t\x82 Martin   ",
                                std::string(40, '\x82'),
                                "Abcdefghijklmnop\x85",
                                "x\x01\x02y\x7F",
                                std::string("ab\0cd", 5)};
  const std::string leftovers[] = {"", "z", std::string(200, '\xFF')};
  for (const char* page : {"850", "CP1252", "utf-8", "864", "932"}) {
    const TextDecoder decoder(*ParsePageName(page), OemCodePage::kCp850);
    for (const auto& way : ways) {
      for (const std::string& value : values) {
        const auto* src = reinterpret_cast<const unsigned char*>(value.data());
        std::string alone;
        (decoder.*way.decode)(src, value.size(), alone);
        for (const std::string& leftover : leftovers) {
          std::string got = leftover;
          (decoder.*way.decode)(src, value.size(), got);
          EXPECT_EQ(got, alone) << page << ", " << way.name << ", \"" << value << "\" over "
                                << leftover.size() << " bytes";
        }
      }
    }
  }
}

TEST(TextDecoderTest, SpellingsAreAsciiAndTheWarningNamesThem) {
  for (char32_t c = 0xA0; c < 0x2200; ++c) {
    if (const auto s = SpellingOf(c)) {
      for (const char ch : *s) EXPECT_LT(static_cast<unsigned char>(ch), 0x80) << "U+" << int(c);
    }
  }
  EXPECT_EQ(DescribeSpellings({U'œ', U'€', U'ь', U'東'}), "œ → oe, € → EUR, ь → (rien), 東 → ?");
  std::vector<char32_t> many;
  for (char32_t c = U'а'; c <= U'я'; ++c) many.push_back(c);
  const std::string text = DescribeSpellings(many);
  EXPECT_NE(text.find("а → a, б → b"), std::string::npos) << text;
  EXPECT_NE(text.find(" et 20 autres"), std::string::npos) << text;
}

}  // namespace
}  // namespace morvil
