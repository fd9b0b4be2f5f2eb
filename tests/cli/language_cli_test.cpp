// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
// morvil-cli in the language its environment asks for.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "cli/terminal_user.h"
#include "tests/cli/run_cli.h"
#include "tests/support/temp_dir.h"
#include "tests/transfers/fixtures.h"

namespace morvil::testing {
namespace {

using Environment = std::vector<std::pair<std::string, std::string>>;

// CTest runs every test with LANGUAGE=fr: a row that wants the locale to
// decide empties it, which reads as unset.
const Environment kEnglish = {{"LANGUAGE", "en"}};

// Splits at each '\n' and leaves the newline out. Text after the last '\n' is not returned:
// "a\nb\n" and "a\nb\nc" both give {"a", "b"}, and empty text gives no lines. An empty line in the
// middle is kept as an empty string, so an index into the result matches the line's position in
// the output.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
    lines.push_back(text.substr(start, end - start));
  }
  return lines;
}

// Without a newline, find returns npos and substr then yields the whole text, so one unterminated
// line comes back intact.
std::string FirstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

// Binary mode keeps the bytes as they are on disk, which the checks on Windows-1252 keys rely on.
// A file that cannot be opened reads as an empty string, not as an error.
std::string FileText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// GoogleTest builds a new fixture for each test, so files never pass from one test to another; the
// runs inside one test do share the directory, and several tests build on that.
class CliLanguage : public ::testing::Test {
 protected:
  TempDir dir_;
};

// An unknown command is enough to show the language, since it needs no file in the directory. The
// rows fix the precedence: LANGUAGE first, then LC_ALL, LC_MESSAGES and LANG. LANGUAGE is a list
// in which an unsupported entry is passed over, so "de:fr" gives French, while "de" alone falls
// back to English. The C locale, or no setting, gives French.
TEST_F(CliLanguage, TheEnvironmentChoosesAndTheCLocaleStaysFrench) {
  const std::string french =
      "morvil-cli: commande inconnue : bogus (morvil-cli --help pour l'aide)";
  const std::string english = "morvil-cli: unknown command: bogus (morvil-cli --help for help)";
  const struct {
    const char* name;
    Environment env;
    // A reference to one of the two strings above, which must outlive the table; a literal here
    // would bind to a temporary.
    const std::string& expected;
  } rows[] = {
      {"LANGUAGE=en", kEnglish, english},
      {"LANGUAGE=fr", {{"LANGUAGE", "fr"}, {"LANG", "en_US.UTF-8"}}, french},
      {"LANGUAGE=de:fr", {{"LANGUAGE", "de:fr"}}, french},
      {"LANGUAGE=de", {{"LANGUAGE", "de"}}, english},
      {"LANG=C", {{"LANGUAGE", ""}, {"LC_ALL", ""}, {"LANG", "C"}}, french},
      {"LC_ALL=C.UTF-8", {{"LANGUAGE", ""}, {"LC_ALL", "C.UTF-8"}}, french},
      {"nothing set",
       {{"LANGUAGE", ""}, {"LC_ALL", ""}, {"LC_MESSAGES", ""}, {"LANG", ""}},
       french},
      {"LANG=en_US", {{"LANGUAGE", ""}, {"LC_ALL", ""}, {"LANG", "en_US.UTF-8"}}, english},
      {"LANG=de_DE", {{"LANGUAGE", ""}, {"LC_ALL", ""}, {"LANG", "de_DE.UTF-8"}}, english},
      {"LC_MESSAGES=fr over LANG=en",
       {{"LANGUAGE", ""}, {"LC_ALL", ""}, {"LC_MESSAGES", "fr_FR.UTF-8"}, {"LANG", "en_US.UTF-8"}},
       french},
  };
  for (const auto& row : rows) {
    const CliRun run = RunCli({"bogus"}, dir_.path(), {.input = {}, .env = row.env});
    EXPECT_EQ(run.status, 2) << row.name;
    // Compares the whole of standard error, so anything printed besides the one message fails the
    // row.
    EXPECT_EQ(run.err, row.expected + "\n") << row.name;
  }
}

// Only first lines are compared, as help goes on for many lines. The captions and the hint in
// brackets must be translated along with the message.
TEST_F(CliLanguage, HelpAndUsageErrorsInEnglish) {
  const struct {
    std::vector<std::string> args;
    std::string firstLine;  // of standard output, or of standard error for a usage error
  } rows[] = {
      {{"--help"}, "Usage: morvil-cli COMMAND [OPTIONS] [FILE...]"},
      {{"map", "--help"}, "Usage: morvil-cli map [--settings FILE] [FIELD=N ... | --auto SOURCE]"},
      {{"dan2dbf", "a.DAN", "--yes", "--no"},
       "morvil-cli: --yes and --no exclude each other (morvil-cli --help for help)"},
      {{"map", "Nobody=2"},
       "morvil-cli: unknown field: \"Nobody\" (names are spelt as morvil-cli map lists them) "
       "(morvil-cli --help for help)"},
      {{"dan2dbf"}, "morvil-cli: dan2dbf: SOURCE file missing (morvil-cli --help for help)"},
  };
  for (const auto& row : rows) {
    const CliRun run = RunCli(row.args, dir_.path(), {.input = {}, .env = kEnglish});
    // The exit status picks the stream: help succeeds and prints on standard output, a usage error
    // fails and prints on standard error.
    const std::string& shown = run.status == 0 ? run.out : run.err;
    EXPECT_EQ(FirstLine(shown), row.firstLine) << row.args[0];
  }
}

