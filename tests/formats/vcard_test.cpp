// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "formats/contacts/vcard_reader.h"
#include "formats/contacts/vcard_writer.h"
#include "formats/files/runtime_error.h"
#include "tests/support/temp_dir.h"

namespace morvil {
namespace {

using testing::TempDir;
using testing::WriteText;

// The content lines of a written text, CRLF removed; fails on a bare LF.
std::vector<std::string> Lines(const std::string& text) {
  // Text is cut at each CRLF. The part between two CRLFs may still hold a bare LF, which is why
  // each line is searched again for '\n'. Empty text gives no line.
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find("\r\n", start);
    EXPECT_NE(end, std::string::npos) << "text does not end with CRLF";
    // EXPECT_NE only records the failure. Without the break, npos + 2 would wrap round to 1 and
    // the loop would start over from there for ever.
    if (end == std::string::npos) break;
    const std::string line = text.substr(start, end - start);
    EXPECT_EQ(line.find('\n'), std::string::npos) << "bare LF in " << line;
    lines.push_back(line);
    start = end + 2;
  }
  return lines;
}

// The whole output for one property named NOTE, folds and final CRLF included. "NOTE:" takes five
// of the first line's octets, which the lengths chosen in the tests below count on.
std::string OneProperty(std::string_view value) {
  std::string out;
  VcardWriter(out, VcardVersion::k40).Property("NOTE", value);
  return out;
}

struct EscapeCase {
  const char* name;
  const char* value;
  // Without its CRLF, which the test appends.
  const char* line;
};

TEST(VcardWriterTest, EscapesWhatVcardReserves) {
  // A line break of any kind becomes one \n escape, so CR LF must not give two. The colon stays as
  // it is, since only the first one of a line ends the head. In the last case four bytes become
  // eight.
  const EscapeCase cases[] = {
      {"plain", "Bonjour", "NOTE:Bonjour"},
      {"backslash", "C:\\FAX", "NOTE:C:\\\\FAX"},
      {"comma", "12, rue", "NOTE:12\\, rue"},
      {"semicolon", "a;b", "NOTE:a\\;b"},
      {"lf", "l1\nl2", "NOTE:l1\\nl2"},
      {"crlf", "l1\r\nl2", "NOTE:l1\\nl2"},
      {"lone_cr", "l1\rl2", "NOTE:l1\\nl2"},
      {"colon_kept", "a:b", "NOTE:a:b"},
      {"all_at_once", "\\,;\n", "NOTE:\\\\\\,\\;\\n"},
  };
  for (const EscapeCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(OneProperty(c.value), std::string(c.line) + "\r\n");
  }
}

// Values are looked at sixteen and eight bytes at a time, their end through
// the word that ends with them: each byte to escape is seen at every place,
// the bytes near it (0x80 bytes of UTF-8, other controls) are not taken for
// one, and what goes before a value in the buffer is no part of it.
TEST(VcardWriterTest, EscapesAreSeenAtEveryPlace) {
  // CR and LF are each tried alone here, so each gives its own \n; the pair that gives a single
  // one is a case of the test above.
  const std::pair<char, std::string_view> escapes[] = {
      {'\\', "\\\\"}, {',', "\\,"}, {';', "\\;"}, {'\n', "\\n"}, {'\r', "\\n"}};
  for (const auto& [special, escaped] : escapes) {
    // Up to 40 bytes, a value goes through two steps of sixteen and one of eight, and also through
    // every length that leaves a rest. The longest line is 5 + 41 = 46 octets, so no fold gets
    // into the expected text.
    for (std::size_t length = 1; length <= 40; ++length) {
      for (std::size_t at = 0; at < length; ++at) {
        // 0xAC is ',' (0x2C) with the high bit set: a comparison that lost that bit would escape
        // the padding too.
        std::string value(length, '\xAC');
        value[at] = special;
        const std::string expected =
            "NOTE:" + value.substr(0, at) + std::string(escaped) + value.substr(at + 1) + "\r\n";
        // The buffer starts with bytes that would be escaped inside a value. They must come out
        // unchanged, even for a value shorter than a word.
        std::string out = "X:;,\\\r\n";
        VcardWriter(out, VcardVersion::k40).Property("NOTE", value);
        EXPECT_EQ(out, "X:;,\\\r\n" + expected) << int(special) << " at " << at << " of " << length;
      }
    }
  }
  // Neighbours of the escaped bytes: 0x0B and 0x0C lie between LF and CR, 0xBB and 0xDC are ';'
  // and '\' with the high bit set, and 0x1B is ';' without its 0x20 bit. None may be escaped.
  const std::string near = "\t\x0B\x0C\x1B\x7F\x8C\xAC\xBB\xDC\xC3\xA9 :abcdefgh";
  for (std::size_t from = 0; from < near.size(); ++from) {
    // The tail put in front shifts the whole string, so each byte meets different places in a
    // word. Lengths run from 22 to 42 bytes, still too short for a fold.
    const std::string value = near.substr(from) + near;
    EXPECT_EQ(OneProperty(value), "NOTE:" + value + "\r\n") << from;
  }
}

TEST(VcardWriterTest, ComponentsAreJoinedBySemicolonsEachEscaped) {
  std::string out;
  // Five components give four separators, the empty ones included: the last, empty, leaves the ';'
  // at the end of the line. Only the ';' inside "Dupont;fils" takes a backslash.
  VcardWriter(out, VcardVersion::k40).Property("N", {"Dupont;fils", "Jean", "", "M.", ""});
  EXPECT_EQ(out, "N:Dupont\\;fils;Jean;;M.;\r\n");
}

struct FoldCase {
  const char* name;
  std::string value;
};

TEST(VcardWriterTest, FoldsAt75OctetsWithoutSplittingACharacter) {
  // In the "across" cases the character begins at or before octet 75 and ends at octet 76. For two
  // bytes, 5 + 69 = 74 octets go before it, so it must move whole to the next line. The escape
  // case puts a backslash at octet 75 and its comma at 76; the checks below hold whether or not
  // that pair is parted.
  const FoldCase cases[] = {
      {"ascii_exactly_75", std::string(70, 'a')},  // "NOTE:" + 70 = 75: no fold
      {"ascii_76", std::string(71, 'a')},          // one octet too many
      {"two_byte_across", std::string(69, 'a') + "\xC3\xA9\xC3\xA9"},
      {"three_byte_across", std::string(68, 'a') + "\xE2\x82\xAC\xE2\x82\xAC"},
      {"four_byte_across", std::string(67, 'a') + "\xF0\x9F\x93\x9E\xF0\x9F\x93\x9E"},
      {"escape_across", std::string(69, 'a') + ",,,,"},
      {"long_accents",
       [] {
         // 5 + 300 + 80 = 385 octets, enough for several folds, the later ones among two-byte
         // letters.
         std::string v(300, 'x');
         for (int i = 0; i < 40; ++i) v += "\xC3\xA9";
         return v;
       }()},
  };
  for (const FoldCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string written = OneProperty(c.value);
    const std::vector<std::string> lines = Lines(written);
    // Must stop the test here, as lines[0] is read next.
    ASSERT_FALSE(lines.empty());
    std::string unfolded = lines[0];
    for (std::size_t i = 0; i < lines.size(); ++i) {
      // The limit counts the leading blank of a continuation but not the CRLF, which Lines has
      // removed: a continuation carries at most 74 octets of the value.
      EXPECT_LE(lines[i].size(), 75u) << "line " << i;
      if (i > 0) {
        ASSERT_EQ(lines[i][0], ' ');
        // A continuation never starts inside a UTF-8 sequence.
        if (lines[i].size() > 1) {
          // Bytes 10xxxxxx continue a character: 0xA9 & 0xC0 is 0x80, whereas the lead byte 0xC3
          // gives 0xC0.
          EXPECT_NE(static_cast<unsigned char>(lines[i][1]) & 0xC0, 0x80) << "line " << i;
        }
        // Exactly one blank belongs to the fold; whatever follows it is part of the value.
        unfolded += lines[i].substr(1);
      }
    }
    // Unfolding gives back the line as it would be unfolded.
    std::string single;
    // The comma is the only reserved character in the cases above. A case with another one needs
    // its escape added here, or the comparison fails.
    for (const char ch : c.value) {
      if (ch == ',') {
        single += "\\,";
      } else {
        single += ch;
      }
    }
    EXPECT_EQ(unfolded, "NOTE:" + single);
  }
  // Both sides of the limit: 75 octets stay on one line, 76 take two.
  EXPECT_EQ(Lines(OneProperty(std::string(70, 'a'))).size(), 1u);
  EXPECT_EQ(Lines(OneProperty(std::string(71, 'a'))).size(), 2u);
  // A long line after others in the same buffer is folded alone.
  std::string card;
  // One writer for three properties. The string is compared while the writer is still alive, so
  // each call must have appended its text by the time it returns.
  VcardWriter writer(card, VcardVersion::k40);
  writer.Property("FN", "Jean");
  writer.Property("NOTE", std::string(71, 'a'));
  writer.Property("ORG", "X");
  // The count starts at the property's own line. Counted from the start of the buffer, the nine
  // bytes of "FN:Jean" and its CRLF would bring the fold nine octets too early.
  EXPECT_EQ(card, "FN:Jean\r\nNOTE:" + std::string(70, 'a') + "\r\n a\r\nORG:X\r\n");
}

TEST(VcardWriterTest, CardsCarryTheirVersion) {
  std::string out;
  VcardWriter four(out, VcardVersion::k40);
  four.BeginCard();
  four.EndCard();
  // The second writer takes over the same string and must append to it, leaving the first card in
  // place.
  VcardWriter three(out, VcardVersion::k30);
  three.BeginCard();
  three.EndCard();
  EXPECT_EQ(out,
            "BEGIN:VCARD\r\nVERSION:4.0\r\nEND:VCARD\r\n"
            "BEGIN:VCARD\r\nVERSION:3.0\r\nEND:VCARD\r\n");
}

// ------------------------------------------------------------------ reader

std::vector<VcardCard> ReadAll(const std::string& bytes) {
  // Declared before the reader so that it is destroyed after it, once the reader has let go of the
  // file.
  TempDir dir;
  WriteText(dir / "in.vcf", bytes);
  VcardReader reader(dir / "in.vcf", fileio::SystemFileSystem());
  std::vector<VcardCard> cards;
  // One card is filled again by each Next and copied out, so anything left over from the card
  // before would show in the next one. A RuntimeError is let through for the tests that expect a
  // refusal.
  VcardCard card;
  while (reader.Next(card)) cards.push_back(card);
  return cards;
}

TEST(VcardReaderTest, ReadsFoldedLinesSeveralCardsAndAByteOrderMark) {
  // The first card has CRLF lines, the second LF lines and names in lower case. A fold takes away
  // the line end and one blank or tab, so the four lines of NOTE join with nothing between them.
  const std::vector<VcardCard> cards = ReadAll(
      "\xEF\xBB\xBF"
      "BEGIN:VCARD\r\n"
      "VERSION:3.0\r\n"
      "N:Dupont;Jean;;M.;\r\n"
      "NOTE:une note pli\r\n"
      " \xC3\xA9\r\n"
      "\tet continu\xC3\xA9\r\n"
      " e\r\n"
      "END:VCARD\r\n"
      "\r\n"
      "begin:vcard\n"
      "version:4.0\n"
      "item1.TEL;TYPE=\"work,voice\":01 02\n"
      "ORG:A\\, B;C\\;D\n"
      "end:vcard\n");
  ASSERT_EQ(cards.size(), 2u);
  EXPECT_EQ(cards[0].version, "3.0");
  EXPECT_EQ(cards[0].firstLine, 1);
  ASSERT_NE(cards[0].Find("N"), nullptr);
  // The ';' that ends the line opens a fifth, empty component.
  EXPECT_EQ(cards[0].Find("N")->values, (std::vector<std::string>{"Dupont", "Jean", "", "M.", ""}));
  // The literal is cut in three because a letter 'e' right after \xA9 would be read as one more
  // hexadecimal digit.
  EXPECT_EQ(cards[0].Find("NOTE")->Joined(),
            "une note pli\xC3\xA9"
            "et continu\xC3\xA9"
            "e");
  EXPECT_EQ(cards[1].version, "4.0");
  // Lines are counted as they lie in the file: eight for the first card, its three continuations
  // included, then a blank one.
  EXPECT_EQ(cards[1].firstLine, 10);
  // Find matches the name without its group, which is kept apart. The pointer leads into cards,
  // which must stay unchanged while it is used.
  const VcardProperty* tel = cards[1].Find("TEL");
  ASSERT_NE(tel, nullptr);
  EXPECT_TRUE(tel->HasType("work"));
  EXPECT_TRUE(tel->HasType("voice"));
  EXPECT_EQ(tel->group, "item1");
  EXPECT_EQ(tel->values, std::vector<std::string>{"01 02"});
  // Only a ';' without a backslash splits: "A\, B;C\;D" gives two values, not three.
  EXPECT_EQ(cards[1].Find("ORG")->values, (std::vector<std::string>{"A, B", "C;D"}));
}

TEST(VcardReaderTest, LinesEndingWithACarriageReturnAloneAreLines) {
  const std::vector<VcardCard> cards = ReadAll(
      "BEGIN:VCARD\rVERSION:3.0\rFN:Jean\rNOTE:pli\r \xC3\xA9\rEND:VCARD\r"
      "BEGIN:VCARD\rVERSION:3.0\rFN:Zo\xC3\xA9\rEND:VCARD\r");
  ASSERT_EQ(cards.size(), 2u);
  EXPECT_EQ(cards[0].Find("FN")->Joined(), "Jean");
  EXPECT_EQ(cards[0].Find("NOTE")->Joined(), "pli\xC3\xA9");
  // Five lines and a continuation go before it, each ended by one CR.
  EXPECT_EQ(cards[1].firstLine, 7);
  EXPECT_EQ(cards[1].Find("FN")->Joined(), "Zo\xC3\xA9");
}

TEST(VcardReaderTest, Version21QuotedPrintableAndCharsets) {
  // The '=' that ends the ADR line is a soft break: the next line carries the value on, though it
  // starts with no blank. ADR bytes are ISO-8859-1, so =C9 comes back as the two UTF-8 bytes C3
  // 89.
  const std::vector<VcardCard> cards = ReadAll(
      "BEGIN:VCARD\r\n"
      "VERSION:2.1\r\n"
      "N;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:H=C3=A9l=C3=A8ne;Fran=C3=A7oise\r\n"
      "ADR;WORK;ENCODING=QUOTED-PRINTABLE;CHARSET=ISO-8859-1:;;12 rue de l'=C9glise=0D=0A=\r\n"
      "B=E2timent B;Paris;;75001;France\r\n"
      "NOTE;QUOTED-PRINTABLE:C:\\dossier\r\n"
      "TEL;WORK;FAX:01 40\r\n"
      "ORG;CHARSET=WINDOWS-1252:Soci\xE9t\xE9\r\n"
      "END:VCARD\r\n");
  ASSERT_EQ(cards.size(), 1u);
  const VcardCard& card = cards[0];
  EXPECT_EQ(card.version, "2.1");
  EXPECT_EQ(card.Find("N")->values,
            (std::vector<std::string>{"H\xC3\xA9l\xC3\xA8ne", "Fran\xC3\xA7oise"}));
  const VcardProperty* adr = card.Find("ADR");
  // A parameter without a name, as 2.1 allows, counts as a type.
  EXPECT_TRUE(adr->HasType("work"));
  ASSERT_EQ(adr->values.size(), 7u);
  // The encoded =0D=0A comes back as one LF, and the soft break after it leaves nothing.
  EXPECT_EQ(adr->values[2], "12 rue de l'\xC3\x89glise\nB\xC3\xA2timent B");
  EXPECT_EQ(adr->values[3], "Paris");
  // In 2.1 a backslash is text unless it escapes ';'.
  EXPECT_EQ(card.Find("NOTE")->Joined(), "C:\\dossier");
  EXPECT_TRUE(card.Find("TEL")->HasType("fax"));
  EXPECT_EQ(card.Find("ORG")->Joined(), "Soci\xC3\xA9t\xC3\xA9");
}

TEST(VcardReaderTest, BinaryValuesAreSkippedWithoutBeingHeld) {
  // 2000 continuations of 70 bytes, their line ends included: about 140,000 bytes in a single
  // property.
  std::string photo = "PHOTO;ENCODING=b;TYPE=JPEG:";
  for (int i = 0; i < 2000; ++i)
    photo += "\r\n /9j/4AAQSkZJRgABAQEASABIAAD/2wBDAAMCAgMCAgMDAwMEAwMEBQgFBQQEBQoHBwY";
  const std::vector<VcardCard> cards = ReadAll("BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Jean\r\n" + photo +
                                               "\r\nNOTE:après\r\nEND:VCARD\r\n");
  ASSERT_EQ(cards.size(), 1u);
  ASSERT_NE(cards[0].Find("PHOTO"), nullptr);
  // The property stays in the card with an empty value, and reading resumes properly at the NOTE
  // that follows.
  EXPECT_EQ(cards[0].Find("PHOTO")->Joined(), "");
  EXPECT_EQ(cards[0].Find("NOTE")->Joined(), "après");
}

struct BadCase {
  const char* name;
  std::string bytes;
  const char* line;     // "ligne N" the message must name
  const char* problem;  // a word of the message
};

// What the vCard transfers write for a source of no record.
TEST(VcardReaderTest, AnEmptyOrBlankFileHoldsNoCard) {
  for (const std::string& bytes : {std::string(), std::string("\r\n\r\n"), std::string("  \n")}) {
    EXPECT_TRUE(ReadAll(bytes).empty()) << "[" << bytes << "]";
  }
}

TEST(VcardReaderTest, WhatIsNoVcardIsRefusedNamingTheLine) {
  const std::string card = "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:A\r\nEND:VCARD\r\n";
  const BadCase cases[] = {
      {"no_begin", "FN:Jean\r\nEND:VCARD\r\n", "ligne 1",
       "ce fichier n'est pas un carnet vCard : il devrait commencer par BEGIN:VCARD"},
      {"text_between_cards", card + "bonjour\r\n" + card, "ligne 5", "hors d'une fiche"},
      {"unterminated", card + "BEGIN:VCARD\r\nFN:B\r\n", "ligne 6", "END:VCARD"},
      {"begin_inside", "BEGIN:VCARD\r\nFN:B\r\n" + card, "ligne 3", "commencée ligne 1"},
      {"ten_megabyte_line",
       "BEGIN:VCARD\r\nNOTE:" + std::string(10 << 20, 'x') + "\r\nEND:VCARD\r\n", "ligne 2",
       "octets"},
      {"invalid_utf8_30", "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Ren\xE9\r\nEND:VCARD\r\n", "ligne 3",
       "UTF-8"},
      {"invalid_utf8_40_late", card + "BEGIN:VCARD\r\nVERSION:4.0\r\nNOTE:\xC3(\r\nEND:VCARD\r\n",
       "ligne 7", "UTF-8"},
      {"nul_byte", std::string("BEGIN:VCARD\r\nFN:a\0b\r\nEND:VCARD\r\n", 29), "ligne 2", "nul"},
      // A line that spans two read windows, its NUL in either.
      {"nul_byte_before_the_window_ends",
       "BEGIN:VCARD\r\nNOTE:" + std::string(1, '\0') + std::string(70000, 'x') +
           "\r\nEND:VCARD\r\n",
       "ligne 2", "nul"},
      {"nul_byte_after_the_window_ends",
       "BEGIN:VCARD\r\nNOTE:" + std::string(69000, 'x') + std::string(1, '\0') +
           "\r\nEND:VCARD\r\n",
       "ligne 2", "nul"},
      {"invalid_utf8_after_ascii_words",
       "BEGIN:VCARD\r\nVERSION:3.0\r\nNOTE:abcdefghijklmnop\xE9qrstuvwxyz\r\nEND:VCARD\r\n",
       "ligne 3", "UTF-8"},
      {"no_colon", "BEGIN:VCARD\r\nVERSION:3.0\r\nbonjour\r\nEND:VCARD\r\n", "ligne 3", "« : »"},
      {"unknown_charset", "BEGIN:VCARD\r\nVERSION:2.1\r\nFN;CHARSET=KOI8-R:x\r\nEND:VCARD\r\n",
       "ligne 3", "KOI8-R"},
      {"utf16",
       std::string("\xFF\xFE"
                   "B\0E\0",
                   6),
       "ligne 1", "UTF-16"},
      {"utf16_big_endian", std::string("\xFE\xFF\0B\0E", 6), "ligne 1", "UTF-16"},
      {"utf32", std::string("\xFF\xFE\0\0B\0\0\0", 8), "ligne 1", "UTF-32"},
      {"utf32_big_endian", std::string("\0\0\xFE\xFF\0\0\0B", 8), "ligne 1", "UTF-32"},
  };
  for (const BadCase& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      (void)ReadAll(c.bytes);
      // Reached only if nothing was thrown; it records a failure and lets the other cases run.
      ADD_FAILURE() << "accepted";
    } catch (const RuntimeError& error) {
      EXPECT_NE(error.text().find(c.line), std::string::npos) << error.text();
      EXPECT_NE(error.text().find(c.problem), std::string::npos) << error.text();
      EXPECT_NE(error.text().find("in.vcf"), std::string::npos) << error.text();
    }
  }
}

