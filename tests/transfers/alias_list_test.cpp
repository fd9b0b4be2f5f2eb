// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#include "transfers/drivers/alias_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace morvil {
namespace {

std::vector<std::string> TakeAll(const std::vector<std::string>& bases) {
  AliasList list(bases.size());
  std::vector<std::string> aliases;
  AnsiString alias;
  for (const std::string& base : bases) {
    list.Take(base, alias);
    aliases.push_back(alias);
  }
  return aliases;
}

TEST(AliasList, TakesTheFirstFreeSuffix) {
  struct Case {
    const char* name;
    std::vector<std::string> bases;
    std::vector<std::string> aliases;
  };
  const Case cases[] = {
      {"three alike", {"MARTIN", "MARTIN", "MARTIN"}, {"MARTIN", "MARTIN#00000", "MARTIN#00001"}},
      {"others between",
       {"MARTIN", "DUPONT", "MARTIN", "DUPONT"},
       {"MARTIN", "DUPONT", "MARTIN#00000", "DUPONT#00000"}},
      // A name that looks like a made alias takes its place, and the counter
      // of its base goes past it.
      {"made alias typed",
       {"MARTIN#00000", "MARTIN", "MARTIN"},
       {"MARTIN#00000", "MARTIN", "MARTIN#00001"}},
      {"alias of an alias", {"A", "A", "A#00000"}, {"A", "A#00000", "A#00000#00000"}},
      {"accented kept apart",
       {"\xE9"
        "COLE",
        "\xC9"
        "COLE",
        "ECOLE"},
       {"\xE9"
        "COLE",
        "\xC9"
        "COLE",
        "ECOLE"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TakeAll(c.bases), c.aliases) << c.name;
  }
}

TEST(AliasList, ManyRecordsOfOneNameStayLinear) {
  // 65535 records of one name: a quadratic search would take minutes here.
  constexpr int kCount = 65535;
  AliasList list(kCount);
  AnsiString alias;
  for (int i = 0; i < kCount; ++i) list.Take("DUPONT", alias);
  EXPECT_EQ(alias, "DUPONT#65533");
  list.Take("DUPONT#00007", alias);
  EXPECT_EQ(alias, "DUPONT#00007#00000");
}

}  // namespace
}  // namespace morvil
