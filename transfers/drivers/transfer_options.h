// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "formats/contacts/csv.h"
#include "formats/contacts/vcard_writer.h"
#include "formats/files/file_system.h"
#include "formats/text/codepage.h"
#include "formats/text/text_page.h"

namespace morvil {

// How one transfer is run, as the dialog or the command line chose it. Every
// front end fills the same struct, so that a new choice reaches the desktop,
// morvil-cli, the tests and the fuzzers alike; the defaults are the
// behaviour of a transfer that was asked for nothing in particular.
struct TransferOptions {
  // Every maker says where the files are: the program hands down the
  // system's file system, a test one that fails on demand, and nothing below
  // reaches for the system on its own.
  explicit TransferOptions(fileio::FileSystem& files) noexcept : fileSystem(&files) {}

  // The phonebook's code page; also the page of a dBase file that declares
  // none.
  OemCodePage page = OemCodePage::kCp850;
  // dBase to phonebook: leave out the records marked deleted (by default
  // they are transferred like the others).
  bool skipDeleted = false;
  // Where the transfer's files are read and written: the system's own, or a
  // test's that fails on demand.
  fileio::FileSystem* fileSystem;
  // Cards written: 4.0, or 3.0 for older address books.
  VcardVersion vcardVersion = VcardVersion::k40;
  // CSV written with this separator (0: ','); a CSV source read with it (0:
  // the one its header line uses).
  char csvSeparator = 0;
  // A CSV source's encoding, detected unless forced.
  CsvEncoding csvEncoding = CsvEncoding::kDetect;
  // False: a CSV source has no header row; its columns are numbered 1 to n
  // and its first row is a record.
  bool csvHeader = true;
  // Where the output goes. Empty: beside the source, under its usual name.
  // An existing directory: the usual name inside it. Anything else: the
  // output file itself (for a phonebook, its main file; the side files
  // deleted are those beside it).
  std::filesystem::path output = {};
  // A vCard or CSV output goes to standard output as it is made (output is
  // then not looked at): nothing to replace, and a failure midway leaves
  // what was written.
  bool toStandardOutput = false;
  // Reads every record and fills the report, but writes nothing (no
  // temporary file either) and asks nothing.
  bool dryRun = false;
  // How many single changes the report keeps besides its counts (-v, the
  // desktop's details); the counts always cover every record.
  std::int32_t changeLimit = 0;
  // The settings file the run reads its assignment from, if any: never an
  // output.
  std::filesystem::path settingsFile = {};
  // The outputs that earlier sources of the same command were given (several
  // sources, one output directory): never replaced by a later source's.
  std::vector<std::filesystem::path> writtenBefore;

  // The page of a dBase source as the user named it. Nothing lets the file
  // say it: its .cpg, its language driver byte, then its text.
  std::optional<TextPage> sourcePage;
  // How this front end lets the person impose a dBase source's page, in its
  // own words, for the notes of a page the text overruled. Empty: those
  // notes say nothing of it.
  std::string howToImposePage;
};

// How a CSV source is read under these options.
[[nodiscard]] inline CsvReadOptions CsvReadOptionsOf(const TransferOptions& options) {
  CsvReadOptions csv;
  csv.separator = options.csvSeparator;
  csv.encoding = options.csvEncoding;
  csv.header = options.csvHeader;
  return csv;
}

}  // namespace morvil
