// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
// morvil-cli-testhooks: morvil-cli on a file system that fails where its
// environment says, for the tests that run the program as a process.
//   MORVIL_TEST_FAULT: faults as tests/support/faulty_file_system.h reads
//     them ("write:3:ENOSPC", "rename:EIO", "access:/out:EACCES", ...).
//   MORVIL_TEST_WRITE_BUFFER: the write buffer in bytes (768 makes every
//     phonebook record one write).
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "cli/main_program.h"
#include "tests/support/faulty_file_system.h"

int main(int argc, char** argv) {
  using morvil::testing::FaultyFileSystem;
  FaultyFileSystem fileSystem;
  if (const char* buffer = std::getenv("MORVIL_TEST_WRITE_BUFFER")) {
    const std::string_view text(buffer);
    std::size_t bytes = 0;
    if (std::from_chars(text.data(), text.data() + text.size(), bytes).ptr !=
            text.data() + text.size() ||
        bytes == 0) {
      std::fprintf(stderr, "morvil-cli: MORVIL_TEST_WRITE_BUFFER incorrect : %s\n", buffer);
      return 2;
    }
    fileSystem.SetWriteBufferSize(bytes);
  }
  if (const char* faults = std::getenv("MORVIL_TEST_FAULT"); faults != nullptr) {
    const auto parsed = morvil::testing::ParseFaults(faults);
    if (!parsed) {
      std::fprintf(stderr, "morvil-cli: MORVIL_TEST_FAULT incorrect : %s\n", faults);
      return 2;
    }
    for (const morvil::testing::Fault& fault : *parsed) fileSystem.Add(fault);
  }
  return morvil::cli::RunProgram(argc, argv, fileSystem);
}
