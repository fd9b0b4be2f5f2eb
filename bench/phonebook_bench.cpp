// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
// Writes a full phonebook (65535 records) and reads it back, and compares each
// with `cp` of the same file. Also counts the heap allocations made inside
// the record loops and how much the peak resident memory grows.
//
// Usage: phonebook_bench [WORK_DIR]

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "bench/bench_support.h"
#include "formats/phonebook/phonebook.h"

namespace {

namespace fs = std::filesystem;
using morvil::Phonebook3File;
using morvil::Phonebook5File;
using morvil::Phonebook5Values;

// Measures writing and reading a phonebook separately, with WriteSet and ReadSet each run several
// times under BestMs. Both leave their loop figures in the globals below, which Run gathers into
// one WriteReadFigures for printing and for the exit status. Run must call WriteSet once before
// anything else, because the copies and the reads need the finished file. The timed calls include
// opening and closing, while the allocation counts cover the record loops alone.
constexpr std::uint16_t kRecords = 65535;
using morvil::bench::Allocations;
using morvil::bench::BestMs;
using morvil::bench::kRuns;
using morvil::bench::Ms;
using morvil::bench::PeakRssKb;

Phonebook5Values SampleRecord() {
  Phonebook5Values v{};
  v[morvil::kV5Societe1] = "Soci\xE9t\xE9 des transports r\xE9unis";
  v[morvil::kV5Adresse1] = "  12 rue de l'\xC9glise  ";
  v[morvil::kV5Postal] = "75001";
  // Split so that the d and e of dex are not read as further digits of the hex escape.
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

// Each run overwrites the allocation counts, so they show the last run, while the two best times
// keep the minimum over the runs.
long g_writeLoopAllocations = 0;
double g_bestLoopMs = 1e300;
double g_bestCloseMs = 1e300;
long g_readLoopAllocations = 0;
std::size_t g_checksum = 0;

void WriteSet(const fs::path& base) {
  Phonebook5File book(morvil::OemCodePage::kCp850, morvil::fileio::SystemFileSystem());
  if (!book.Init(base)) std::exit(1);
  book.Create();
  // Built before the counter is read, so the allocations of these strings stay out of the loop's
  // figure.
  const Phonebook5Values values = SampleRecord();
  const long before = Allocations();
  const auto start = std::chrono::steady_clock::now();
  for (std::uint32_t i = 0; i < kRecords; ++i) {
    book.FillRecord(values);
    book.AppendRecord();
  }
  const auto loopEnd = std::chrono::steady_clock::now();
  // Read before Close, whose own allocations are therefore not counted.
  g_writeLoopAllocations = Allocations() - before;
  book.Close();
  const auto closeEnd = std::chrono::steady_clock::now();
  // The loop and Close minimums are kept separately and may come from different runs, so they need
  // not add up to the printed write time.
  g_bestLoopMs = std::min(g_bestLoopMs, Ms(loopEnd - start));
  g_bestCloseMs = std::min(g_bestCloseMs, Ms(closeEnd - loopEnd));
}

// As the transfers read: the version 3 object first, then the version 5 one.
void ReadSet(const fs::path& dan) {
  Phonebook3File three(morvil::OemCodePage::kCp850, morvil::fileio::SystemFileSystem());
  three.Init(dan);
  // The version 3 object has to turn this file down; if it opens the file, the bench ends with
  // status 1.
  if (three.Open()) std::exit(1);
  Phonebook5File book(morvil::OemCodePage::kCp850, morvil::fileio::SystemFileSystem());
  if (!book.Init(dan) || !book.Open()) std::exit(1);
  Phonebook5Values values{};
  book.ReadRecord(0, values);  // sizes the reused value set once
  const long before = Allocations();
  // Starts at 1 because record 0 was read above. With 65535 records n stops at 65535, the largest
  // value 16 bits hold, so it does not wrap.
  for (std::uint16_t n = 1; n < book.Count(); ++n) {
    book.ReadRecord(n, values);
    // A record read back as written adds 7 for the name and 5 for the postal code, 12 in all. The
    // sum is never reset, so it grows over all the runs, and printing it keeps the values read in
    // use.
    g_checksum += values[morvil::kV5Nom].size() + values[morvil::kV5Postal].size();
  }
  g_readLoopAllocations = Allocations() - before;
  book.Close();
}

int Run(const fs::path& work) {
  const fs::path base = work / "Bench";
  const fs::path dan = work / "Bench.DAN";
  const fs::path copy = work / "Copy.DAN";
  WriteSet(base);  // the file the copies are made of
  const auto bytes = fs::file_size(dan);
  // Follows the first write, so only memory beyond that write's peak shows as growth.
  const long rssBefore = PeakRssKb();

  const auto [cpMs, cpSyncMs] = morvil::bench::TimeCopies(dan, copy);
  // Discards the times of the preparatory write, leaving only the runs under BestMs to set the
  // minimums.
  g_bestLoopMs = g_bestCloseMs = 1e300;
  const double writeMs = BestMs([&] { WriteSet(base); });
  const double readMs = BestMs([&] { ReadSet(dan); });
  const long rssGrowth = PeakRssKb() - rssBefore;

  std::printf("records                      %u (%ju bytes)\n", kRecords,
              static_cast<std::uintmax_t>(bytes));
  const morvil::bench::WriteReadFigures figures{
      {cpMs, cpSyncMs},   writeMs,   g_bestLoopMs,           g_bestCloseMs,
      "read all records", readMs,    g_writeLoopAllocations, g_readLoopAllocations,
      rssGrowth,          g_checksum};
  morvil::bench::PrintFigures(figures);
  // Needed when the work directory was given by the user, since RunInWorkDir then does not empty
  // it.
  fs::remove(dan);
  fs::remove(copy);
  return morvil::bench::StatusOf(figures);
}

}  // namespace

int main(int argc, char** argv) {
  return morvil::bench::RunInWorkDir(argc, argv, "phonebook_bench", Run);
}
