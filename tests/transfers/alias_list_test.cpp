// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#include "transfers/drivers/alias_list.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <set>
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

// The rule kept plainly: every alias remembered as text, and each name's
// search starting where its last one ended.
std::vector<std::string> Plainly(const std::vector<std::string>& bases) {
  std::set<std::string> taken;
  std::map<std::string, unsigned> next;
  std::vector<std::string> aliases;
  for (const std::string& base : bases) {
    std::string alias = base;
    if (taken.count(base) != 0) {
      unsigned k = next[base];
      for (;; ++k) {
        char suffix[16];
        std::snprintf(suffix, sizeof suffix, "#%05u", k);
        alias = base + suffix;
        if (taken.count(alias) == 0) break;
      }
      next[base] = k + 1;
    }
    taken.insert(alias);
    aliases.push_back(alias);
  }
  return aliases;
}

// Made aliases are not kept but told from their name's counter: names that
// look made, made ones brought again, suffixes of other lengths, in any
// order, give what remembering every alias gives.
TEST(AliasList, MadeAliasesToldFromTheCounterAsIfKept) {
  const std::vector<std::string> names = {
      "A",      "A#00000",       "A#00001",  "A#00002", "A#00000#00000",
      "B",      "A#0000",        "A#000001", "A#99999", "A#1",
      "#00000", "B#00000#00001", "A#00003",  "B#00000", "A#00000#00001"};
  std::uint32_t seed = 12345;
  for (const std::size_t count : {std::size_t{20}, std::size_t{200}, std::size_t{3000}}) {
    std::vector<std::string> bases;
    for (std::size_t i = 0; i < count; ++i) {
      seed = seed * 1103515245u + 12345u;
      bases.push_back(names[(seed >> 16) % names.size()]);
    }
    EXPECT_EQ(TakeAll(bases), Plainly(bases)) << count;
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
