// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
// Writes a dBase file of 65535 records with the 22 fields of the phonebook
// set, then reads every field of every record back, and compares each with
// `cp` of the same file. Also counts the heap allocations made inside the
// record loops and how much the peak resident memory grows.
//
// Usage: dbf_bench [WORK_DIR]

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "bench/bench_support.h"
#include "formats/dbase/dbf.h"

namespace {

namespace fs = std::filesystem;
using morvil::AnsiString;
using morvil::DbfFile;

constexpr std::int32_t kRecords = 65535;
using morvil::bench::Allocations;
using morvil::bench::BestMs;
using morvil::bench::kRuns;
using morvil::bench::Ms;
using morvil::bench::PeakRssKb;

struct Field {
  const char* name;
  std::uint8_t length;
  const char* sample;
};

// The 22 fields a version 5 phonebook goes to, with a record's worth of text.
constexpr std::array<Field, 22> kFields = {{
    {"QUALITE", 24, "Directrice commerciale"},
    {"PRENOM", 24, "H\xE9l\xE8ne"},
    {"NOM", 32, "Lef\xE8vre"},
    {"SOCIETE1", 32, "Soci\xE9t\xE9 des transports r\xE9unis"},
    {"SOCIETE2", 32, ""},
    {"ADRESSE1", 32, "12 rue de l'\xC9glise"},
    {"ADRESSE2", 32, "B\xE2timent C"},
    {"POSTAL", 5, "75001"},
    {"VILLE", 32,
     "Paris c\xE9"
     "dex"},
    {"PAYS", 32, "France"},
    {"TELEPHONE1", 24, "01 23 45 67 89"},
    {"TELEPHONE2", 24, ""},
    {"TELECOPIE", 21, "01 23 45 67 90"},
    {"MODEM", 21, ""},
    {"MINITEL", 21, "3615 CODE"},
    {"REFERENCE1", 24,
     "R\xE9"
     "f. 1994/12"},
    {"REFERENCE2", 24, ""},
    {"REFERENCE3", 24, ""},
    {"REFERENCE4", 24, ""},
    {"REFERENCE5", 24, ""},
    {"REFERENCE6", 24, ""},
    {"NOTES", 64,
     "Pr\xE9"
     "f\xE8re les envois par t\xE9l\xE9"
     "copie."},
}};

long g_writeLoopAllocations = 0;
long g_readLoopAllocations = 0;
double g_bestWriteLoopMs = 1e300;
double g_bestCloseMs = 1e300;
std::size_t g_checksum = 0;

void WriteFile(const fs::path& base) {
  DbfFile dbf(morvil::OemCodePage::kCp850, morvil::fileio::SystemFileSystem());
  dbf.Init(base);
  for (const Field& f : kFields) dbf.AddField(f.name, 'C', f.length);
  dbf.Create();
  // The texts a transfer hands over, made before the loop as its reader does.
  std::array<AnsiString, kFields.size()> values;
  for (std::size_t k = 0; k < kFields.size(); ++k) values[k] = kFields[k].sample;
  const long before = Allocations();
  const auto start = std::chrono::steady_clock::now();
  for (std::int32_t n = 0; n < kRecords; ++n) {
    for (std::size_t k = 0; k < kFields.size(); ++k) {
      dbf.PutField(static_cast<int>(k + 1), values[k]);
    }
    dbf.WriteRecord();
  }
  const auto loopEnd = std::chrono::steady_clock::now();
  g_writeLoopAllocations = Allocations() - before;
  dbf.Close();
  g_bestWriteLoopMs = std::min(g_bestWriteLoopMs, Ms(loopEnd - start));
  g_bestCloseMs = std::min(g_bestCloseMs, Ms(std::chrono::steady_clock::now() - loopEnd));
}

void ReadFile(const fs::path& file) {
  DbfFile dbf(morvil::OemCodePage::kCp850, morvil::fileio::SystemFileSystem());
  dbf.Init(file);
  dbf.Open();
  if (dbf.RecordCount() != kRecords) std::exit(1);
  // One text per field, sized by the first record, as a transfer keeps them.
  std::array<AnsiString, kFields.size() + 1> values;
  for (int k = 1; k <= dbf.FieldCount(); ++k) dbf.GetField(0, k, values[k]);
  const long before = Allocations();
  for (std::int32_t n = 0; n < dbf.RecordCount(); ++n) {
    for (int k = 1; k <= dbf.FieldCount(); ++k) {
      dbf.GetField(n, k, values[k]);
      g_checksum += static_cast<unsigned char>(values[k][0]);
    }
  }
  g_readLoopAllocations = Allocations() - before;
  dbf.Close();
}

int Run(const fs::path& work) {
  const fs::path base = work / "Bench";
  const fs::path file = work / "Bench.DBF";
  const fs::path copy = work / "Copy.DBF";
  WriteFile(base);  // the file the copies are made of
  const auto bytes = fs::file_size(file);
  const long rssBefore = PeakRssKb();

  const auto [cpMs, cpSyncMs] = morvil::bench::TimeCopies(file, copy);
  g_bestWriteLoopMs = g_bestCloseMs = 1e300;
  const double writeMs = BestMs([&] { WriteFile(base); });
  const double readMs = BestMs([&] { ReadFile(file); });
  const long rssGrowth = PeakRssKb() - rssBefore;

  std::printf("records                      %d of %zu fields (%ju bytes)\n", kRecords,
              kFields.size(), static_cast<std::uintmax_t>(bytes));
  const morvil::bench::WriteReadFigures figures{
      {cpMs, cpSyncMs},   writeMs,   g_bestWriteLoopMs,      g_bestCloseMs,
      "read every field", readMs,    g_writeLoopAllocations, g_readLoopAllocations,
      rssGrowth,          g_checksum};
  morvil::bench::PrintFigures(figures);
  fs::remove(file);
  fs::remove(copy);
  return morvil::bench::StatusOf(figures);
}

}  // namespace

int main(int argc, char** argv) {
  return morvil::bench::RunInWorkDir(argc, argv, "dbf_bench", Run);
}