std::string Repeated(const std::string& text, std::size_t times) {
  std::string out;
  for (std::size_t i = 0; i < times; ++i) out += text;
  return out;
}

// A card's name, values and line of each property but the filler's.
std::vector<std::string> Shown(const VcardCard& card, int linesBefore) {
  // The version comes first, so a card without properties still shows something to compare.
  std::vector<std::string> shown{card.version};
  for (const VcardProperty& property : card.properties) {
    if (property.name == "X-FILLER") continue;
    shown.push_back(property.name + "@" + std::to_string(property.line - linesBefore) + "=" +
                    property.Joined());
  }
  return shown;
}

// What Next or Skip made of a file: each card shown, or the refusal's words
// from the file's name on.
struct Outcome {
  // With Skip each card is an empty entry, so that only their number counts.
  std::vector<std::vector<std::string>> cards;
  // Empty when the file was read to its end. Cards read before a refusal stay in cards.
  std::string refusal;
};

Outcome ReadOrRefusal(const std::string& bytes, bool skip, int linesBefore,
                      std::vector<std::string> keepOnly = {}) {
  TempDir dir;
  WriteText(dir / "in.vcf", bytes);
  Outcome outcome;
  try {
    VcardReader reader(dir / "in.vcf", fileio::SystemFileSystem());
    // Has to be set before the first card is read. An empty list here means that every property is
    // kept.
    if (!keepOnly.empty()) reader.KeepOnly(keepOnly);
    VcardCard card;
    while (skip ? reader.Skip() : reader.Next(card)) {
      outcome.cards.push_back(skip ? std::vector<std::string>{} : Shown(card, linesBefore));
    }
  } catch (const RuntimeError& error) {
    // The directory differs from one call to the next, so the text before the file's name is
    // dropped to let two refusals be compared.
    outcome.refusal = error.text().substr(error.text().find("in.vcf"));
  }
  return outcome;
}

