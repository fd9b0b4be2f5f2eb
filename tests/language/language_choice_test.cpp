// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#include "language/language_choice.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace morvil {
namespace {

// Table-driven check of which language the locale variables of the environment lead to. Each row
// of kCases gives the variables that are set and the language expected, and the parameterized test
// runs ChooseLanguage once per row with a lookup over that row's map. The real environment is not
// read, so rows need no clean-up and cannot disturb one another.
struct Case {
  const char* name;
  // A variable missing from the map is unset; one mapped to "" is set but empty, which
  // EmptyVariablesAreUnset expects to count the same.
  std::map<std::string, std::string> environment;
  Language expected;
};

// The order the rows pin down is LANGUAGE, LC_ALL, LC_MESSAGES, LANG. With LANGUAGE "de:fr:en",
// "de" is passed over and "fr" wins, although LANG asks for German.
const Case kCases[] = {
    {"NothingSetIsFrench", {}, Language::kFrench},
    {"CLocaleIsFrench", {{"LANG", "C"}}, Language::kFrench},
    {"PosixLocaleIsFrench", {{"LC_ALL", "POSIX"}}, Language::kFrench},
    {"CUtf8IsFrench", {{"LANG", "C.UTF-8"}}, Language::kFrench},
    {"EmptyVariablesAreUnset", {{"LANGUAGE", ""}, {"LC_ALL", ""}, {"LANG", ""}}, Language::kFrench},
    {"EnglishLocale", {{"LANG", "en_US.UTF-8"}}, Language::kEnglish},
    {"FrenchLocale", {{"LANG", "fr_FR.UTF-8"}}, Language::kFrench},
    {"CanadianFrenchWithModifier", {{"LANG", "fr_CA.ISO-8859-1@euro"}}, Language::kFrench},
    {"GermanLocaleGetsEnglish", {{"LANG", "de_DE.UTF-8"}}, Language::kEnglish},
    {"LcAllBeforeLang", {{"LC_ALL", "fr_FR.UTF-8"}, {"LANG", "en_GB.UTF-8"}}, Language::kFrench},
    {"LcMessagesBeforeLang",
     {{"LC_MESSAGES", "en_GB.UTF-8"}, {"LANG", "fr_FR.UTF-8"}},
     Language::kEnglish},
    {"LcAllBeforeLcMessages", {{"LC_ALL", "C"}, {"LC_MESSAGES", "en_GB.UTF-8"}}, Language::kFrench},
    {"LanguageBeforeLocale", {{"LANGUAGE", "en"}, {"LANG", "fr_FR.UTF-8"}}, Language::kEnglish},
    {"LanguageCountsUnderCLocale", {{"LANGUAGE", "en"}, {"LANG", "C.UTF-8"}}, Language::kEnglish},
    {"FirstOfOursInTheListWins",
     {{"LANGUAGE", "de:fr:en"}, {"LANG", "de_DE.UTF-8"}},
     Language::kFrench},
    {"EnglishBeforeFrenchInTheList", {{"LANGUAGE", "en_GB:fr"}}, Language::kEnglish},
    {"ListWithNeitherGetsEnglish",
     {{"LANGUAGE", "de:it"}, {"LANG", "fr_FR.UTF-8"}},
     Language::kEnglish},
    {"CInTheListIsTheOriginalFrench", {{"LANGUAGE", "de:C"}}, Language::kFrench},
    {"ListOfEmptyItemsIsUnset", {{"LANGUAGE", "::"}, {"LANG", "en_US.UTF-8"}}, Language::kEnglish},
    {"ListOfEmptyItemsFallsToC", {{"LANGUAGE", ":"}, {"LANG", "C"}}, Language::kFrench},
};

class LanguageChoice : public ::testing::TestWithParam<Case> {};

TEST_P(LanguageChoice, FollowsTheEnvironment) {
  const Case& c = GetParam();
  // Answers as getenv does, with nullptr for an unset variable. The pointers lead into the strings
  // of the parameter, which outlive the call.
  const Language chosen = ChooseLanguage([&c](const char* name) -> const char* {
    const auto it = c.environment.find(name);
    return it == c.environment.end() ? nullptr : it->second.c_str();
  });
  EXPECT_EQ(LanguageCode(chosen), LanguageCode(c.expected));
}

// GoogleTest accepts only letters, digits and underscores in these suffixes, and each must be
// unique, so row names must keep to that.
INSTANTIATE_TEST_SUITE_P(Environments, LanguageChoice, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace morvil
