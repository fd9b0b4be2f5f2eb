// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
// Runs a fuzz target's entry point over saved inputs, without libFuzzer: the
// test suite replays the seeds and every input that once crashed.
//   replay [--seeds TARGET] FILE|DIRECTORY...
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "fuzz/seeds.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

void Run(const std::string& name, const morvil::fuzz::Bytes& bytes) {
  std::fprintf(stderr, "replay %s (%zu bytes)\n", name.c_str(), bytes.size());
  LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
}

}  // namespace

int main(int argc, char** argv) {
  int inputs = 0;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--seeds") == 0 && i + 1 < argc) {
      for (const morvil::fuzz::Seed& seed : morvil::fuzz::SeedsFor(argv[++i])) {
        Run("seed " + seed.name, seed.bytes);
        ++inputs;
      }
      continue;
    }
    const std::filesystem::path path = argv[i];
    if (!std::filesystem::exists(path)) continue;  // a target that never crashed
    std::vector<std::filesystem::path> files;
    if (std::filesystem::is_directory(path)) {
      for (const auto& entry : std::filesystem::directory_iterator(path)) {
        if (entry.is_regular_file() && entry.path().filename().string()[0] != '.') {
          files.push_back(entry.path());
        }
      }
      std::sort(files.begin(), files.end());
    } else {
      files.push_back(path);
    }
    for (const auto& file : files) {
      Run(file.string(), morvil::fuzz::ReadFile(file));
      ++inputs;
    }
  }
  std::printf("%d inputs replayed\n", inputs);
  return 0;
}