// A card too big to be held while its version is unknown is read a second
// time instead: it reads, and is refused, as a small one, and the card after
// it reads too.
TEST(VcardReaderTest, ACardTooBigToHoldReadsAndIsRefusedAsASmallOne) {
  struct Case {
    const char* name;
    std::string lines;
    const char* refusal;  // its words with the small card's line
  };
  const Case cases[] = {
      {"version_21_last", "N:Dupont;Jean\r\nNOTE:caf\xE9\r\nVERSION:2.1\r\n", nullptr},
      {"version_30_last", "NOTE:caf\xE9\r\nVERSION:3.0\r\n", "ligne 2 : texte qui n'est pas"},
      {"folded_and_quoted_printable",
       "VERSION:2.1\r\nNOTE;ENCODING=QUOTED-PRINTABLE:a=\r\nb=C3=A9\r\nFN:Je\r\n an\r\n", nullptr},
      {"binary_value", "VERSION:3.0\r\nPHOTO;ENCODING=b:AAAA\r\n BBBB\r\nFN:x\r\n", nullptr},
      {"unknown_charset", "VERSION:2.1\r\nFN;CHARSET=KOI8-R:x\r\n", "ligne 3 : jeu de caract"},
      {"no_colon_after_bad_text", "VERSION:3.0\r\nNOTE:\xFF\r\nbonjour\r\n",
       "ligne 4 : ligne sans"},
  };
  const std::string next = "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:Suivant\r\nEND:VCARD\r\n";
  constexpr int kFillerLines = 3000;  // more lines and bytes than are held
  // 3000 lines of 111 bytes, some 333,000 bytes. They go right after BEGIN, so every line a case
  // speaks of moves down by the same number.
  const std::string filler = Repeated("X-FILLER:" + std::string(100, 'x') + "\r\n", kFillerLines);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string small = "BEGIN:VCARD\r\n" + c.lines + "END:VCARD\r\n" + next;
    const std::string big = "BEGIN:VCARD\r\n" + filler + c.lines + "END:VCARD\r\n" + next;
    for (const bool skip : {false, true}) {
      // The small card, read the same way, sets what is expected of the big one.
      const Outcome expected = ReadOrRefusal(small, skip, 0);
      const Outcome got = ReadOrRefusal(big, skip, kFillerLines);
      if (c.refusal == nullptr) {
        EXPECT_EQ(expected.refusal, "");
        // The card of the case and the one after it, which shows that reading resumes at the right
        // place.
        ASSERT_EQ(got.cards.size(), 2u);
        EXPECT_EQ(got.cards, expected.cards);
      } else {
        EXPECT_NE(expected.refusal.find(c.refusal), std::string::npos) << expected.refusal;
        std::string moved = expected.refusal;
        // Moves the line number in the small card's refusal: "ligne 2 :" becomes "ligne 3002 :".
        // stoi stops at the first character that is no digit, so the rest of the message does not
        // matter.
        const std::size_t at = moved.find("ligne ") + 6;
        const std::size_t end = moved.find(' ', at);
        moved.replace(at, end - at, std::to_string(std::stoi(moved.substr(at)) + kFillerLines));
        EXPECT_EQ(got.refusal, moved);
      }
    }
  }
}

