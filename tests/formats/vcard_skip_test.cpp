// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formats/contacts/vcard_reader.h"
#include "formats/files/file_system.h"
#include "formats/files/runtime_error.h"
#include "tests/support/temp_dir.h"

// Skip and Next look at most cards where they lie in the read window and
// leave the others to their line-by-line ways: both ways must read the same
// cards and refuse the same files with the same words, wherever a card falls
// against the window's edges.

namespace morvil {
namespace {

using testing::TempDir;
using testing::WriteText;

// Each card read, in full, and the refusal's words from the file's name on.
struct Outcome {
  std::vector<std::string> cards;
  std::string refusal;
  bool operator==(const Outcome&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Outcome& outcome) {
  out << outcome.cards.size() << " cards, refusal [" << outcome.refusal << "]";
  for (const std::string& card : outcome.cards) out << "\n  " << card;
  return out;
}

std::string Shown(const VcardCard& card) {
  std::string shown = card.version + "@" + std::to_string(card.firstLine);
  for (const VcardProperty& property : card.properties) {
    shown += " | " + property.group + "." + property.name + "@" + std::to_string(property.line);
    for (const auto& [name, value] : property.parameters) shown += ";" + name + "=" + value;
    for (const std::string& value : property.values) shown += "[" + value + "]";
  }
  return shown;
}

enum class Way { kSkip, kSkipLineByLine, kNext, kNextLineByLine };

Outcome ReadAll(const std::filesystem::path& path, Way way,
                const std::vector<std::string>& keepOnly = {}) {
  Outcome outcome;
  try {
    VcardReader reader(path, fileio::SystemFileSystem());
    if (!keepOnly.empty()) reader.KeepOnly(keepOnly);
    VcardCard card;
    for (;;) {
      if (way == Way::kSkip || way == Way::kSkipLineByLine) {
        if (!(way == Way::kSkip ? reader.Skip() : reader.SkipLineByLine())) break;
        outcome.cards.emplace_back();
      } else {
        if (!(way == Way::kNext ? reader.Next(card) : reader.NextLineByLine(card))) break;
        outcome.cards.push_back(Shown(card));
      }
    }
  } catch (const RuntimeError& error) {
    outcome.refusal = error.text().substr(error.text().find("in.vcf"));
  }
  return outcome;
}

// Each way against the slow way over the same bytes; true when they agree.
::testing::AssertionResult SameOutcome(const TempDir& dir, const std::string& bytes,
                                       bool alsoSomeKept = true) {
  WriteText(dir / "in.vcf", bytes);
  const std::filesystem::path path = dir / "in.vcf";
  const auto compare = [&](const char* what, const Outcome& slow, const Outcome& fast) {
    if (slow == fast) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << what << "\nline by line: " << slow << "\nfast: " << fast;
  };
  // A transfer keeps a few properties, not those that a card has most.
  const std::vector<std::string> some = {"N", "NOTE", "TEL", "X-MORVIL-REFERENCE1"};
  ::testing::AssertionResult result =
      compare("Skip", ReadAll(path, Way::kSkipLineByLine), ReadAll(path, Way::kSkip));
  if (result) {
    result = compare("Next", ReadAll(path, Way::kNextLineByLine), ReadAll(path, Way::kNext));
  }
  if (result && alsoSomeKept) {
    result = compare("Next, some kept", ReadAll(path, Way::kNextLineByLine, some),
                     ReadAll(path, Way::kNext, some));
  }
  return result;
}

std::string WithLineEnds(std::string text, std::string_view lineEnd) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text.compare(i, 2, "\r\n") == 0) {
      out += lineEnd;
      ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

// A first card of `size` bytes (at least 60): the first card always goes the
// slow way, and its size puts what follows where the window's edge is wanted.
// Its value is binary, which no way decodes, so that the test stays quick.
std::string Filler(std::size_t size, std::string_view lineEnd) {
  const std::string head = WithLineEnds("BEGIN:VCARD\r\nVERSION:4.0\r\nPHOTO;ENCODING=b:", lineEnd);
  const std::string tail = WithLineEnds("\r\nEND:VCARD\r\n", lineEnd);
  return head + std::string(size - head.size() - tail.size(), 'x') + tail;
}

const std::string kNext = "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:Suivant\r\nEND:VCARD\r\n";

struct Case {
  const char* name;
  std::string bytes;  // after a first card, before one more
};

std::vector<Case> TrickyCards() {
  const std::string plain = "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:Zo\xC3\xA9\r\nEND:VCARD\r\n";
  return {
      {"plain", plain},
      {"lower_case_lines", "begin:vcard\r\nversion:3.0\r\nfn:x\r\nend:vcard\r\n"},
      {"folded_value",
       "BEGIN:VCARD\r\nVERSION:3.0\r\nNOTE:ab\r\n cd\r\n\tef\r\n \r\n \xC3\xA9\r\nEND:VCARD\r\n"},
      {"folded_head", "BEGIN:VCARD\r\nVERSION:3.0\r\nNO\r\n TE:ab\r\nEND:VCARD\r\n"},
      {"folded_head_no_colon", "BEGIN:VCARD\r\nVERSION:3.0\r\nNOTE\r\n x\r\nEND:VCARD\r\n"},
      {"folded_begin", "BEGIN:VC\r\n ARD\r\nVERSION:4.0\r\nEND:VCARD\r\n"},
      {"begin_with_fold", "BEGIN:VCARD\r\n \r\nVERSION:4.0\r\nEND:VCARD\r\n"},
      {"folded_end", "BEGIN:VCARD\r\nFN:a\r\nEND:VC\r\n ARD\r\n"},
      {"end_after_colon_fold", "BEGIN:VCARD\r\nFN:a\r\nEND:\r\n VCARD\r\n"},
      {"end_continued", "BEGIN:VCARD\r\nFN:a\r\nEND:VCARD\r\n x\r\nEND:VCARD\r\n"},
      {"end_with_blanks", "BEGIN:VCARD\r\nFN:a\r\nEND:VCARD \t\r\n"},
      {"end_in_a_group", "BEGIN:VCARD\r\nFN:a\r\nx.END:VCARD\r\nEND:VCARD\r\n"},
      {"folded_version_21", "BEGIN:VCARD\r\nVERSION:2.\r\n 1\r\nFN:Ren\xE9\r\nEND:VCARD\r\n"},
      {"version_21_last", "BEGIN:VCARD\r\nFN:Ren\xE9\r\nVERSION:2.1\r\nEND:VCARD\r\n"},
      {"version_30_last", "BEGIN:VCARD\r\nFN:Ren\xE9\r\nVERSION:3.0\r\nEND:VCARD\r\n"},
      {"two_versions", "BEGIN:VCARD\r\nVERSION:2.1\r\nFN:Ren\xE9\r\nVERSION:4.0\r\nEND:VCARD\r\n"},
      {"version_with_blanks", "BEGIN:VCARD\r\nversion: 2.1 \r\nFN:Ren\xE9\r\nEND:VCARD\r\n"},
      {"windows_1252_21", "BEGIN:VCARD\r\nVERSION:2.1\r\nN:Ren\xE9;Fran\xE7ois\r\nEND:VCARD\r\n"},
      {"quoted_printable_soft_break",
       "BEGIN:VCARD\r\nVERSION:2.1\r\nNOTE;ENCODING=QUOTED-PRINTABLE:a=\r\nb=C3=A9\r\nEND:"
       "VCARD\r\n"},
      {"quoted_printable_bad_utf8",
       "BEGIN:VCARD\r\nVERSION:2.1\r\nN;CHARSET=UTF-8;QUOTED-PRINTABLE:=E9\r\nEND:VCARD\r\n"},
      {"quoted_printable_30",
       "BEGIN:VCARD\r\nVERSION:3.0\r\nNOTE;QUOTED-PRINTABLE:=E9\r\nEND:VCARD\r\n"},
      {"charset_1252",
       "BEGIN:VCARD\r\nVERSION:3.0\r\nFN;CHARSET=WINDOWS-1252:\xE9\r\nEND:VCARD\r\n"},
      {"charset_unknown", "BEGIN:VCARD\r\nVERSION:2.1\r\nFN;CHARSET=KOI8-R:x\r\nEND:VCARD\r\n"},
      {"charset_as_a_name", "BEGIN:VCARD\r\nVERSION:4.0\r\nX-CHARSET:x\r\nEND:VCARD\r\n"},
      {"quoted_colon", "BEGIN:VCARD\r\nVERSION:4.0\r\nTEL;X-A=\"a:b\":01\r\nEND:VCARD\r\n"},
      {"quote_unclosed",
       "BEGIN:VCARD\r\nVERSION:4.0\r\nTEL;X-A=\"a:b\r\n c\"d:01\r\nEND:VCARD\r\n"},
      {"binary_folded",
       "BEGIN:VCARD\r\nVERSION:3.0\r\nPHOTO;ENCODING=b:AAAA\r\n BBBB\r\n CCCC\r\nEND:VCARD\r\n"},
      {"binary_invalid_bytes",
       "BEGIN:VCARD\r\nVERSION:3.0\r\nLOGO;ENCODING=b:\xFF\r\n \xFF\r\nEND:VCARD\r\n"},
      {"binary_by_name", "BEGIN:VCARD\r\nVERSION:4.0\r\nB:\xFF\r\nitem2.key:\xFF\r\nEND:VCARD\r\n"},
      // Heads that say binary, or charset, in a word of their own only.
      {"binary_heads",
       "BEGIN:VCARD\r\nVERSION:4.0\r\nX-A;ENCODING=b:v\r\nX-B;TYPE=\"x,BASE64\":v\r\n"
       "x.photo:v\r\nbase64:v\r\nSOUND;X=y:v\r\nlogo:v\r\nKEY:v\r\nX-C;b:v\r\nEND:VCARD\r\n"},
      {"heads_not_binary",
       "BEGIN:VCARD\r\nVERSION:4.0\r\nX-B:v\r\nN;X=bb:v\r\nN;X=BASE64X:v\r\n"
       "B.N:v\r\nPHOTOS:v\r\nEND:VCARD\r\n"},
      {"charset_in_a_group", "BEGIN:VCARD\r\nVERSION:4.0\r\ncharset.N:\xC3\xA9\r\nEND:VCARD\r\n"},
      {"quoted_printable_as_a_name",
       "BEGIN:VCARD\r\nVERSION:2.1\r\nX-Quoted-Printable:=\r\nEND:VCARD\r\n"},
      {"shaping_names_in_groups",
       "BEGIN:VCARD\r\nVERSION:4.0\r\nx.VERSION:2.1\r\nN;x.y=z:a\r\ny.BEGIN:VCARD\r\n"
       "END;X=1:VCARD\r\nEND:VCARD\r\n"},
      {"blank_lines_inside",
       "BEGIN:VCARD\r\n\r\n   \r\nVERSION:4.0\r\n\t\r\n\r\nFN:a\r\nEND:VCARD\r\n\r\n \r\n"},
      {"blank_then_continuation", "BEGIN:VCARD\r\nFN:a\r\n\r\n x:y\r\nEND:VCARD\r\n"},
      {"invalid_in_value", "BEGIN:VCARD\r\nVERSION:4.0\r\nNOTE:\xC3(\r\nEND:VCARD\r\n"},
      {"invalid_in_head", "BEGIN:VCARD\r\nVERSION:4.0\r\nNO\xE9TE:a\r\nEND:VCARD\r\n"},
      {"character_cut_by_a_fold",
       "BEGIN:VCARD\r\nVERSION:4.0\r\nNOTE:\xC3\r\n \xA9t\xC3\xA9\r\nEND:VCARD\r\n"},
      {"nul", std::string("BEGIN:VCARD\r\nFN:a\0b\r\nEND:VCARD\r\n", 29)},
      {"nul_in_a_fold", std::string("BEGIN:VCARD\r\nFN:a\r\n \0\r\nEND:VCARD\r\n", 31)},
      {"no_colon", "BEGIN:VCARD\r\nVERSION:3.0\r\nbonjour\r\nEND:VCARD\r\n"},
      {"no_colon_then_bad_text",
       "BEGIN:VCARD\r\nVERSION:3.0\r\nNOTE:\xFF\r\nbonjour\r\nEND:VCARD\r\n"},
      {"text_between_cards", plain + "bonjour\r\n"},
      {"begin_inside", "BEGIN:VCARD\r\nFN:B\r\n" + plain},
      {"unterminated", "BEGIN:VCARD\r\nFN:B\r\n"},
      {"lone_carriage_returns", "BEGIN:VCARD\r\nFN:a\rb\r\r\nNOTE:\r \r\nEND:VCARD\r\n"},
      {"line_feeds_and_crlf", "BEGIN:VCARD\nVERSION:4.0\r\nFN:a\n b\r\nEND:VCARD\n"},
      {"line_longer_than_the_window",
       "BEGIN:VCARD\r\nVERSION:4.0\r\nNOTE:" + std::string(70000, 'x') + "\r\nEND:VCARD\r\n"},
      {"property_longer_than_a_line",
       "BEGIN:VCARD\r\nVERSION:4.0\r\nNOTE:" + std::string(600000, 'x') + "\r\n " +
           std::string(600000, 'y') + "\r\nEND:VCARD\r\n"},
  };
}

// Each card after a first one and before a last, its bytes across the
// window's edge at every place, its lines ending in CRLF, LF or CR alone.
TEST(VcardSkipTest, ReadsAsLineByLineWhereverTheWindowEnds) {
  const TempDir dir;
  for (const Case& c : TrickyCards()) {
    SCOPED_TRACE(c.name);
    for (const std::string_view lineEnd : {"\r\n", "\n", "\r"}) {
      SCOPED_TRACE(lineEnd.size() == 2 ? "CRLF" : lineEnd == "\n" ? "LF" : "CR");
      const std::string card = WithLineEnds(c.bytes, lineEnd);
      const std::string next = WithLineEnds(kNext, lineEnd);
      ASSERT_TRUE(SameOutcome(dir, Filler(100, lineEnd) + card + next));
      ASSERT_TRUE(SameOutcome(dir, Filler(100, lineEnd) + card));
      // Lines ending in a CR alone cross the edge as those in an LF do.
      if (card.size() > 1000 || lineEnd == "\r") continue;
      for (std::size_t before = 0; before <= card.size(); ++before) {
        SCOPED_TRACE(before);
        ASSERT_TRUE(SameOutcome(
            dir, Filler(fileio::kFileBufferSize - before, lineEnd) + card + next, false));
      }
    }
  }
}

// Every byte that means something in a card, in place of each byte of one.
TEST(VcardSkipTest, ReadsAsLineByLineWhateverByteIsChanged) {
  const TempDir dir;
  const std::string cards[] = {
      "BEGIN:VCARD\r\nVERSION:4.0\r\nN:Dupont;Jean;;;\r\nTEL;TYPE=work:01\r\n"
      "NOTE:une\r\n  note\r\nEND:VCARD\r\n",
      "BEGIN:VCARD\r\nVERSION:2.1\r\nFN;QUOTED-PRINTABLE:a=\r\nb\r\nORG:Soci\xE9t\xE9\r\n"
      "END:VCARD\r\n",
      // Heads longer than a word, read a word at a time up to their colon.
      "BEGIN:VCARD\r\nVERSION:3.0\r\nitem1.X-ABLABEL;TYPE=\"a:b\",Cell;X=Bx:x\r\nEND:VCARD\r\n",
  };
  // With the letters of a head, and the controls that look like ';' and '.'
  // once a word's letters are folded to lower case.
  const char bytes[] = {'\0',   '\r',   '\n', ' ', ':', ';', '"', '=',    '.',    'x',
                        '\xC3', '\xFF', 'B',  'b', 'C', 'q', 'Q', '\x1B', '\x0E', '\xBB'};
  for (const std::string& card : cards) {
    for (std::size_t at = 0; at < card.size(); ++at) {
      for (const char byte : bytes) {
        std::string changed = card;
        changed[at] = byte;
        SCOPED_TRACE(changed);
        ASSERT_TRUE(SameOutcome(dir, Filler(100, "\r\n") + changed + kNext));
        ASSERT_TRUE(SameOutcome(dir, Filler(fileio::kFileBufferSize - at, "\r\n") + changed + kNext,
                                false));
      }
    }
  }
}

// Cards beyond what the line-by-line way holds, and beyond what a card may be.
TEST(VcardSkipTest, ReadsAsLineByLineOfHugeCards) {
  const TempDir dir;
  const auto filled = [](std::size_t lines, std::string_view tail) {
    std::string card = "BEGIN:VCARD\r\nVERSION:3.0\r\n";
    for (std::size_t i = 0; i < lines; ++i) card += "X-FILLER:" + std::string(100, 'x') + "\r\n";
    return card + std::string(tail) + "END:VCARD\r\n";
  };
  for (const std::string& card :
       {filled(3000, ""), filled(3000, "NOTE:caf\xE9\r\n"), filled(3000, "bonjour\r\n"),
        filled(42000, ""), filled(3000, "VERSION:2.1\r\nNOTE:caf\xE9\r\n")}) {
    EXPECT_TRUE(SameOutcome(dir, Filler(100, "\r\n") + card + kNext));
  }
}

}  // namespace
}  // namespace morvil
