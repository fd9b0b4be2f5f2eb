// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#include "cli/arguments.h"

#include <array>
#include <charconv>
#include <optional>
#include <string_view>
#include <utility>

#include "language/translate.h"
#include "transfers/engine/source_page.h"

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
  bool takesTransfer = false;  // montrer --transfert COMMANDE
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

// With --transfert it shows any transfer, and takes what changes its output.
constexpr CommandDef kShow = {.command = Command::kShow,
                              .name = "montrer",
                              .takesSource = true,
                              .takesOem = true,
                              .takesSettings = true,
                              .takesSecondLine = true,
                              .takesSkipDeleted = true,
                              .takesVcard3 = true,
                              .takesSeparator = true,
                              .takesSourcePage = true,
                              .takesRows = true,
                              .takesJson = true,
                              .takesNoHeader = true,
                              .takesTransfer = true};

constexpr CommandDef kOtherCommands[] = {
    // A dBase source whose page nothing says is read in the OEM page.
    {.command = Command::kFields,
     .name = "fields",
     .takesSource = true,
     .takesOem = true,
     .takesSeparator = true,
     .takesSourcePage = true,
     .takesNoHeader = true},
    {.command = Command::kMap, .name = "map", .takesSettings = true, .takesAuto = true},
    {.command = Command::kInfo,
     .name = "info",
     .takesSource = true,
     .takesOem = true,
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
    throw UsageError(Fill(Tr("-n attend un nombre de fiches à partir de 1, pas « %1 »"), {value}));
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

// A transfer named by its command.
TransferId ParseTransfer(const std::string& value, const std::string& spelled) {
  for (const Transfer& transfer : kTransfers) {
    if (value == transfer.command) return transfer.id;
  }
  Fail(Fill(Tr("%1 attend une commande de transfert (dbf2dan, dan2pkg, dan2vcf...), pas « %2 »"),
            {spelled, value}));
}

enum class Opt {
  kHelp,
  kVersion,
  kSettings,
  kSkipDeleted,
  kSourcePage,
  kSecondLine,
  kVcard3,
  kSeparator,
  kRows,
  kJson,
  kNoHeader,
  kAuto,
  kTransfer,
  kOutput,
  kDryRun,
  kVerbose,
  kQuiet,
  kYes,
  kNo,
  kOem,
};

struct OptionDef {
  Opt id;
  OptionSpelling spelling;
  bool CommandDef::*takenBy;  // nullptr: every command
};

// Every option, in the order a command's usage lists those it takes. Long
// names are taken whole, never abbreviated: with a French and an English
// name beside each other, a prefix would too often be ambiguous.
constexpr OptionDef kOptions[] = {
    {Opt::kHelp, {'h', "--help", nullptr, nullptr, 0}, nullptr},
    {Opt::kVersion, {0, "--version", nullptr, nullptr, 0}, nullptr},
    {Opt::kSettings, {0, "--settings", nullptr, N_("FICHIER"), 0}, &CommandDef::takesSettings},
    {Opt::kSkipDeleted,
     {0, "--sans-supprimees", "--skip-deleted", nullptr, 0},
     &CommandDef::takesSkipDeleted},
    {Opt::kSourcePage,
     {0, "--page-source", "--source-page", N_("PAGE"), 0},
     &CommandDef::takesSourcePage},
    {Opt::kSecondLine, {0, "--second-line", nullptr, nullptr, 0}, &CommandDef::takesSecondLine},
    {Opt::kVcard3, {0, "--vcard3", nullptr, nullptr, 0}, &CommandDef::takesVcard3},
    {Opt::kSeparator,
     {0, "--separateur", "--separator", N_("SEP"), 0},
     &CommandDef::takesSeparator},
    {Opt::kRows, {'n', nullptr, nullptr, "N", 0}, &CommandDef::takesRows},
    {Opt::kJson, {0, "--json", nullptr, nullptr, 0}, &CommandDef::takesJson},
    {Opt::kNoHeader, {0, "--sans-en-tete", nullptr, nullptr, 0}, &CommandDef::takesNoHeader},
    {Opt::kAuto, {0, "--auto", nullptr, "SOURCE", 0}, &CommandDef::takesAuto},
    {Opt::kTransfer,
     {0, "--transfert", "--transfer", N_("COMMANDE"), 0},
     &CommandDef::takesTransfer},
    {Opt::kOutput, {'o', "--sortie", "--output", N_("CHEMIN"), 0}, &CommandDef::transfer},
    {Opt::kDryRun, {0, "--essai", "--dry-run", nullptr, 0}, &CommandDef::transfer},
    {Opt::kVerbose, {'v', "--verbeux", "--verbose", nullptr, 1}, &CommandDef::transfer},
    {Opt::kQuiet, {'q', "--silencieux", "--quiet", nullptr, 1}, &CommandDef::transfer},
    {Opt::kYes, {0, "--yes", nullptr, nullptr, 2}, &CommandDef::takesReplace},
    {Opt::kNo, {0, "--no", nullptr, nullptr, 2}, &CommandDef::takesReplace},
    {Opt::kOem, {0, "--oem", nullptr, "850|437", 0}, &CommandDef::takesOem},
};

bool Takes(const CommandDef& def, const OptionDef& option) {
  return option.takenBy == nullptr || def.*option.takenBy;
}

const OptionDef* FindLong(std::string_view name) {
  for (const OptionDef& option : kOptions) {
    const OptionSpelling& s = option.spelling;
    if ((s.name != nullptr && name == s.name) || (s.alias != nullptr && name == s.alias)) {
      return &option;
    }
  }
  return nullptr;
}

const OptionDef* FindShort(char name) {
  for (const OptionDef& option : kOptions) {
    if (option.spelling.shortName != 0 && option.spelling.shortName == name) return &option;
  }
  return nullptr;
}

// One word of the line as getopt_long reads it: an option with its value,
// or an operand. A fault is kept with the word rather than thrown, so that a
// --help or --version anywhere on the line still wins over it.
struct Token {
  const OptionDef* option = nullptr;  // nullptr: an operand, or an unknown option
  std::string spelled;                // the option as typed ("-o", "--sortie"); empty: an operand
  std::string value;                  // the option's value, or the operand
  std::string fault;                  // what is wrong with it; empty: nothing
};

std::vector<Token> Tokenize(const std::vector<std::string>& args, std::size_t from) {
  std::vector<Token> tokens;
  bool optionsEnded = false;
  for (std::size_t i = from; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
      tokens.push_back({.value = arg});  // "-" alone is an operand: standard input or output
    } else if (arg == "--") {
      optionsEnded = true;
    } else if (arg[1] == '-') {
      const std::size_t equals = arg.find('=');
      Token token{.spelled = arg.substr(0, equals)};
      token.option = FindLong(token.spelled);
      if (token.option == nullptr) {
        // Unknown: said with the command it was given to.
      } else if (token.option->spelling.valueName != nullptr) {
        if (equals != std::string::npos) {
          token.value = arg.substr(equals + 1);
        } else if (i + 1 < args.size()) {
          token.value = args[++i];
        } else {
          token.fault = Fill(Tr("l'option %1 attend une valeur"), {token.spelled});
        }
      } else if (equals != std::string::npos) {
        token.fault = Fill(Tr("l'option %1 ne prend pas de valeur"), {token.spelled});
      }
      tokens.push_back(std::move(token));
    } else {
      // Short options bundle ("-qv"); one that takes a value takes the rest
      // of the word ("-oexport/") or else the next word.
      for (std::size_t j = 1; j < arg.size(); ++j) {
        Token token{.spelled = std::string{'-', arg[j]}};
        token.option = FindShort(arg[j]);
        if (token.option == nullptr) {
          tokens.push_back(std::move(token));
          break;
        }
        if (token.option->spelling.valueName != nullptr) {
          if (j + 1 < arg.size()) {
            token.value = arg.substr(j + 1);
          } else if (i + 1 < args.size()) {
            token.value = args[++i];
          } else {
            token.fault = Fill(Tr("l'option %1 attend une valeur"), {token.spelled});
          }
          tokens.push_back(std::move(token));
          break;
        }
        tokens.push_back(std::move(token));
      }
    }
  }
  return tokens;
}

// The first --help or --version of the line, as coreutils take it.
const Token* InformationOption(const std::vector<Token>& tokens) {
  for (const Token& token : tokens) {
    if (token.option != nullptr && token.fault.empty() &&
        (token.option->id == Opt::kHelp || token.option->id == Opt::kVersion)) {
      return &token;
    }
  }
  return nullptr;
}

OemCodePage ParseOem(const std::string& value) {
  if (value == "850") return OemCodePage::kCp850;
  if (value == "437") return OemCodePage::kCp437;
  Fail(Fill(Tr("--oem attend 850 ou 437, pas « %1 »"), {value}));
}

char ParseSeparator(const std::string& value, const std::string& spelled) {
  if (value == "," || value == ";") return value[0];
  if (value == "\t" || value == "tab" || value == "tabulation") return '\t';
  Fail(Fill(Tr("%1 attend « , », « ; » ou « tab », pas « %2 »"), {spelled, value}));
}

void SetSourcePage(Invocation& invocation, const CommandDef& def, const std::string& value,
                   const std::string& spelled) {
  invocation.sourcePage = ParsePageName(value);
  if (!invocation.sourcePage) {
    Fail(Fill(Tr("%1 : page de code inconnue « %2 » (par exemple 850, 437, 1252, utf-8, "
                 "latin-1, 1250, 1251)"),
              {spelled, value}));
  }
  if (const std::optional<CsvEncoding> encoding = CsvEncodingOfPage(*invocation.sourcePage)) {
    invocation.csvEncoding = *encoding;
  } else if (const Transfer* transfer = TransferFor(def.command);
             transfer != nullptr && !SourceReadsPage(transfer->source, *invocation.sourcePage)) {
    Fail(Fill(Tr("%1 attend utf-8 ou 1252 pour un fichier CSV, pas « %2 »"), {spelled, value}));
  }
}

// What standard input and output can stand for: a stream is read or written
// once, in order, and has no name to put an output beside.
void CheckStandardStreams(const Invocation& invocation, const CommandDef& def) {
  const Transfer* transfer = TransferFor(def.command);
  if (transfer == nullptr) return;
  const std::string command = def.name;
  if (IsStandardStream(invocation.output)) {
    if (transfer->sink != SinkKind::kVcard && transfer->sink != SinkKind::kCsv) {
      Fail(
          Fill(Tr("%1 : -o - (la sortie standard) ne prend qu'un carnet vCard ou CSV ; un annuaire "
                  "ou un fichier dBase se met en place entier, dans un fichier"),
               {command}));
    }
    if (invocation.sources.size() > 1) {
      Fail(Tr("-o - ne prend qu'un fichier SOURCE : plusieurs sorties s'y mêleraient"));
    }
  }
  bool fromInput = false;
  for (const std::filesystem::path& source : invocation.sources) {
    fromInput = fromInput || IsStandardStream(source);
  }
  if (!fromInput) return;
  if (transfer->source == SourceKind::kPhonebook) {
    Fail(Fill(Tr("%1 ne lit pas l'entrée standard : un annuaire est un ensemble de fichiers "
                 "(.DAN et ses fichiers annexes), à nommer"),
              {command}));
  }
  if (transfer->source == SourceKind::kDbase) {
    Fail(Fill(Tr("%1 ne lit pas l'entrée standard : un fichier dBase se lit par endroits, son "
                 "fichier mémo à côté ; nommez-le"),
              {command}));
  }
  if (invocation.sources.size() > 1) {
    Fail(Tr("l'entrée standard (-) ne peut être que la seule SOURCE"));
  }
  if (invocation.output.empty()) {
    Fail(
        Tr("avec l'entrée standard pour SOURCE, nommez la sortie avec -o : il n'y a pas de nom à "
           "côté duquel la mettre"));
  }
}

}  // namespace