// With KeepOnly, the properties a transfer maps are kept, in their order,
// and the others still refuse the card as they would.
TEST(VcardReaderTest, KeepOnlyKeepsTheNamedPropertiesAndChecksTheOthers) {
  const std::string card = "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Dupont;Jean\r\n" +
                           Repeated("X-OTHER:" + std::string(50, 'o') + "\r\n", 5000) +
                           "item1.TEL:01\r\nnote:a\r\nTEL;TYPE=fax:02\r\nEND:VCARD\r\n";
  // The list is not in the card's order: the result follows the card, both TEL are kept, and
  // "note" in lower case matches NOTE.
  const Outcome kept = ReadOrRefusal(card, false, 0, {"N", "TEL", "NOTE"});
  EXPECT_EQ(kept.refusal, "");
  EXPECT_EQ(kept.cards,
            (std::vector<std::vector<std::string>>{
                {"3.0", "N@3=Dupont;Jean", "TEL@5004=01", "NOTE@5005=a", "TEL@5006=02"}}));
  std::string bad = card;
  bad.insert(bad.find("X-OTHER:") + 8, "\xE9");
  const Outcome refused = ReadOrRefusal(bad, false, 0, {"N"});
  EXPECT_NE(refused.refusal.find("ligne 4 : texte qui n'est pas de l'UTF-8"), std::string::npos)
      << refused.refusal;
}