TEST_F(CliLanguage, MapTakesCaptionsWithoutAccentsAndInEnglishAndKeepsTheFrenchKeys) {
  // The same typed captions in either language: a script does not depend on
  // the locale of the machine that runs it.
  for (const Environment& env : {Environment{}, kEnglish}) {
    // The second pass must start without settings, or the keys written by the first would satisfy
    // its checks. On the first pass there is nothing to remove, which is not an error.
    std::filesystem::remove(dir_.path() / "morvil.ini");
    // "Prenom=2" and "first name=3" name the same field, and the later one wins: the file must
    // hold 3. The other captions vary in case and accents.
    const CliRun set = RunCli({"map", "Prenom=2", "SOCIETE 1=4", "first name=3", "Code Postal=5",
                               "Phone 1=6", "TÉLÉPHONE 2=7"},
                              dir_.path(), {.input = {}, .env = env});
    ASSERT_EQ(set.status, 0) << set.err;
    const std::string ini = FileText(dir_.path() / "morvil.ini");
    // Windows-1252 keys, as other programs read them.
    EXPECT_NE(ini.find("Pr\xE9nom=3\n"), std::string::npos) << ini;
    // A hex escape takes in every hex digit after it, so "\xE9" is followed here by a letter
    // beyond f or by a space. The closing "\n" in the pattern pins the whole value: 4 does not
    // match 40.
    EXPECT_NE(ini.find("Soci\xE9t\xE9 1=4\n"), std::string::npos) << ini;
    EXPECT_NE(ini.find("Code postal=5\n"), std::string::npos) << ini;
    EXPECT_NE(ini.find("T\xE9l\xE9phone 1=6\n"), std::string::npos) << ini;
    EXPECT_NE(ini.find("T\xE9l\xE9phone 2=7\n"), std::string::npos) << ini;
    // The English caption typed above must not become a key, even when the program runs in
    // English.
    EXPECT_EQ(ini.find("First"), std::string::npos) << ini;
  }
  // Both listings read the settings left by the last pass of the loop, which ran in English; the
  // language changes only the captions shown.
  const CliRun french = RunCli({"map"}, dir_.path());
  EXPECT_EQ(Lines(french.out)[1], "Prénom=3");
  const CliRun english = RunCli({"map"}, dir_.path(), {.input = {}, .env = kEnglish});
  const std::vector<std::string> lines = Lines(english.out);
  // Stops the test here if the count differs, so that the indexes up to 21 below stay within the
  // vector. Fields that were not set are listed with 0.
  ASSERT_EQ(lines.size(), 22u);
  EXPECT_EQ(lines[0], "Title=0");
  EXPECT_EQ(lines[1], "First name=3");
  EXPECT_EQ(lines[3], "Company 1=4");
  EXPECT_EQ(lines[21], "Notes=0");
}

TEST_F(CliLanguage, InfoInEnglishKeepsItsNumbersAndJsonKeepsItsWords) {
  WritePhonebook5(dir_.path() / "a.DAN", {Phonebook5Values{}});
  const CliRun text = RunCli({"info", "a.DAN"}, dir_.path(), {.input = {}, .env = kEnglish});
  EXPECT_EQ(text.out, "phonebook version 5\nrecords 1\ndata offset 768\nrecord size 768\n");
  const CliRun french = RunCli({"info", "--json", "a.DAN"}, dir_.path());
  const CliRun english =
      RunCli({"info", "--json", "a.DAN"}, dir_.path(), {.input = {}, .env = kEnglish});
  EXPECT_EQ(english.out, french.out);
  // Two empty outputs would also be equal; this shows that JSON was produced and that its French
  // word survives in English.
  EXPECT_NE(english.out.find("\"kind\":\"annuaire\""), std::string::npos) << english.out;
}

