// bench-libs:
//
// Writes a full phonebook (65535 records) and reads it back, and compares each
// with `cp` of the same file. Also counts the heap allocations made inside
// the record loops and how much the peak resident memory grows.
//
// Usage: phonebook_bench [WORK_DIR]

#include <stdlib.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <new>
#include <string>

#include "formats/phonebook.h"
#include "formats/runtime_error.h"

namespace {

std::atomic<long> g_allocations{0};

}  // namespace

void* operator new(std::size_t size) {
  ++g_allocations;
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

namespace fs = std::filesystem;
using morvil::Phonebook3File;
using morvil::Phonebook5File;
using morvil::Phonebook5Values;

constexpr std::uint16_t kRecords = 65535;
constexpr int kRuns = 5;

class YesUser : public morvil::TransferUser {
 public:
  bool AskYesNo(const std::string&, const std::string&) override { return true; }
  void ShowMessage(morvil::MessageType, const std::string&) override {}
  void WarnRecord(std::int32_t, const std::string&, const std::string&) override {}
  void ShowProgress(std::int32_t) override {}
  void SetProgress(std::int32_t) override {}
  void SetBusy(bool) override {}
};

long PeakRssKb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

double BestMs(const std::function<void()>& run) {
  double best = 1e300;
  for (int i = 0; i < kRuns; ++i) {
    const auto start = std::chrono::steady_clock::now();
    run();
    const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
    best = std::min(best, took.count());
  }
  return best;
}

std::string Quoted(const fs::path& p) { return "'" + p.string() + "'"; }

void Shell(const std::string& command) {
  if (std::system(command.c_str()) != 0) {
    std::fprintf(stderr, "phonebook_bench: failed: %s\n", command.c_str());
    std::exit(1);
  }
}

Phonebook5Values SampleRecord() {
  Phonebook5Values v{};
  v[morvil::kV5Societe1] = "Soci\xE9t\xE9 des transports r\xE9unis";
  v[morvil::kV5Adresse1] = "  12 rue de l'\xC9glise  ";
  v[morvil::kV5Postal] = "75001";
  v[morvil::kV5Ville] =
      "paris c\xE9"
      "dex";
  v[morvil::kV5Pays] = "France";
  v[morvil::kV5Prenom] = "H\xE9l\xE8ne";
  v[morvil::kV5Nom] = "Lef\xE8vre";
  v[morvil::kV5Telephone1] = "01 23 45 67 89";
  v[morvil::kV5Telecopie] = "01 23 45 67 90";
  v[morvil::kV5Notes] =
      "Client depuis 1994, pr\xE9"
      "f\xE8re les envois par t\xE9l\xE9"
      "copie.";
  return v;
}

double Ms(std::chrono::steady_clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

long g_writeLoopAllocations = 0;
double g_bestLoopMs = 1e300;
double g_bestCloseMs = 1e300;
long g_readLoopAllocations = 0;
std::size_t g_checksum = 0;

void WriteSet(const fs::path& base) {
  YesUser user;
  Phonebook5File book;
  if (!book.Init(base) || !book.Create(user)) std::exit(1);
  const Phonebook5Values values = SampleRecord();
  const long before = g_allocations.load();
  const auto start = std::chrono::steady_clock::now();
  for (std::uint32_t i = 0; i < kRecords; ++i) {
    book.FillRecord(values);
    book.AppendRecord();
  }
  const auto loopEnd = std::chrono::steady_clock::now();
  g_writeLoopAllocations = g_allocations.load() - before;
  book.Close();
  const auto closeEnd = std::chrono::steady_clock::now();
  g_bestLoopMs = std::min(g_bestLoopMs, Ms(loopEnd - start));
  g_bestCloseMs = std::min(g_bestCloseMs, Ms(closeEnd - loopEnd));
}

// As the transfers read: the version 3 object first, then the version 5 one.
void ReadSet(const fs::path& dan) {
  Phonebook3File three;
  three.Init(dan);
  if (three.Open()) std::exit(1);
  Phonebook5File book;
  if (!book.Init(dan) || !book.Open()) std::exit(1);
  Phonebook5Values values{};
  book.ReadRecord(0, values);  // sizes the reused value set once
  const long before = g_allocations.load();
  for (std::uint16_t n = 1; n < book.Count(); ++n) {
    book.ReadRecord(n, values);
    g_checksum += values[morvil::kV5Nom].size() + values[morvil::kV5Postal].size();
  }
  g_readLoopAllocations = g_allocations.load() - before;
  book.Close();
}

int Run(const fs::path& work) {
  const fs::path base = work / "Bench";
  const fs::path dan = work / "Bench.DAN";
  const fs::path copy = work / "Copy.DAN";
  WriteSet(base);  // the file the copies are made of
  const auto bytes = fs::file_size(dan);
  const long rssBefore = PeakRssKb();

  const double cpMs = BestMs([&] { Shell("cp " + Quoted(dan) + " " + Quoted(copy)); });
  const double cpSyncMs =
      BestMs([&] { Shell("cp " + Quoted(dan) + " " + Quoted(copy) + " && sync " + Quoted(copy)); });
  g_bestLoopMs = g_bestCloseMs = 1e300;
  const double writeMs = BestMs([&] { WriteSet(base); });
  const double readMs = BestMs([&] { ReadSet(dan); });
  const long rssGrowth = PeakRssKb() - rssBefore;

  std::printf("records                      %u (%ju bytes)\n", kRecords,
              static_cast<std::uintmax_t>(bytes));
  std::printf("cp of the file               %8.2f ms (best of %d)\n", cpMs, kRuns);
  std::printf("cp, then sync of the copy    %8.2f ms\n", cpSyncMs);
  std::printf("write, commit included       %8.2f ms  %.2fx cp  %.2fx cp+sync\n", writeMs,
              writeMs / cpMs, writeMs / cpSyncMs);
  std::printf("  of which the record loop   %8.2f ms\n", g_bestLoopMs);
  std::printf("  of which Close (fsync, rename) %6.2f ms\n", g_bestCloseMs);
  std::printf("read all records             %8.2f ms  %.2fx cp\n", readMs, readMs / cpMs);
  std::printf("allocations in write loop    %ld\n", g_writeLoopAllocations);
  std::printf("allocations in read loop     %ld\n", g_readLoopAllocations);
  std::printf("peak memory growth           %ld KB\n", rssGrowth);
  std::printf("(checksum %zu)\n", g_checksum);
  fs::remove(dan);
  fs::remove(copy);
  return g_writeLoopAllocations == 0 && g_readLoopAllocations == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  fs::path work;
  bool own = false;
  if (argc > 1) {
    work = argv[1];
    fs::create_directories(work);
  } else {
    std::string pattern = (fs::temp_directory_path() / "morvil-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) return 1;
    work = pattern;
    own = true;
  }
  int status = 1;
  try {
    status = Run(work);
  } catch (const morvil::RuntimeError& e) {
    std::fprintf(stderr, "phonebook_bench: %s\n", e.text().c_str());
  }
  if (own) fs::remove_all(work);
  return status;
}
