// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#include "cli/arguments.h"

#include <array>
#include <charconv>
#include <optional>
#include <string_view>

#include "language/translate.h"

namespace morvil::cli {

namespace {

struct CommandDef {
  Command command = Command::kHelp;
  const char* name = "";
  bool takesSource = false;
  bool takesReplace = false;  // --yes, --no
  bool takesOem = false;
  bool takesSettings = false;
  bool takesSecondLine = false;
  bool takesSkipDeleted = false;  // --sans-supprimees
  bool takesVcard3 = false;
  bool takesSeparator = false;
  bool takesSourcePage = false;  // --page-source: a dBase or CSV source's page
  bool transfer = false;         // several sources, -o, --essai, -v, -q
  bool takesRows = false;        // -n
  bool takesJson = false;
  bool takesNoHeader = false;  // --sans-en-tete: a CSV source without header row
  bool takesAuto = false;      // map --auto SOURCE
};

// A transfer as the table has it: one or more sources, the replacement rule,
// the code page, -o, --essai, -v and -q, and its own options.
constexpr CommandDef FromTransfer(const Transfer& transfer) {
  return {.command = CommandFor(transfer.id),
          .name = transfer.command,
          .takesSource = true,
          .takesReplace = true,
          .takesOem = true,
          .takesSettings = transfer.Takes(kTakesAssignment),
          .takesSecondLine = transfer.Takes(kTakesSecondLine),
          .takesSkipDeleted = transfer.Takes(kTakesSkipDeleted),
          .takesVcard3 = transfer.Takes(kTakesVcard3),
          .takesSeparator = transfer.Takes(kTakesSeparator),
          .takesSourcePage = transfer.Takes(kTakesSourcePage),
          .transfer = true,
          .takesNoHeader = transfer.source == SourceKind::kCsv};
}

constexpr CommandDef Named(CommandDef def, const char* name) {
  def.name = name;
  return def;
}

constexpr CommandDef kShow = {.command = Command::kShow,
                              .name = "montrer",
                              .takesSource = true,
                              .takesOem = true,
                              .takesSettings = true,
                              .takesSeparator = true,
                              .takesSourcePage = true,
                              .takesRows = true,
                              .takesJson = true,
                              .takesNoHeader = true};

constexpr CommandDef kOtherCommands[] = {
    {.command = Command::kFields,
     .name = "fields",
     .takesSource = true,
     .takesSeparator = true,
     .takesSourcePage = true,
     .takesNoHeader = true},
    {.command = Command::kMap, .name = "map", .takesSettings = true, .takesAuto = true},
    {.command = Command::kInfo,
     .name = "info",
     .takesSource = true,
     .takesSeparator = true,
     .takesSourcePage = true,
     .takesJson = true},
    kShow,
    // The same command under its English name.
    Named(kShow, "show"),
};

constexpr auto MakeCommands() {
  std::array<CommandDef, kTransfers.size() + std::size(kOtherCommands)> commands{};
  std::size_t i = 0;
  for (const Transfer& transfer : kTransfers) commands[i++] = FromTransfer(transfer);
  for (const CommandDef& def : kOtherCommands) commands[i++] = def;
  return commands;
}

constexpr auto kCommands = MakeCommands();

// A count of records to show: a whole number from 1.
std::int32_t ParseRows(const std::string& value) {
  std::int32_t rows = 0;
  const char* end = value.data() + value.size();
  const bool digitsOnly =
      !value.empty() && value.find_first_not_of("0123456789") == std::string::npos;
  if (!digitsOnly || std::from_chars(value.data(), end, rows).ptr != end || rows < 1) {
    throw UsageError(Fill(Tr("-n attend un nombre de fiches à partir de 1, pas « %1 »"), {value}));
  }
  return rows;
}

const CommandDef* FindCommand(std::string_view name) {
  for (const CommandDef& def : kCommands) {
    if (name == def.name) return &def;
  }
  return nullptr;
}

[[noreturn]] void Fail(const std::string& text) { throw UsageError(text); }

// "--name=value" or "--name value".
std::string OptionValue(const std::vector<std::string>& args, std::size_t& i,
                        std::string_view name) {
  const std::string& arg = args[i];
  if (arg.size() > name.size() && arg[name.size()] == '=') return arg.substr(name.size() + 1);
  if (i + 1 >= args.size()) Fail(Fill(Tr("l'option %1 attend une valeur"), {name}));
  return args[++i];
}

bool IsOption(std::string_view arg, std::string_view name) {
  return arg == name || (arg.size() > name.size() && arg.substr(0, name.size()) == name &&
                         arg[name.size()] == '=');
}

}  // namespace

const Transfer* TransferFor(Command command) {
  for (const Transfer& transfer : kTransfers) {
    if (CommandFor(transfer.id) == command) return &transfer;
  }
  return nullptr;
}

bool IsTransfer(Command command) {
  for (const CommandDef& def : kCommands) {
    if (def.command == command) return def.transfer;
  }
  return false;
}

const char* CommandName(Command command) {
  for (const CommandDef& def : kCommands) {
    if (def.command == command) return def.name;
  }
  return "morvil-cli";
}

Invocation ParseArguments(const std::vector<std::string>& args) {
  Invocation invocation;
  if (args.empty()) Fail(Tr("commande manquante"));
  const std::string& first = args[0];
  if (first == "--help" || first == "-h") return invocation;
  if (first == "--version") {
    invocation.command = Command::kVersion;
    return invocation;
  }
  const CommandDef* def = FindCommand(first);
  if (def == nullptr) {
    if (!first.empty() && first[0] == '-') Fail(Fill(Tr("option inconnue : %1"), {first}));
    Fail(Fill(Tr("commande inconnue : %1"), {first}));
  }
  // Help wins over everything else on the line, as users type it to learn
  // what they got wrong.
  for (std::size_t i = 1; i < args.size() && args[i] != "--"; ++i) {
    if (args[i] == "--help" || args[i] == "-h") {
      invocation.helpFor = def->command;
      return invocation;
    }
  }
  invocation.command = def->command;
  const std::string command = def->name;

  bool yes = false;
  bool no = false;
  bool verbose = false;
  bool quiet = false;
  bool optionsEnded = false;
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string& arg = args[i];
    const bool isOption = !optionsEnded && arg.size() > 1 && arg[0] == '-';
    if (!optionsEnded && arg == "--") {
      optionsEnded = true;
    } else if (isOption && def->takesReplace && arg == "--yes") {
      yes = true;
    } else if (isOption && def->takesReplace && arg == "--no") {
      no = true;
    } else if (isOption && def->takesSecondLine && arg == "--second-line") {
      invocation.secondLine = true;
    } else if (isOption && def->takesSkipDeleted && arg == "--sans-supprimees") {
      invocation.skipDeleted = true;
    } else if (isOption && def->takesOem && IsOption(arg, "--oem")) {
      const std::string value = OptionValue(args, i, "--oem");
      if (value == "850") {
        invocation.page = OemCodePage::kCp850;
      } else if (value == "437") {
        invocation.page = OemCodePage::kCp437;
      } else {
        Fail(Fill(Tr("--oem attend 850 ou 437, pas « %1 »"), {value}));
      }
    } else if (isOption && def->takesVcard3 && arg == "--vcard3") {
      invocation.vcardVersion = VcardVersion::k30;
    } else if (isOption && def->takesSeparator && IsOption(arg, "--separateur")) {
      const std::string value = OptionValue(args, i, "--separateur");
      if (value == "," || value == ";") {
        invocation.separator = value[0];
      } else if (value == "\t" || value == "tab" || value == "tabulation") {
        invocation.separator = '\t';
      } else {
        Fail(Fill(Tr("--separateur attend « , », « ; » ou « tab », pas « %1 »"), {value}));
      }
    } else if (isOption && def->takesSourcePage && IsOption(arg, "--page-source")) {
      const std::string value = OptionValue(args, i, "--page-source");
      invocation.sourcePage = ParsePageName(value);
      if (!invocation.sourcePage) {
        Fail(Fill(Tr("--page-source : page de code inconnue « %1 » (par exemple 850, 437, 1252, "
                     "utf-8, latin-1, 1250, 1251)"),
                  {value}));
      }
      // A CSV source is read in UTF-8 or Windows-1252 only.
      if (invocation.sourcePage->IsUtf8()) {
        invocation.csvEncoding = CsvEncoding::kUtf8;
      } else if (invocation.sourcePage->name() == "CP1252" ||
                 invocation.sourcePage->name() == "ISO-8859-1") {
        invocation.csvEncoding = CsvEncoding::kWindows1252;
      } else if (const Transfer* transfer = TransferFor(def->command);
                 transfer != nullptr && transfer->source == SourceKind::kCsv) {
        Fail(Fill(Tr("--page-source attend utf-8 ou 1252 pour un fichier CSV, pas « %1 »"),
                  {value}));
      }
    } else if (isOption && def->takesSettings && IsOption(arg, "--settings")) {
      const std::string value = OptionValue(args, i, "--settings");
      if (value.empty()) Fail(Tr("--settings attend un nom de fichier"));
      invocation.settings = value;
    } else if (isOption && def->transfer && (arg == "-o" || IsOption(arg, "--sortie"))) {
      const std::string value = OptionValue(args, i, arg == "-o" ? "-o" : "--sortie");
      if (value.empty()) Fail(Fill(Tr("%1 attend un nom de fichier ou de répertoire"), {arg}));
      invocation.output = value;
    } else if (isOption && def->transfer && arg == "--essai") {
      invocation.dryRun = true;
    } else if (isOption && def->transfer && (arg == "-v" || arg == "--verbeux")) {
      verbose = true;
    } else if (isOption && def->transfer && (arg == "-q" || arg == "--silencieux")) {
      quiet = true;
    } else if (isOption && def->takesRows && arg == "-n") {
      invocation.rows = ParseRows(OptionValue(args, i, "-n"));
    } else if (isOption && def->takesJson && arg == "--json") {
      invocation.json = true;
    } else if (isOption && def->takesNoHeader && arg == "--sans-en-tete") {
      invocation.noHeader = true;
    } else if (isOption && def->takesAuto && IsOption(arg, "--auto")) {
      const std::string value = OptionValue(args, i, "--auto");
      if (value.empty()) Fail(Tr("--auto attend un fichier SOURCE"));
      invocation.autoSource = value;
    } else if (isOption) {
      Fail(Fill(Tr("option inconnue pour %1 : %2"), {command, arg}));
    } else if (def->command == Command::kMap) {
      invocation.assignments.push_back(arg);
    } else if (arg.empty()) {
      Fail(Fill(Tr("%1 : nom de fichier vide"), {command}));
    } else if (!invocation.sources.empty() && !def->transfer) {
      Fail(Fill(Tr("%1 n'accepte qu'un fichier, en trop : %2"), {command, arg}));
    } else {
      invocation.sources.emplace_back(arg);
    }
  }
  if (verbose && quiet) Fail(Tr("-v et -q s'excluent"));
  invocation.verbosity = verbose ? Verbosity::kVerbose
                         : quiet ? Verbosity::kQuiet
                                 : Verbosity::kNormal;
  if (yes && no) Fail(Tr("--yes et --no s'excluent"));
  if (!invocation.autoSource.empty() && !invocation.assignments.empty()) {
    Fail(Tr("map --auto ne se combine pas avec des affectations « Champ=N »"));
  }
  invocation.replace = yes ? Replace::kYes : no ? Replace::kNo : Replace::kAsk;
  if (def->takesSource) {
    if (invocation.sources.empty()) Fail(Fill(Tr("%1 : fichier SOURCE manquant"), {command}));
    invocation.source = invocation.sources.front();
  }
  return invocation;
}

}  // namespace morvil::cli