// Both streams are compared in full. Arguments are relative names, while the messages show full
// paths, hence the two strings built from the directory.
TEST_F(CliLanguage, TransferMessagesErrorsAndReportInEnglish) {
  WritePhonebook5(dir_.path() / "a.DAN", {Phonebook5Values{}});
  const std::string dan = (dir_.path() / "a.DAN").string();
  const std::string dbf = (dir_.path() / "a.DBF").string();
  // The order of the rows matters. The first writes a.DBF from a.DAN, the second meets it as an
  // existing file and leaves it in place, and the last gives that same a.DBF to a command that
  // expects a phonebook. The single default record also covers the singular, "1 record", against
  // "0 records".
  const struct {
    const char* name;
    std::vector<std::string> args;
    std::string out;
    std::string err;
  } rows[] = {
      {"closing message and report",
       {"dan2dbf", "a.DAN"},
       "1 record transferred into the phonebook " + dan + ".\n",
       "morvil-cli: summary: 1 record without name or company\n"},
      {"replacement declined",
       {"dan2dbf", "a.DAN"},
       "0 records transferred into the phonebook " + dan + ".\n",
       "morvil-cli: The file " + dbf +
           " already exists. Do you want to overwrite it? Not replaced: standard input is not a "
           "terminal (--yes to replace, --no not to be asked).\n"},
      {"run-time error",
       {"dan2dbf", "absent.DAN"},
       "",
       "morvil-cli: " + (dir_.path() / "absent.DAN").string() + " : File not found\n"},
      {"unrecognised phonebook",
       {"dan2vcf", "a.DBF"},
       "",
       "morvil-cli: The phonebook is not in a recognised format.\n"},
  };
  for (const auto& row : rows) {
    const CliRun run = RunCli(row.args, dir_.path(), {.input = {}, .env = kEnglish});
    EXPECT_EQ(run.out, row.out) << row.name;
    EXPECT_EQ(run.err, row.err) << row.name;
  }
}

// Standard input is no file: the messages that would call it one name the
// stream instead, in either language.
TEST_F(CliLanguage, StandardInputIsNotCalledAFileInEitherLanguage) {
  const std::string unfinishedCard = "BEGIN:VCARD\r\nFN:A\r\n";
  const std::string openQuote = "a;\"b\n";
  const struct {
    const char* name;
    std::vector<std::string> args;
    const std::string& input;
    Environment env;
    std::string err;
  } rows[] = {
      {"vCard, English",
       {"vcf2dan", "-", "-o", "s.DAN"},
       unfinishedCard,
       kEnglish,
       "morvil-cli: standard input : Standard input (vCard), line 2: the card begun on line 1 "
       "is not finished (END:VCARD missing). Nothing was written.\n"},
      {"vCard, French",
       {"vcf2dan", "-", "-o", "s.DAN"},
       unfinishedCard,
       {},
       "morvil-cli: l'entrée standard : L'entrée standard (vCard), ligne 2 : la fiche commencée "
       "ligne 1 n'est pas terminée (END:VCARD manquant). Rien n'a été écrit.\n"},
      {"CSV, English",
       {"csv2dan", "-", "-o", "s.DAN"},
       openQuote,
       kEnglish,
       "morvil-cli: standard input : Standard input (CSV), line 1: quote opened and never "
       "closed. Nothing was written.\n"},
      {"CSV, French",
       {"csv2dan", "-", "-o", "s.DAN"},
       openQuote,
       {},
       "morvil-cli: l'entrée standard : L'entrée standard (CSV), ligne 1 : guillemet ouvert "
       "jamais fermé. Rien n'a été écrit.\n"},
      {"info of a vCard, English",
       {"info", "-"},
       unfinishedCard,
       kEnglish,
       "morvil-cli: Standard input (vCard), line 2: the card begun on line 1 is not finished "
       "(END:VCARD missing).\n"},
  };
  for (const auto& row : rows) {
    const CliRun run = RunCli(row.args, dir_.path(), {.input = row.input, .env = row.env});
    // Bad input ends with status 1, unlike the usage errors above, which end with 2.
    EXPECT_EQ(run.status, 1) << row.name;
    EXPECT_EQ(run.err, row.err) << row.name;
  }
}

// The answer has three outcomes: yes, no, or not understood. French and English words are accepted
// together, whatever the language of the messages. Blanks and a carriage return around the word
// are ignored, as in " yes \r", but the rest must match entirely: "yess" and "o n" give no answer.
TEST(ReplaceAnswer, BothLanguagesWordsInEveryCase) {
  const std::pair<const char*, std::optional<bool>> rows[] = {
      {"o", true},
      {"oui", true},
      {"OUI", true},
      {"y", true},
      {"Yes", true},
      {" yes \r", true},
      {"n", false},
      {"non", false},
      {"NO", false},
      {"No", false},
      {"", std::nullopt},
      {"ja", std::nullopt},
      {"yess", std::nullopt},
      {"o n", std::nullopt},
  };
  for (const auto& [typed, expected] : rows) {
    // Comparing optionals keeps an unrecognised answer distinct from a refusal: nullopt is not
    // equal to false.
    EXPECT_EQ(cli::ParseAnswer(typed), expected) << "\"" << typed << "\"";
  }
}

}  // namespace
}  // namespace morvil::testing
