// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
// Protocol words under a Turkish locale, where tolower('I') is no 'i': page
// names, extensions and the answers to the replacement question must read
// as they do in any other locale.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <optional>
#include <string>

#include "cli/terminal_user.h"
#include "formats/text/ascii_case.h"
#include "formats/text/text_page.h"

namespace morvil {
namespace {

class TurkishLocale : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::setlocale(LC_ALL, "tr_TR.UTF-8") != nullptr) return;
    // A fresh machine has the locale's source but not the locale: make it
    // in a directory of the test's own, which LOCPATH points setlocale to.
    const std::string dir = ::testing::TempDir() + "morvil-tr-locale";
    const std::string make =
        "localedef -i tr_TR -f UTF-8 '" + dir + "/tr_TR.UTF-8' >/dev/null 2>&1";
    if (std::system(("mkdir -p '" + dir + "'").c_str()) == 0 && std::system(make.c_str()) == 0) {
      ::setenv("LOCPATH", dir.c_str(), 1);
    }
    if (std::setlocale(LC_ALL, "tr_TR.UTF-8") == nullptr) {
      GTEST_SKIP() << "no tr_TR.UTF-8 locale here, and localedef could not make one";
    }
  }
  void TearDown() override { std::setlocale(LC_ALL, "C"); }
};

TEST_F(TurkishLocale, ProtocolWordsFoldInAscii) {
  const struct {
    const char* typed;
    const char* page;  // "" : no page
  } pages[] = {
      {"ISO-8859-2", "ISO-8859-2"},
      {"ISO8859_9", "ISO-8859-9"},
      {"LATIN1", "ISO-8859-1"},
      {"WINDOWS-1252", "CP1252"},
      {"IBM852", "CP852"},
      {"KOI8-R", "KOI8-R"},
      {"MACINTOSH", "MACINTOSH"},
      {"UTF-8", "UTF-8"},
      // A dotless i is no i: the name is no page.
      {"\xC4\xB1so-8859-2", ""},
  };
  for (const auto& row : pages) {
    const std::optional<TextPage> page = ParsePageName(row.typed);
    EXPECT_EQ(page ? page->name() : "", row.page) << row.typed;
  }
  const struct {
    const char* line;
    std::optional<bool> answer;
  } answers[] = {{"OUI", true},  {"Oui", true}, {"O", true},
                 {"NON", false}, {"N", false},  {"I", std::nullopt}};
  for (const auto& row : answers) EXPECT_EQ(cli::ParseAnswer(row.line), row.answer) << row.line;
  EXPECT_TRUE(SameIgnoringAsciiCase(".DBF", ".dbf"));
  EXPECT_TRUE(SameIgnoringAsciiCase("CARNET.CPG", "carnet.cpg"));
  EXPECT_TRUE(SameIgnoringAsciiCase("FICHIER.VCF", "fichier.vcf"));
  EXPECT_FALSE(SameIgnoringAsciiCase("I", "\xC4\xB1"));
  EXPECT_EQ(AsciiLowered("ISO-8859-2.CPG"), "iso-8859-2.cpg");
}

}  // namespace
}  // namespace morvil
