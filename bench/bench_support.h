// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#pragma once

// What every record-loop benchmark needs: a heap-allocation counter (operator
// new is replaced in bench_support.cpp), timing best-of-N, peak memory, `cp` as
// the yardstick and a work directory.

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>

#include "transfers/engine/transfer_user.h"

namespace morvil::bench {

inline constexpr int kRuns = 5;

// Heap allocations made by the program so far.
[[nodiscard]] long Allocations();

[[nodiscard]] long PeakRssKb();
[[nodiscard]] double Ms(std::chrono::steady_clock::duration d);
// The best time of kRuns runs, in milliseconds.
[[nodiscard]] double BestMs(const std::function<void()>& run);

// `cp` of `from` to `to`, and the same followed by a sync of the copy: the two
// yardsticks a transfer is measured against, best of kRuns each.
struct CopyTimes {
  double cpMs;
  double cpSyncMs;
};
[[nodiscard]] CopyTimes TimeCopies(const std::filesystem::path& from,
                                   const std::filesystem::path& to);

// The figures of one write-then-read bench, printed alike by every bench.
struct WriteReadFigures {
  CopyTimes copy;
  double writeMs;
  double writeLoopMs;
  double closeMs;
  const char* readLabel;  // "read all records", "read every field"
  double readMs;
  long writeLoopAllocations;
  long readLoopAllocations;
  long rssGrowthKb;
  std::size_t checksum;
};
void PrintFigures(const WriteReadFigures& f);
// 0 when neither record loop allocated.
[[nodiscard]] int StatusOf(const WriteReadFigures& f);

// Answers yes to the replacement question and ignores the rest.
class YesUser : public TransferUser {
 public:
  bool AskYesNo(const std::string&, const std::string&) override { return true; }
  void ShowMessage(MessageType, const std::string&) override {}
  void WarnRecord(std::int32_t, const std::string&, const std::string&) override {}
  void ShowProgress(std::int32_t) override {}
  void SetProgress(std::int32_t) override {}
  void SetBusy(bool) override {}
};

// Runs `bench` in argv[1] or in a fresh temporary directory (removed after),
// reporting a run-time error under `name`; returns the exit status.
int RunInWorkDir(int argc, char** argv, const char* name,
                 const std::function<int(const std::filesystem::path&)>& bench);

}  // namespace morvil::bench
