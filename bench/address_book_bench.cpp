// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
// A full phonebook (65535 records) to vCard and to CSV, and each back into a
// phonebook, every transfer whole (commit included), against `cp` of the
// file it writes; and how much the peak resident memory grows.
//
// Usage: address_book_bench [WORK_DIR]

#include <cstdio>
#include <filesystem>
#include <string>

#include "bench/bench_support.h"
#include "formats/phonebook/phonebook.h"
#include "transfers/drivers/transfers.h"

namespace {

namespace fs = std::filesystem;
using morvil::Phonebook5Values;
using morvil::bench::BestMs;
using morvil::bench::YesUser;

// Times a chain of four conversions that feed one another: a generated phonebook becomes a vCard
// file and a CSV file, then copies of those two become phonebooks again. Bench fixes that order,
// since each stage reads a file left by an earlier one. Only the conversion itself runs inside
// BestMs; the file copies and the cp yardstick taken in Print stay outside the measured time.
constexpr int kRecords = 65535;

Phonebook5Values Record(int i) {
  Phonebook5Values v{};
  v[morvil::kV5Qualite] = "Madame";
  v[morvil::kV5Prenom] = "H\xE9l\xE8ne";
  // The number makes each name distinct, from 0 to 65534; the other fields are the same in every
  // record.
  v[morvil::kV5Nom] = "Lef\xE8vre " + std::to_string(i);
  v[morvil::kV5Societe1] = "SOCI\xC9T\xC9 DES TRANSPORTS R\xC9UNIS";
  v[morvil::kV5Adresse1] = "12, rue de l'\xC9glise";
  v[morvil::kV5Adresse2] = "B\xE2timent B";
  v[morvil::kV5Postal] = "75001";
  // The literal is split because a hex escape takes in every hex digit that follows: joined, the D
  // and E of DEX would become part of the escape.
  v[morvil::kV5Ville] =
      "PARIS C\xC9"
      "DEX";
  v[morvil::kV5Pays] = "France";
  v[morvil::kV5Telephone1] = "01 23 45 67 89";
  v[morvil::kV5Telecopie] = "01 23 45 67 90";
  v[morvil::kV5Reference1] = "Client 1994";
  v[morvil::kV5Notes] =
      "Pr\xE9"
      "f\xE8re les envois par t\xE9l\xE9"
      "copie; rappeler le mardi.";
  return v;
}

void WriteSource(const fs::path& base) {
  morvil::Phonebook5File phonebook(morvil::OemCodePage::kCp850, morvil::fileio::SystemFileSystem());
  (void)phonebook.Init(base);
  phonebook.Create();
  for (int i = 0; i < kRecords; ++i) {
    phonebook.FillRecord(Record(i));
    phonebook.AppendRecord();
  }
  phonebook.Close();
}

void Print(const char* label, double ms, const fs::path& output, const fs::path& work) {
  // The output must already exist. A transfer of 30 ms against a cp of 10 ms prints 3.00x, and
  // copy.bin is overwritten by each call.
  const morvil::bench::CopyTimes copy = morvil::bench::TimeCopies(output, work / "copy.bin");
  std::printf("%-10s %8.2f ms  %6.1f MB  %.2fx cp (%.2f ms)  %.2fx cp+sync (%.2f ms)\n", label, ms,
              static_cast<double>(fs::file_size(output)) / 1e6, ms / copy.cpMs, copy.cpMs,
              ms / copy.cpSyncMs, copy.cpSyncMs);
}

int Bench(const fs::path& work) {
  WriteSource(work / "SOURCE");
  // Taken after the source is written, so the peak reached by WriteSource is in the baseline and
  // not counted as growth.
  const long rssBefore = morvil::bench::PeakRssKb();
  // BestMs repeats each transfer, so from the second run its output is already there; this user
  // agrees to the replacement.
  YesUser user;
  const morvil::TransferOptions options(morvil::fileio::SystemFileSystem());
  const fs::path source = work / "SOURCE.DAN";

  const double toVcf = BestMs([&] {
    (void)morvil::RunPhonebookToAddressBook(source, morvil::AddressBookFormat::kVcard, user,
                                            options);
  });
  Print("dan2vcf", toVcf, work / "SOURCE.vcf", work);
  const double toCsv = BestMs([&] {
    (void)morvil::RunPhonebookToAddressBook(source, morvil::AddressBookFormat::kCsv, user, options);
  });
  Print("dan2csv", toCsv, work / "SOURCE.csv", work);

  // The new stem sends the return transfer to CARDS.DAN, leaving SOURCE.DAN as it was.
  fs::copy_file(work / "SOURCE.vcf", work / "CARDS.vcf", fs::copy_options::overwrite_existing);
  const double fromVcf =
      BestMs([&] { (void)morvil::RunVcardToPhonebook(work / "CARDS.vcf", user, options); });
  Print("vcf2dan", fromVcf, work / "CARDS.DAN", work);

  fs::copy_file(work / "SOURCE.csv", work / "TABLE.csv", fs::copy_options::overwrite_existing);
  morvil::FieldMap map;
  // Entry 0 gets 1, entry 1 gets 2, and so on, with no gap or repeat.
  for (int i = 0; i < morvil::FieldMap::kUsedEntries; ++i) {
    map.SetEntry(i, static_cast<std::uint8_t>(i + 1));
  }
  const double fromCsv =
      BestMs([&] { (void)morvil::RunCsvToPhonebook(work / "TABLE.csv", map, user, options); });
  Print("csv2dan", fromCsv, work / "TABLE.DAN", work);

  std::printf("peak memory growth over the four transfers  %ld KB\n",
              morvil::bench::PeakRssKb() - rssBefore);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  return morvil::bench::RunInWorkDir(argc, argv, "address_book_bench", Bench);
}
