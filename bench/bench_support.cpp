// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#include "bench/bench_support.h"

#include <stdlib.h>
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>

#include "formats/files/runtime_error.h"

namespace {
// Supplies the measuring tools the benchmarks share. Replacing the global operator new lets one
// atomic counter see the allocations of the whole program, so a caller reads it before and after a
// loop and takes the difference. BestMs is the common timer, used by TimeCopies on shell commands
// and by the benches on their own work. RunInWorkDir wraps a whole bench and turns a RuntimeError
// into a failing exit status.
std::atomic<long> g_allocations{0};
}  // namespace

void* operator new(std::size_t size) {
  ++g_allocations;
  // malloc may return null for a size of 0, which would look like exhausted memory, so one byte is
  // requested instead.
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
// Both forms of delete must end in free, because the replaced operator new takes its memory from
// malloc.
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace morvil::bench {

namespace fs = std::filesystem;

namespace {

std::string Quoted(const fs::path& p) {
  std::string quoted(1, '\'');
  quoted += p.string();
  quoted += '\'';
  return quoted;
}

// A failed command ends the program, so no ratio is ever worked out from a copy that did not
// happen.
void Shell(const std::string& command) {
  if (std::system(command.c_str()) != 0) {
    std::fprintf(stderr, "bench: failed: %s\n", command.c_str());
    std::exit(1);
  }
}

}  // namespace

long Allocations() { return g_allocations.load(); }

long PeakRssKb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  // This is a high-water mark that does not fall when memory is released, so only the difference
  // between two readings means anything. RUSAGE_SELF leaves out the cp child processes.
  return usage.ru_maxrss;
}

double Ms(std::chrono::steady_clock::duration d) {
  // The double representation keeps fractions: 1500000 ns gives 1.5.
  return std::chrono::duration<double, std::milli>(d).count();
}

double BestMs(const std::function<void()>& run) {
  double best = 1e300;
  for (int i = 0; i < kRuns; ++i) {
    const auto start = std::chrono::steady_clock::now();
    run();
    // Runs of 12, 10 and 11 ms give 10; the huge starting value is replaced by the first run.
    best = std::min(best, Ms(std::chrono::steady_clock::now() - start));
  }
  return best;
}

CopyTimes TimeCopies(const fs::path& from, const fs::path& to) {
  const std::string cp = "cp " + Quoted(from) + " " + Quoted(to);
  CopyTimes times{};
  times.cpMs = BestMs([&] { Shell(cp); });
  // The time covers both commands, and && starts the sync only once the copy has succeeded.
  times.cpSyncMs = BestMs([&] { Shell(cp + " && sync " + Quoted(to)); });
  return times;
}

void PrintFigures(const WriteReadFigures& f) {
  std::printf("cp of the file               %8.2f ms (best of %d)\n", f.copy.cpMs, kRuns);
  std::printf("cp, then sync of the copy    %8.2f ms\n", f.copy.cpSyncMs);
  std::printf("write, commit included       %8.2f ms  %.2fx cp  %.2fx cp+sync\n", f.writeMs,
              f.writeMs / f.copy.cpMs, f.writeMs / f.copy.cpSyncMs);
  std::printf("  of which the record loop   %8.2f ms\n", f.writeLoopMs);
  std::printf("  of which Close (fsync, rename) %6.2f ms\n", f.closeMs);
  std::printf("%-28s %8.2f ms  %.2fx cp\n", f.readLabel, f.readMs, f.readMs / f.copy.cpMs);
  std::printf("allocations in write loop    %ld\n", f.writeLoopAllocations);
  std::printf("allocations in read loop     %ld\n", f.readLoopAllocations);
  std::printf("peak memory growth           %ld KB\n", f.rssGrowthKb);
  std::printf("(checksum %zu)\n", f.checksum);
}

int StatusOf(const WriteReadFigures& f) {
  return f.writeLoopAllocations == 0 && f.readLoopAllocations == 0 ? 0 : 1;
}

int RunInWorkDir(int argc, char** argv, const char* name,
                 const std::function<int(const fs::path&)>& bench) {
  fs::path work;
  bool own = false;
  if (argc > 1) {
    work = argv[1];
    fs::create_directories(work);
  } else {
    std::string pattern = (fs::temp_directory_path() / "morvil-bench-XXXXXX").string();
    // mkdtemp writes the real name over the X's in place, so pattern must be a modifiable string
    // and holds the created path afterwards.
    if (::mkdtemp(pattern.data()) == nullptr) return 1;
    work = pattern;
    own = true;
  }
  // Stays 1 when bench throws a RuntimeError before returning a status.
  int status = 1;
  try {
    status = bench(work);
  } catch (const RuntimeError& e) {
    std::fprintf(stderr, "%s: %s\n", name, e.text().c_str());
  }
  // A directory named on the command line is kept, with whatever the bench left in it.
  if (own) fs::remove_all(work);
  return status;
}

}  // namespace morvil::bench
