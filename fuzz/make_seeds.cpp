// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
// Writes the seed corpus of every fuzz target: make_seeds DIRECTORY gives
// DIRECTORY/<target>/<seed>.
#include <cstdio>
#include <filesystem>

#include "fuzz/seeds.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s DIRECTORY\n", argv[0]);
    return 2;
  }
  const std::filesystem::path out = argv[1];
  for (const std::string_view target : morvil::fuzz::kTargets) {
    const std::filesystem::path dir = out / target;
    std::filesystem::create_directories(dir);
    const auto seeds = morvil::fuzz::SeedsFor(target);
    for (const morvil::fuzz::Seed& seed : seeds) {
      morvil::fuzz::WriteFile(dir / seed.name, seed.bytes);
    }
    std::printf("%zu seeds in %s\n", seeds.size(), dir.c_str());
  }
  return 0;
}
