// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <string>

#include "language/translate.h"
#include "tests/support/temp_dir.h"

namespace morvil {
namespace {

// A French locale of our own (the machine may have none but C), whose
// decimal comma would change every number parsed or written.
TEST(InterfaceLocale, TakesMessagesAndCharactersButNeverTheNumberFormat) {
  testing::TempDir dir;
  const std::string make =
      "localedef -i fr_FR -f UTF-8 " + (dir.path() / "fr_FR.UTF-8").string() + " >/dev/null 2>&1";
  if (std::system(make.c_str()) != 0) GTEST_SKIP() << "localedef cannot build fr_FR.UTF-8";
  ::setenv("LOCPATH", dir.path().c_str(), 1);
  ::setenv("LC_ALL", "fr_FR.UTF-8", 1);

  TakeInterfaceLocale();
  const std::string messages = std::setlocale(LC_MESSAGES, nullptr);
  const std::string characters = std::setlocale(LC_CTYPE, nullptr);
  const std::string numbers = std::setlocale(LC_NUMERIC, nullptr);
  const std::string point = std::localeconv()->decimal_point;
  std::setlocale(LC_ALL, "C");
  ::unsetenv("LC_ALL");
  ::unsetenv("LOCPATH");

  EXPECT_EQ(messages, "fr_FR.UTF-8");
  EXPECT_EQ(characters, "fr_FR.UTF-8");
  EXPECT_EQ(numbers, "C");
  EXPECT_EQ(point, ".");
}

}  // namespace
}  // namespace morvil
