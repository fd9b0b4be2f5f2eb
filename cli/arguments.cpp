#include "cli/arguments.h"

#include <optional>
#include <string_view>

namespace morvil::cli {

namespace {

struct CommandSpec {
  Command command;
  const char* name;
  bool takesSource;
  bool takesReplace;  // --yes, --no
  bool takesOem;
  bool takesSettings;
  bool takesSecondLine;
  bool takesSkipDeleted = false;  // --sans-supprimees
  bool takesVcard3 = false;
  bool takesSeparator = false;
  bool takesSourcePage = false;  // the encoding of a CSV source
};

constexpr CommandSpec kCommands[] = {
    {Command::kDbfToDan, "dbf2dan", true, true, true, true, false, true},
    {Command::kDanToDbf, "dan2dbf", true, true, true, false, false, false},
    {Command::kDanToPkg, "dan2pkg", true, true, true, false, true, false},
    // source, replace, oem, settings, second line, skip deleted, vcard3,
    // separator, source page
    {Command::kDanToVcf, "dan2vcf", true, true, true, false, false, false, true},
    {Command::kDanToCsv, "dan2csv", true, true, true, false, false, false, false, true},
    {Command::kDbfToVcf, "dbf2vcf", true, true, true, true, false, true, true},
    {Command::kDbfToCsv, "dbf2csv", true, true, true, true, false, true, false, true},
    {Command::kVcfToDan, "vcf2dan", true, true, true, false, false, false},
    {Command::kCsvToDan, "csv2dan", true, true, true, true, false, false, false, true, true},
    {Command::kFields, "fields", true, false, false, false, false, false, false, true, true},
    {Command::kMap, "map", false, false, false, true, false, false},
    {Command::kInfo, "info", true, false, false, false, false, false},
};

const CommandSpec* FindCommand(std::string_view name) {
  for (const CommandSpec& spec : kCommands) {
    if (name == spec.name) return &spec;
  }
  return nullptr;
}

[[noreturn]] void Fail(const std::string& text) { throw UsageError(text); }

// "--name=value" or "--name value".
std::string OptionValue(const std::vector<std::string>& args, std::size_t& i,
                        std::string_view name) {
  const std::string& arg = args[i];
  if (arg.size() > name.size() && arg[name.size()] == '=') return arg.substr(name.size() + 1);
  if (i + 1 >= args.size()) Fail("l'option " + std::string(name) + " attend une valeur");
  return args[++i];
}

bool IsOption(std::string_view arg, std::string_view name) {
  return arg == name || (arg.size() > name.size() && arg.substr(0, name.size()) == name &&
                         arg[name.size()] == '=');
}

}  // namespace

const char* CommandName(Command command) {
  for (const CommandSpec& spec : kCommands) {
    if (spec.command == command) return spec.name;
  }
  return "morvil-cli";
}

Invocation ParseArguments(const std::vector<std::string>& args) {
  Invocation invocation;
  if (args.empty()) Fail("commande manquante");
  const std::string& first = args[0];
  if (first == "--help" || first == "-h") return invocation;
  if (first == "--version") {
    invocation.command = Command::kVersion;
    return invocation;
  }
  const CommandSpec* spec = FindCommand(first);
  if (spec == nullptr) {
    if (!first.empty() && first[0] == '-') Fail("option inconnue : " + first);
    Fail("commande inconnue : " + first);
  }
  // Help wins over everything else on the line, as users type it to learn
  // what they got wrong.
  for (std::size_t i = 1; i < args.size() && args[i] != "--"; ++i) {
    if (args[i] == "--help" || args[i] == "-h") {
      invocation.helpFor = spec->command;
      return invocation;
    }
  }
  invocation.command = spec->command;
  const std::string command = spec->name;

  bool yes = false;
  bool no = false;
  bool optionsEnded = false;
  std::optional<std::filesystem::path> source;
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string& arg = args[i];
    const bool isOption = !optionsEnded && arg.size() > 1 && arg[0] == '-';
    if (!optionsEnded && arg == "--") {
      optionsEnded = true;
    } else if (isOption && spec->takesReplace && arg == "--yes") {
      yes = true;
    } else if (isOption && spec->takesReplace && arg == "--no") {
      no = true;
    } else if (isOption && spec->takesSecondLine && arg == "--second-line") {
      invocation.secondLine = true;
    } else if (isOption && spec->takesSkipDeleted && arg == "--sans-supprimees") {
      invocation.skipDeleted = true;
    } else if (isOption && spec->takesOem && IsOption(arg, "--oem")) {
      const std::string value = OptionValue(args, i, "--oem");
      if (value == "850") {
        invocation.page = OemCodePage::kCp850;
      } else if (value == "437") {
        invocation.page = OemCodePage::kCp437;
      } else {
        Fail("--oem attend 850 ou 437, pas « " + value + " »");
      }
    } else if (isOption && spec->takesVcard3 && arg == "--vcard3") {
      invocation.vcardVersion = VcardVersion::k30;
    } else if (isOption && spec->takesSeparator && IsOption(arg, "--separateur")) {
      const std::string value = OptionValue(args, i, "--separateur");
      if (value == "," || value == ";") {
        invocation.separator = value[0];
      } else if (value == "\t" || value == "tab" || value == "tabulation") {
        invocation.separator = '\t';
      } else {
        Fail("--separateur attend « , », « ; » ou « tab », pas « " + value + " »");
      }
    } else if (isOption && spec->takesSourcePage && IsOption(arg, "--page-source")) {
      const std::string value = OptionValue(args, i, "--page-source");
      if (value == "utf8" || value == "utf-8" || value == "UTF-8") {
        invocation.csvEncoding = CsvEncoding::kUtf8;
      } else if (value == "1252" || value == "windows-1252" || value == "cp1252") {
        invocation.csvEncoding = CsvEncoding::kWindows1252;
      } else {
        Fail("--page-source attend utf-8 ou 1252 pour un fichier CSV, pas « " + value + " »");
      }
    } else if (isOption && spec->takesSettings && IsOption(arg, "--settings")) {
      const std::string value = OptionValue(args, i, "--settings");
      if (value.empty()) Fail("--settings attend un nom de fichier");
      invocation.settings = value;
    } else if (isOption) {
      Fail("option inconnue pour " + command + " : " + arg);
    } else if (spec->command == Command::kMap) {
      invocation.assignments.push_back(arg);
    } else if (source) {
      Fail(command + " n'accepte qu'un fichier, en trop : " + arg);
    } else if (arg.empty()) {
      Fail(command + " : nom de fichier vide");
    } else {
      source = arg;
    }
  }
  if (yes && no) Fail("--yes et --no s'excluent");
  invocation.replace = yes ? Replace::kYes : no ? Replace::kNo : Replace::kAsk;
  if (spec->takesSource) {
    if (!source) Fail(command + " : fichier SOURCE manquant");
    invocation.source = *source;
  }
  return invocation;
}

}  // namespace morvil::cli