bool IsStandardStream(const std::filesystem::path& path) { return path == "-"; }

bool NamesStandardOutput(std::string_view path) {
  // The names the system gives the stream: followed as a link, they lead to
  // whatever the stream was sent to (a pipe, a terminal, a file the shell
  // opened), which no output written beside it and renamed can replace.
  return path == "-" || path == "/dev/stdout" || path == "/dev/fd/1" || path == "/proc/self/fd/1";
}

bool NamesStandardInput(std::string_view path) {
  // Through a pipe the link leads to no regular file to read twice: the
  // stream is copied as "-" is, and taken only where "-" may be read.
  return path == "-" || path == "/dev/stdin" || path == "/dev/fd/0" || path == "/proc/self/fd/0";
}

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

std::vector<OptionSpelling> OptionsOf(Command command) {
  std::vector<OptionSpelling> options;
  for (const CommandDef& def : kCommands) {
    if (def.command != command) continue;
    for (const OptionDef& option : kOptions) {
      if (option.takenBy != nullptr && def.*option.takenBy) options.push_back(option.spelling);
    }
    break;
  }
  return options;
}

Invocation ParseArguments(const std::vector<std::string>& args) {
  Invocation invocation;
  if (args.empty()) Fail(Tr("commande manquante"));
  const CommandDef* def = FindCommand(args[0]);
  const std::vector<Token> tokens = Tokenize(args, def != nullptr ? 1 : 0);
  // --help and --version win over everything else on the line, as users
  // type them to learn what they got wrong.
  if (const Token* information = InformationOption(tokens)) {
    if (information->option->id == Opt::kVersion) {
      invocation.command = Command::kVersion;
      return invocation;
    }
    // "morvil-cli --help dan2dbf" asks for the help of dan2dbf too.
    const CommandDef* about = def;
    for (std::size_t i = 0; about == nullptr && i < tokens.size(); ++i) {
      if (tokens[i].spelled.empty()) about = FindCommand(tokens[i].value);
    }
    invocation.helpFor = about != nullptr ? about->command : Command::kHelp;
    return invocation;
  }
  if (def == nullptr) {
    const std::string& first = args[0];
    if (!first.empty() && first[0] == '-') Fail(Fill(Tr("option inconnue : %1"), {first}));
    Fail(Fill(Tr("commande inconnue : %1"), {first}));
  }
  invocation.command = def->command;
  const std::string command = def->name;

  bool yes = false;
  bool no = false;
  bool verbose = false;
  bool quiet = false;
  for (const Token& token : tokens) {
    if (token.spelled.empty()) {
      const std::string& arg = token.value;
      if (def->command == Command::kMap) {
        invocation.assignments.push_back(arg);
      } else if (arg.empty()) {
        Fail(Fill(Tr("%1 : nom de fichier vide"), {command}));
      } else if (!invocation.sources.empty() && !def->transfer) {
        Fail(Fill(Tr("%1 n'accepte qu'un fichier, en trop : %2"), {command, arg}));
      } else {
        invocation.sources.emplace_back(NamesStandardInput(arg) ? std::filesystem::path("-")
                                                                : std::filesystem::path(arg));
      }
      continue;
    }
    if (token.option == nullptr || !Takes(*def, *token.option)) {
      Fail(Fill(Tr("option inconnue pour %1 : %2"), {command, token.spelled}));
    }
    if (!token.fault.empty()) Fail(token.fault);
    const std::string& value = token.value;
    switch (token.option->id) {
      case Opt::kHelp:
      case Opt::kVersion:
        break;
      case Opt::kYes:
        yes = true;
        break;
      case Opt::kNo:
        no = true;
        break;
      case Opt::kSecondLine:
        invocation.secondLine = true;
        break;
      case Opt::kSkipDeleted:
        invocation.skipDeleted = true;
        break;
      case Opt::kOem:
        invocation.page = ParseOem(value);
        break;
      case Opt::kVcard3:
        invocation.vcardVersion = VcardVersion::k30;
        break;
      case Opt::kSeparator:
        invocation.separator = ParseSeparator(value, token.spelled);
        break;
      case Opt::kSourcePage:
        SetSourcePage(invocation, *def, value, token.spelled);
        break;
      case Opt::kSettings:
        if (value.empty()) Fail(Fill(Tr("%1 attend un nom de fichier"), {token.spelled}));
        invocation.settings = value;
        break;
      case Opt::kOutput:
        if (value.empty()) {
          Fail(Fill(Tr("%1 attend un nom de fichier ou de répertoire"), {token.spelled}));
        }
        invocation.output =
            NamesStandardOutput(value) ? std::filesystem::path("-") : std::filesystem::path(value);
        break;
      case Opt::kDryRun:
        invocation.dryRun = true;
        break;
      case Opt::kVerbose:
        verbose = true;
        break;
      case Opt::kQuiet:
        quiet = true;
        break;
      case Opt::kRows:
        invocation.rows = ParseRows(value);
        break;
      case Opt::kJson:
        invocation.json = true;
        break;
      case Opt::kNoHeader:
        invocation.noHeader = true;
        break;
      case Opt::kAuto:
        if (value.empty()) Fail(Tr("--auto attend un fichier SOURCE"));
        invocation.autoSource = value;
        break;
      case Opt::kTransfer:
        invocation.transfer = ParseTransfer(value, token.spelled);
        break;
    }
  }
  if (verbose && quiet) Fail(Tr("-v et -q s'excluent"));
  invocation.verbosity = verbose ? Verbosity::kVerbose
                         : quiet ? Verbosity::kQuiet
                                 : Verbosity::kNormal;
  if (yes && no) Fail(Tr("--yes et --no s'excluent"));
  if (!invocation.autoSource.empty() && !invocation.assignments.empty()) {
    Fail(Tr("map --auto ne se combine pas avec des affectations « Champ=N »"));
  }
  invocation.replace = yes ? Replace::kYes : no ? Replace::kNo : Replace::kAsk;
  if (def->takesSource) {
    if (invocation.sources.empty()) Fail(Fill(Tr("%1 : fichier SOURCE manquant"), {command}));
    invocation.source = invocation.sources.front();
  }
  CheckStandardStreams(invocation, *def);
  return invocation;
}

}  // namespace morvil::cli