// Each escape and separator, at every place of values shorter and longer
// than a word, split and unescaped as it would be alone.
TEST(VcardReaderTest, EscapesAndSeparatorsAreFoundAtEveryPlaceOfAValue) {
  struct Case {
    const char* written;
    std::vector<std::string> note;  // "<" and ">" for the text around it
    std::vector<std::string> name;  // the family name component of N
  };
  // The same text reads differently in the two properties: a bare comma is plain text in NOTE, but
  // parts list items in a component of N, which come back joined by a blank. A bare ';' splits
  // both.
  const Case cases[] = {
      {";", {"<", ">"}, {"<", ">"}}, {"\\;", {"<;>"}, {"<;>"}}, {"\\n", {"<\n>"}, {"<\n>"}},
      {"\\\\", {"<\\>"}, {"<\\>"}},  {"\\,", {"<,>"}, {"<,>"}}, {",", {"<,>"}, {"< >"}},
  };
  // 27 bytes, the é being bytes 4 and 5, so that a cut at 5 would part it. The literal is split
  // because 'f' would be taken as a digit of \xA9.
  const std::string filler =
      "abcd\xC3\xA9"
      "fghijklmnopqrstuvwxyz";
  // Puts the real text in place of the marks: with "ab" and "cd", "<;>" becomes "ab;cd". The
  // filler holds neither mark, so the text put in for the first cannot be taken for the second.
  const auto placed = [](std::vector<std::string> values, const std::string& left,
                         const std::string& right) {
    for (std::string& value : values) {
      if (const std::size_t at = value.find('<'); at != std::string::npos)
        value.replace(at, 1, left);
      if (const std::size_t at = value.find('>'); at != std::string::npos) {
        value.replace(at, 1, right);
      }
    }
    return values;
  };
  for (const Case& c : cases) {
    // Length 0 leaves the separator or escape alone, with nothing on either side.
    for (std::size_t length = 0; length <= filler.size(); ++length) {
      for (std::size_t at = 0; at <= length; ++at) {
        // Not through the é.
        if (at == 5 || length == 5) continue;
        const std::string left = filler.substr(0, at);
        const std::string right = filler.substr(at, length - at);
        SCOPED_TRACE(left + c.written + right);
        const std::string value = left + c.written + right;
        const std::vector<VcardCard> cards =
            ReadAll("BEGIN:VCARD\r\nVERSION:4.0\r\nNOTE:" + value + "\r\nN:" + value +
                    ";Jean\r\nEND:VCARD\r\nBEGIN:VCARD\r\nVERSION:4.0\r\nNOTE:" + value +
                    "\r\nEND:VCARD\r\n");
        ASSERT_EQ(cards.size(), 2u);
        std::vector<std::string> name = placed(c.name, left, right);
        // A list item left empty is no item.
        if (std::string(c.written) == ",")
          name = {left.empty() || right.empty() ? left + right : name[0]};
        // The ";Jean" written after the value in each N shows that the split goes on correctly
        // past the place under test.
        name.push_back("Jean");
        EXPECT_EQ(cards[0].Find("NOTE")->values, placed(c.note, left, right));
        EXPECT_EQ(cards[0].Find("N")->values, name);
        // The second card is read where it lies in the window, the first the
        // long way: both alike.
        EXPECT_EQ(cards[1].Find("NOTE")->values, placed(c.note, left, right));
      }
    }
  }
}

