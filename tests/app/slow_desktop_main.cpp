// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
// morvil-testhooks: the desktop program on a file system that writes slowly,
// for the end-to-end runs that must watch a transfer under way (its meter,
// its "Arrêter") as a person sees it on a USB stick or a network share.
//   MORVIL_TEST_WRITE_DELAY_MS: the pause before every write, in milliseconds.
//   MORVIL_TEST_WRITE_BUFFER: the write buffer in bytes (768 makes every
//     phonebook record one write, hence one pause).
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <thread>

#include "app/desktop_program.h"
#include "formats/files/file_system.h"

namespace {

class SlowFileSystem final : public morvil::fileio::PosixFileSystem {
 public:
  SlowFileSystem(std::chrono::milliseconds delay, std::size_t writeBuffer)
      : delay_(delay), writeBuffer_(writeBuffer) {}

  ssize_t WriteAt(int fd, const void* data, std::size_t size, off_t offset) override {
    std::this_thread::sleep_for(delay_);
    return PosixFileSystem::WriteAt(fd, data, size, offset);
  }
  [[nodiscard]] std::size_t WriteBufferSize() const override {
    return writeBuffer_ != 0 ? writeBuffer_ : PosixFileSystem::WriteBufferSize();
  }

 private:
  std::chrono::milliseconds delay_;
  std::size_t writeBuffer_;
};

// A whole unsigned number from the environment; `fallback` when unset.
bool Number(const char* name, std::size_t fallback, std::size_t& value) {
  const char* text = std::getenv(name);
  value = fallback;
  if (text == nullptr) return true;
  const std::string_view view(text);
  if (std::from_chars(view.data(), view.data() + view.size(), value).ptr ==
      view.data() + view.size()) {
    return true;
  }
  std::fprintf(stderr, "morvil: %s incorrect : %s\n", name, text);
  return false;
}

}  // namespace

int main(int argc, char* argv[]) {
  std::size_t delay = 0;
  std::size_t buffer = 0;
  if (!Number("MORVIL_TEST_WRITE_DELAY_MS", 0, delay) ||
      !Number("MORVIL_TEST_WRITE_BUFFER", 0, buffer)) {
    return 2;
  }
  SlowFileSystem fileSystem(std::chrono::milliseconds(delay), buffer);
  return morvil::RunDesktopProgram(argc, argv, fileSystem);
}
