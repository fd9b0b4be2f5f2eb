// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "formats/contacts/csv.h"
#include "formats/contacts/vcard_writer.h"
#include "formats/text/codepage.h"
#include "formats/text/text_page.h"
#include "transfers/engine/transfer_table.h"

namespace morvil::cli {

// The transfers come first, in the table's order (CommandFor).
enum class Command {
  kDbfToDan,
  kDanToDbf,
  kDanToPkg,
  kDanToVcf,
  kDanToCsv,
  kDbfToVcf,
  kDbfToCsv,
  kVcfToDan,
  kCsvToDan,
  kHelp,
  kVersion,
  kFields,
  kMap,
  kInfo,
  kShow,
};

// What to do when the output exists already.
enum class Replace { kAsk, kYes, kNo };

// What a transfer prints besides errors: -q nothing else, -v every change.
enum class Verbosity { kQuiet, kNormal, kVerbose };

struct Invocation {
  Command command = Command::kHelp;
  // For kHelp: the command whose help is asked, or kHelp for the general text.
  Command helpFor = Command::kHelp;
  std::filesystem::path source;  // as typed; made absolute by the command
  // Every SOURCE, in order (a transfer takes several; source is the first).
  std::vector<std::filesystem::path> sources;
  std::filesystem::path output;  // -o / --sortie, as typed; empty: beside each source
  bool dryRun = false;           // --essai
  Verbosity verbosity = Verbosity::kNormal;
  std::int32_t rows = 10;          // montrer -n
  bool json = false;               // montrer, info --json
  std::filesystem::path settings;  // empty: morvil.ini in the current directory
  Replace replace = Replace::kAsk;
  OemCodePage page = OemCodePage::kCp850;
  // --page-source: the dBase source's page; nothing lets the file say.
  std::optional<TextPage> sourcePage;
  bool secondLine = false;
  bool skipDeleted = false;  // dbf2dan --sans-supprimees
  VcardVersion vcardVersion = VcardVersion::k40;
  char separator = 0;  // --separateur; 0: ',' written, detected when read
  CsvEncoding csvEncoding = CsvEncoding::kDetect;
  std::vector<std::string> assignments;  // map: "Caption=N", as typed (UTF-8)
  std::filesystem::path autoSource;      // map --auto SOURCE: propose from its names
  bool noHeader = false;                 // --sans-en-tete: a CSV source without header row
  // montrer --transfert: the transfer shown; nothing: the one the source's kind goes to.
  std::optional<TransferId> transfer;
};

// A command line that does not say what to do; exit status 2.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The command that runs a transfer of the table.
[[nodiscard]] constexpr Command CommandFor(TransferId id) { return static_cast<Command>(id); }
static_assert(CommandFor(TransferId::kDbfToDan) == Command::kDbfToDan &&
                  CommandFor(TransferId::kDanToDbf) == Command::kDanToDbf &&
                  CommandFor(TransferId::kDanToPkg) == Command::kDanToPkg &&
                  CommandFor(TransferId::kDanToVcf) == Command::kDanToVcf &&
                  CommandFor(TransferId::kDanToCsv) == Command::kDanToCsv &&
                  CommandFor(TransferId::kDbfToVcf) == Command::kDbfToVcf &&
                  CommandFor(TransferId::kDbfToCsv) == Command::kDbfToCsv &&
                  CommandFor(TransferId::kVcfToDan) == Command::kVcfToDan &&
                  CommandFor(TransferId::kCsvToDan) == Command::kCsvToDan,
              "the transfer commands follow the table");

// The table's row of a transfer command; nothing for the other commands.
[[nodiscard]] const Transfer* TransferFor(Command command);

// An option as users type it, for the usage lines.
struct OptionSpelling {
  char shortName = 0;               // 0: none
  const char* name = nullptr;       // the long name (the French one where there are two)
  const char* alias = nullptr;      // the English name beside it, or nullptr
  const char* valueName = nullptr;  // what it takes ("CHEMIN", a catalog text); nullptr: nothing
  int group = 0;                    // options of one group (not 0) exclude each other
};

// The options a command takes besides --help, in the order its usage lists them.
[[nodiscard]] std::vector<OptionSpelling> OptionsOf(Command command);

// Parses argv[1..]. Throws UsageError.
[[nodiscard]] Invocation ParseArguments(const std::vector<std::string>& args);

// The name a command is typed as ("dbf2dan", ...).
[[nodiscard]] const char* CommandName(Command command);

// "-" for a file: standard input as a SOURCE, standard output after -o.
[[nodiscard]] bool IsStandardStream(const std::filesystem::path& path);

// Whether an -o value names standard output: "-", or one of the system's
// own names for it (/dev/stdout, /dev/fd/1, /proc/self/fd/1), taken as "-".
[[nodiscard]] bool NamesStandardOutput(std::string_view path);
// Whether a SOURCE names standard input: "-", or /dev/stdin, /dev/fd/0,
// /proc/self/fd/0, taken as "-".
[[nodiscard]] bool NamesStandardInput(std::string_view path);

// Whether a command is a transfer: several sources, -o, --essai, -v, -q.
[[nodiscard]] bool IsTransfer(Command command);

}  // namespace morvil::cli
