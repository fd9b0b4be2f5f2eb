// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
//
// Reads 65535 notes of 200 bytes as a person reads them: once from a memo
// file (dBase III .DBT, one 512-byte block per memo) and once from a
// 200-byte character field of the same records, and compares the two record
// loops (aim: the memo path within 2x the plain one). Also counts the heap
// allocations made inside each loop.
//
// Usage: memo_bench [WORK_DIR]

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "formats/dbase/dbf.h"

namespace {

namespace fs = std::filesystem;
using morvil::AnsiString;
using morvil::DbfFile;

constexpr std::int32_t kRecords = 65535;
constexpr std::size_t kNoteLength = 200;
constexpr std::size_t kBlock = 512;

std::string Note(std::int32_t n) {
  std::string note = "Client " + std::to_string(n) +
                     " : rappeler le matin, envoyer le catalogue d'hiver et la facture. ";
  while (note.size() < kNoteLength) note += note;
  note.resize(kNoteLength);
  return note;
}

void Put(std::vector<unsigned char>& b, std::size_t at, std::uint32_t v, int width) {
  for (int i = 0; i < width; ++i) b[at + i] = static_cast<unsigned char>(v >> (8 * i));
}

// A dBase III file of two fields, NOM (C 20) and NOTES (M 10 or C 200),
// laid out byte by byte, with its memo file for the memo form.
void WriteInputs(const fs::path& dbf, bool memo) {
  const int notesLength = memo ? 10 : static_cast<int>(kNoteLength);
  const int recordLength = 1 + 20 + notesLength;
  std::vector<unsigned char> header(32 + 64 + 1, 0);
  header[0] = memo ? 0x83 : 0x03;
  header[1] = 126;
  header[2] = 12;
  header[3] = 22;
  Put(header, 4, kRecords, 4);
  Put(header, 8, static_cast<std::uint32_t>(header.size()), 2);
  Put(header, 10, static_cast<std::uint32_t>(recordLength), 2);
  std::memcpy(&header[32], "NOM", 3);
  header[32 + 11] = 'C';
  header[32 + 16] = 20;
  std::memcpy(&header[64], "NOTES", 5);
  header[64 + 11] = memo ? 'M' : 'C';
  header[64 + 16] = static_cast<unsigned char>(notesLength);
  header[96] = 0x0D;
  std::ofstream out(dbf, std::ios::binary);
  out.write(reinterpret_cast<const char*>(header.data()),
            static_cast<std::streamsize>(header.size()));
  std::ofstream dbt;
  if (memo) {
    dbt.open(fs::path(dbf).replace_extension(".DBT"), std::ios::binary);
    std::vector<unsigned char> first(kBlock, 0);
    Put(first, 0, kRecords + 1, 4);
    dbt.write(reinterpret_cast<const char*>(first.data()), kBlock);
  }
  for (std::int32_t n = 0; n < kRecords; ++n) {
    char name[21];
    std::snprintf(name, sizeof name, " %-19d", n);
    out.write(name, 21);
    const std::string note = Note(n);
    if (memo) {
      char ref[11];
      std::snprintf(ref, sizeof ref, "%10d", n + 1);
      out.write(ref, 10);
      std::string block = note + "\x1A\x1A";
      block.resize(kBlock, '\0');
      dbt.write(block.data(), kBlock);
    } else {
      out.write(note.data(), static_cast<std::streamsize>(note.size()));
    }
  }
  out.put('\x1A');
}

long g_loopAllocations = 0;
std::size_t g_checksum = 0;

void ReadNotes(const fs::path& file) {
  DbfFile dbf(morvil::OemCodePage::kCp850, morvil::fileio::SystemFileSystem());
  dbf.Init(file);
  dbf.Open();
  AnsiString name;
  AnsiString notes;
  dbf.GetValue(0, 1, name);
  dbf.GetValue(0, 2, notes);
  const long before = morvil::bench::Allocations();
  for (std::int32_t n = 0; n < dbf.RecordCount(); ++n) {
    dbf.GetValue(n, 1, name);
    dbf.GetValue(n, 2, notes);
    g_checksum += notes.size() + static_cast<unsigned char>(notes[kNoteLength / 2]);
  }
  g_loopAllocations = morvil::bench::Allocations() - before;
  if (dbf.HasNotes()) std::exit(1);
  dbf.Close();
}

int Run(const fs::path& work) {
  const fs::path plain = work / "Plain.DBF";
  const fs::path memo = work / "Memo.DBF";
  WriteInputs(plain, false);
  WriteInputs(memo, true);
  const double plainMs = morvil::bench::BestMs([&] { ReadNotes(plain); });
  const long plainAllocations = g_loopAllocations;
  const double memoMs = morvil::bench::BestMs([&] { ReadNotes(memo); });
  const long memoAllocations = g_loopAllocations;
  const double ratio = memoMs / plainMs;
  std::printf("records                      %d notes of %zu bytes\n", kRecords, kNoteLength);
  std::printf("plain field, read loop       %8.2f ms  %ld allocations\n", plainMs,
              plainAllocations);
  std::printf("memo file, read loop         %8.2f ms  %ld allocations\n", memoMs, memoAllocations);
  std::printf("memo / plain                 %8.2f    (aim 2x or less)\n", ratio);
  std::printf("checksum                     %zu\n", g_checksum);
  fs::remove(plain);
  fs::remove(memo);
  fs::remove(fs::path(memo).replace_extension(".DBT"));
  return ratio <= 2.0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  return morvil::bench::RunInWorkDir(argc, argv, "memo_bench", Run);
}
