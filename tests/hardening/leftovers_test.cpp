// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
// The scratch directories of the fuzz targets and of the tests: gone when a
// run ends, and, when a run was killed or aborted, gone at the next one.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/process_dir.h"
#include "tests/support/temp_dir.h"

extern char** environ;

namespace morvil::testing {
namespace {

namespace fs = std::filesystem;

// A process id that was in use and is not any more.
pid_t GonePid() {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  int status = 0;
  ::waitpid(child, &status, 0);
  return child;
}

std::vector<std::string> Names(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

TEST(Leftovers, ThoseOfProcessesThatAreGoneGoAndNoOtherDirectory) {
  TempDir base;
  const std::string gone = std::to_string(GonePid());
  const std::string alive = std::to_string(::getppid());
  struct Row {
    std::string name;
    bool kept;
  };
  const Row rows[] = {
      {"morvil-fuzz-" + gone + "-aB3xYz", false},
      {"morvil-fuzz-" + alive + "-cD4wVu", true},  // its process runs
      {"morvil-fuzz-eF5tSr", true},                // no process named: not ours to judge
      {"morvil-test-" + gone + "-gH6qPo", true},   // another prefix
      {"morvil-fuzz-" + gone + "x-iJ7nMl", true},  // no process number
      {"morvil-fuzzy-" + gone + "-kL8jIh", true},  // a longer prefix
  };
  for (const Row& row : rows) {
    fs::create_directory(base / row.name);
    WriteText(base / row.name / "f", "x");
  }
  // A test that took its rights away from a directory of its files.
  fs::create_directory(base / rows[0].name / "locked");
  fs::permissions(base / rows[0].name / "locked", fs::perms::none);

  const fs::path made = MakeProcessDirectory(base.path(), "morvil-fuzz");
  EXPECT_EQ(made.parent_path(), base.path());
  EXPECT_EQ(made.filename().string().rfind("morvil-fuzz-" + std::to_string(::getpid()) + "-", 0),
            0u)
      << made;
  for (const Row& row : rows) EXPECT_EQ(fs::exists(base / row.name), row.kept) << row.name;
  RemoveDirectoryTree(made);
  EXPECT_FALSE(fs::exists(made));
}

// A fuzz target killed in the middle of its inputs (as ctest kills one at its
// timeout) leaves its scratch directory; the next run removes it, and leaves
// nothing of its own when it ends.
TEST(Leftovers, AKilledFuzzRunsScratchGoesAtTheNextRun) {
  TempDir base;
  const fs::path fifo = base / "never-written";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string tmpdir = "TMPDIR=" + base.path().string();
  std::vector<char*> env;
  for (char** e = environ; *e != nullptr; ++e) env.push_back(*e);
  env.push_back(const_cast<char*>(tmpdir.c_str()));
  env.push_back(nullptr);
  const auto spawn = [&](std::vector<std::string> args) {
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    EXPECT_EQ(::posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), env.data()), 0);
    return pid;
  };
  const auto scratch = [&] {
    std::vector<std::string> dirs;
    for (const std::string& name : Names(base.path())) {
      if (name.rfind("morvil-fuzz-", 0) == 0) dirs.push_back(name);
    }
    return dirs;
  };

  // The seeds run, then the input that is a FIFO blocks the run for good.
  const pid_t killed = spawn({MORVIL_FUZZ_REPLAY, "--seeds", "phonebook", fifo.string()});
  for (int i = 0; i < 500 && scratch().empty(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  ::kill(killed, SIGKILL);
  int status = 0;
  ::waitpid(killed, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status));
  ASSERT_EQ(scratch().size(), 1u) << "the killed run made no scratch directory";

  const pid_t next = spawn({MORVIL_FUZZ_REPLAY, "--seeds", "phonebook"});
  ::waitpid(next, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(scratch(), std::vector<std::string>{});
}

}  // namespace
}  // namespace morvil::testing