TEST(VcardReaderTest, WhatWeWriteReadsBackTheSame) {
  // No value holds a CR, since the writer turns it into the same escape as LF and it would come
  // back as LF. The last value starts with a backslash and an 'n', which must come back as those
  // two characters and not as a line break.
  const std::vector<std::string> values = {
      "",
      "a",
      "\\",
      ",;",
      "l1\nl2",
      std::string(200, 'x') + "\xC3\xA9\xE2\x82\xAC",
      "Soci\xC3\xA9t\xC3\xA9 ; \"g\xC3\xA9n\xC3\xA9rale\"",
      "\\n n'est pas un saut",
  };
  for (const VcardVersion version : {VcardVersion::k30, VcardVersion::k40}) {
    std::string out;
    VcardWriter card(out, version);
    for (const std::string& value : values) {
      // One card for each value, so card i is compared with value i below.
      card.BeginCard();
      card.Property("NOTE", value);
      // Parameters are passed along with the name, and the reader finds the property as ADR alone.
      // Empty components stand first, in the middle and last, where a careless split would lose
      // them.
      card.Property("ADR;TYPE=work", {"", "", value, value, "", value, ""});
      card.EndCard();
    }
    const std::vector<VcardCard> cards = ReadAll(out);
    ASSERT_EQ(cards.size(), values.size());
    for (std::size_t i = 0; i < values.size(); ++i) {
      SCOPED_TRACE(values[i]);
      EXPECT_EQ(cards[i].Find("NOTE")->Joined(), values[i]);
      EXPECT_EQ(cards[i].Find("ADR")->values,
                (std::vector<std::string>{"", "", values[i], values[i], "", values[i], ""}));
    }
  }
}

}  // namespace
}  // namespace morvil
