// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#include "cli/commands.h"

#include <charconv>
#include <exception>
#include <new>
#include <optional>
#include <string_view>
#include <system_error>

#include "cli/address_book_info.h"
#include "cli/info_json.h"
#include "cli/run_transfers.h"
#include "cli/show_command.h"
#include "cli/terminal_text.h"
#include "cli/usage.h"
#include "formats/dbase/dbf.h"
#include "formats/file_description.h"
#include "formats/files/fileio.h"
#include "formats/files/output_names.h"
#include "formats/files/runtime_error.h"
#include "formats/files/standard_input.h"
#include "formats/phonebook/phonebook.h"
#include "formats/text/ascii_case.h"
#include "formats/text/codepage.h"
#include "language/translate.h"
#include "transfers/drivers/assignment_choice.h"
#include "transfers/drivers/assignment_from_names.h"
#include "transfers/drivers/field_captions.h"
#include "transfers/drivers/field_map.h"
#include "transfers/drivers/messages.h"
#include "transfers/drivers/transfers.h"
#include "transfers/engine/output_plan.h"
#include "transfers/engine/record_source.h"
#include "transfers/engine/run_transfer.h"
#include "transfers/engine/settings_assignment.h"

namespace morvil::cli {

namespace {

// A page the text overruled may be imposed: on the command line, by its option.
std::string HowToImposePage() { return Tr("--page-source pour imposer une autre page"); }

// Absolute, in its own case and spelling: no link is resolved, nothing cut.
std::filesystem::path Absolute(const std::filesystem::path& path) {
  std::error_code ec;
  std::filesystem::path absolute = std::filesystem::absolute(path, ec);
  if (ec) ThrowFromErrno(ec.value());
  return absolute;
}

std::filesystem::path SettingsFile(const Invocation& invocation) {
  // A bare name would be looked for in the configuration directory; the
  // user means the file in the current directory.
  return invocation.settings.empty() ? SettingsFileInCurrentDirectory()
                                     : Absolute(invocation.settings);
}

// As cp says it: the file first, then what went wrong with it.
std::string ErrorLine(const RuntimeError& error) {
  return error.file().empty() ? error.text() : error.file() + " : " + error.text();
}

void PrintLine(std::FILE* out, const std::string& line) {
  std::fputs(TerminalText(line).c_str(), out);
  std::fputc('\n', out);
}

// The assignment a dBase source goes through, from the settings file, its
// warnings printed; nothing when it cannot be read whole (the error is
// printed): unlike the dialog, which opens all the same, a batch run must not
// transfer with an assignment it could only half read.
std::optional<FieldMap> LoadAssignment(const Invocation& invocation, const Console& console,
                                       TerminalUser& user) {
  SettingsAssignment settings = ReadSettingsAssignment(
      SettingsFile(invocation),
      invocation.settings.empty() ? MissingSettings::kAssignsNothing : MissingSettings::kRefused,
      *console.fileSystem);
  for (const std::string& warning : settings.warnings) user.Note(warning);
  if (settings.error) {
    user.PrintError(ErrorLine(*settings.error));
    return std::nullopt;
  }
  return settings.fields;
}

// The assignment `source` goes through (the one rule of assignment_choice.h),
// refused when it takes nothing; the user is told when the names decided it.
SourceAssignment AssignmentOf(const std::filesystem::path& source, const TransferOptions& options,
                              const Invocation& invocation, const FieldMap& settings,
                              TerminalUser& user) {
  const bool named = !invocation.settings.empty();
  SourceAssignment assignment;
  try {
    assignment = ChooseAssignmentFor(source, options, named ? &settings : nullptr, settings);
  } catch (const RuntimeError&) {
    // A source that cannot be read is the transfer's to refuse, after the
    // checks that come before reading it (the output's place first).
    assignment.fields = settings;
    assignment.origin = AssignmentOrigin::kSettingsFile;
    return assignment;
  }
  if (assignment.FromNames()) {
    user.Inform(AssignmentFromNamesLine(assignment));
    for (const std::string& note : assignment.notes) user.Inform(note);
  }
  return assignment;
}

TransferResult RunOne(const Transfer& transfer, const Invocation& invocation,
                      const std::filesystem::path& source, const SourceAssignment& assignment,
                      const TransferOptions& options, TerminalUser& sourceUser);

// A transfer of the table, each source in turn. The ones reading a dBase or
// CSV file go through the assignment, which must be read whole first.
int RunTransferCommand(const Transfer& transfer, const Invocation& invocation,
                       const Console& console, TerminalUser& user) {
  std::optional<FieldMap> fieldMap;
  if (transfer.Takes(kTakesAssignment)) {
    fieldMap = LoadAssignment(invocation, console, user);
    if (!fieldMap) return kExitFailed;
  }
  const bool fromPhonebook = transfer.source == SourceKind::kPhonebook;
  return RunTransfers(
      invocation, console, fromPhonebook,
      [&transfer, &fieldMap, &invocation](const std::filesystem::path& source,
                                          const TransferOptions& options,
                                          TerminalUser& sourceUser) -> TransferResult {
        SourceAssignment assignment;
        if (fieldMap) assignment = AssignmentOf(source, options, invocation, *fieldMap, sourceUser);
        try {
          return RunOne(transfer, invocation, source, assignment, options, sourceUser);
        } catch (const RuntimeError& error) {
          // The transfer refuses an assignment that takes nothing where it
          // checks it, after the source's own checks; from here the refusal
          // says what to do about it.
          if (error.text() == Tr(kNoAssignmentMessage) ||
              error.text() == Tr(kNoColumnAssignedMessage)) {
            RefuseIfUnassigned(assignment, source);
          }
          throw;
        }
      });
}

TransferResult RunOne(const Transfer& transfer, const Invocation& invocation,
                      const std::filesystem::path& source, const SourceAssignment& assignment,
                      const TransferOptions& options, TerminalUser& sourceUser) {
  TransferInputs inputs{.source = source, .secondLine = invocation.secondLine};
  if (transfer.Takes(kTakesAssignment)) inputs.assignment = &assignment.fields;
  if (transfer.source == SourceKind::kCsv) inputs.phonesByType = &assignment.phonesByType;
  return RunTransfer(transfer.id, inputs, sourceUser, options);
}

int Fields(const Invocation& invocation, const Console& console, TerminalUser& user) {
  std::vector<std::string> warnings;
  const std::vector<AnsiString> names = ListDbfFields(
      Absolute(invocation.source), TransferOptionsFor(invocation, console), &warnings);
  for (const std::string& warning : warnings) user.Note(warning);
  for (std::size_t i = 0; i < names.size(); ++i) {
    PrintLine(console.out, std::to_string(i) + " " + AnsiToUtf8(names[i]));
  }
  return kExitOk;
}

std::vector<AssignmentEntry> ParseAssignments(const std::vector<std::string>& texts) {
  std::vector<AssignmentEntry> assignments;
  for (const std::string& text : texts) {
    const std::size_t equals = text.find('=');
    if (equals == std::string::npos) {
      throw UsageError(Fill(Tr("affectation sans « = » : %1 (attendu « Champ=N »)"), {text}));
    }
    const std::string caption = text.substr(0, equals);
    const std::string number = text.substr(equals + 1);
    const int item = FindFieldCaption(caption);
    if (item < 0) {
      throw UsageError(Fill(
          Tr("champ inconnu : « %1 » (les noms s'écrivent comme dans morvil-cli map)"), {caption}));
    }
    unsigned value = 256;
    const char* end = number.data() + number.size();
    const bool digitsOnly =
        !number.empty() && number.find_first_not_of("0123456789") == std::string::npos;
    if (!digitsOnly || std::from_chars(number.data(), end, value).ptr != end || value > 255) {
      throw UsageError(Fill(Tr("numéro de champ incorrect pour « %1 » : « %2 » (de 0 à 255)"),
                            {caption, number}));
    }
    assignments.push_back({.item = item, .field = static_cast<std::uint8_t>(value)});
  }
  return assignments;
}

// Whether saving the assignment failed, which is then printed.
bool PrintedSavingError(const AssignmentSaving& saving, TerminalUser& user) {
  if (saving.notRead) {
    user.PrintError(Fill(Tr("%1 ; rien n'a été écrit"), {ErrorLine(*saving.notRead)}));
    return true;
  }
  if (saving.notWritten) {
    user.PrintError(ErrorLine(*saving.notWritten));
    return true;
  }
  return false;
}

void PrintAssignment(const FieldMap& fieldMap, std::FILE* out) {
  for (int i = 0; i < FieldMap::kUsedEntries; ++i) {
    PrintLine(out, ShownFieldCaption(i) + "=" + std::to_string(fieldMap.Entry(i)));
  }
}

// map --auto SOURCE: the proposal from the source's names, all 22 entries
// (0 for what it does not assign) written at once, whatever the file held.
int MapFromNames(const Invocation& invocation, const Console& console, TerminalUser& user) {
  const std::filesystem::path source = Absolute(invocation.autoSource);
  std::vector<AnsiString> names = ListDbfFields(source, TransferOptionsFor(invocation, console));
  names.erase(names.begin());  // "< Aucun >"
  const NameProposal fromNames = ProposeFromNames(names);
  SourceAssignment proposal;
  proposal.fields = fromNames.fields;
  proposal.layout = fromNames.layout;
  for (const std::string& note : fromNames.notes) user.Inform(note);

  const AssignmentSaving saving =
      ReplaceAssignment(SettingsFile(invocation), proposal.fields, *console.fileSystem);
  if (PrintedSavingError(saving, user)) return kExitFailed;
  user.Inform(AssignmentFromNamesLine(proposal));
  PrintAssignment(proposal.fields, console.out);
  return kExitOk;
}

int Map(const Invocation& invocation, const Console& console, TerminalUser& user) {
  if (!invocation.autoSource.empty()) return MapFromNames(invocation, console, user);
  // Every assignment is checked before the file is read or written.
  const std::vector<AssignmentEntry> assignments = ParseAssignments(invocation.assignments);
  const std::filesystem::path settings = SettingsFile(invocation);
  if (assignments.empty()) {
    // A file that is not there yet lists as nothing assigned.
    const SettingsAssignment held =
        ReadSettingsAssignment(settings, MissingSettings::kAssignsNothing, *console.fileSystem);
    for (const std::string& warning : held.warnings) user.Note(warning);
    PrintAssignment(held.fields, console.out);
    if (held.error) user.PrintError(ErrorLine(*held.error));
    return held.error ? kExitFailed : kExitOk;
  }
  const AssignmentSaving saving = SetAssignmentEntries(settings, assignments, *console.fileSystem);
  for (const std::string& warning : saving.warnings) user.Note(warning);
  return PrintedSavingError(saving, user) ? kExitFailed : kExitOk;
}

void PrintDescription(const FileDescription& d, std::FILE* out) {
  if (d.kind == FileDescription::Kind::kPhonebook) {
    PrintLine(out, Fill(Tr("annuaire version %1"), {std::to_string(d.phonebookVersion)}));
    PrintLine(out, Fill(Tr("fiches %1"), {std::to_string(d.phonebookRecords)}));
    PrintLine(out, Fill(Tr("début des données %1"), {std::to_string(d.dataOffset)}));
    PrintLine(out, Fill(Tr("taille d'une fiche %1"), {std::to_string(d.recordSize)}));
    return;
  }
  PrintLine(out,
            Fill(Tr("dBase octet de version %1 (%2)"), {std::to_string(d.versionByte), d.variant}));
  PrintLine(out, Fill(Tr("fiches %1"), {std::to_string(d.dbfRecords)}));
  PrintLine(out, Fill(Tr("fiches supprimées %1"), {std::to_string(d.deletedRecords)}));
  PrintLine(out, Fill(Tr("longueur d'en-tête %1"), {std::to_string(d.headerLength)}));
  PrintLine(out, Fill(Tr("longueur de fiche %1"), {std::to_string(d.recordLength)}));
  PrintLine(out, Fill(Tr("page de code %1 (%2)"), {d.page, d.pageOriginShown}));
  if (d.hasMemoFields) {
    PrintLine(out, Fill(Tr("fichier mémo %1"), {d.memoFile ? d.memoFile->filename().string()
                                                           : std::string(Tr("introuvable"))}));
  }
  PrintLine(out, Fill(Tr("champs %1"), {std::to_string(d.fields.size())}));
  int k = 0;
  for (const FileDescription::Field& field : d.fields) {
    const char type = field.type;
    const std::string typeWord =
        (type > ' ' && static_cast<unsigned char>(type) < 0x7F) ? std::string(1, type) : "?";
    const std::string name = AnsiToUtf8(field.name);
    PrintLine(out, Fill(Tr("champ %1 %2 %3 %4"), {std::to_string(++k), name.empty() ? "?" : name,
                                                  typeWord, std::to_string(field.length)}));
  }
}

std::string JsonShown(const std::string& json, const Console& console) {
  return console.streams.names != nullptr ? console.streams.names->InJson(json) : json;
}

int Info(const Invocation& invocation, const Console& console, TerminalUser& user) {
  const std::filesystem::path file = Absolute(invocation.source);
  if (const std::optional<AddressBookDescription> book =
          DescribeAddressBook(file, TransferOptionsFor(invocation, console))) {
    std::fputs((invocation.json ? JsonShown(AddressBookJson(*book, DisplayPath(file)), console)
                                : AddressBookText(*book))
                   .c_str(),
               console.out);
    return kExitOk;
  }
  const FileDescription description = ReadingSource(file, [&] {
    return DescribeFile(file, invocation.page, invocation.sourcePage, *console.fileSystem);
  });
  if (description.kind == FileDescription::Kind::kUnrecognised) {
    user.PrintError(DisplayPath(file) + " : " + Tr("format non reconnu"));
    return kExitFailed;
  }
  if (invocation.json) {
    std::fputs(JsonShown(DescriptionJson(description, DisplayPath(file), invocation.page), console)
                   .c_str(),
               console.out);
  } else {
    PrintDescription(description, console.out);
  }
  for (const PageNote& note : description.pageWarnings) {
    user.Note(Worded(note, HowToImposePage()));
  }
  return kExitOk;
}

// The name a copy of standard input is given, by which the readers know its
// kind: the transfer's own source kind, else what its first bytes look like
// (binary: a phonebook or dBase file; a card's first line; else CSV text).
std::string StandardInputExtension(Command command, std::string_view firstBytes) {
  if (command == Command::kVcfToDan) return ".vcf";
  if (command == Command::kCsvToDan) return ".csv";
  if (firstBytes.empty() || firstBytes.find('\0') != std::string_view::npos) return "";
  std::string_view text = firstBytes;
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  const std::size_t start = text.find_first_not_of(" \t\r\n");
  if (start != std::string_view::npos && AsciiLowered(text.substr(start, 11)) == "begin:vcard") {
    return ".vcf";
  }
  return ".csv";
}

// The names of the run's own files as the user gave them, quoted in every
// message when they are not UTF-8.
void AddFileNames(const Invocation& invocation, ShownNames& names) {
  for (const std::filesystem::path& source : invocation.sources) {
    if (!IsStandardStream(source)) names.AddFileName(DisplayPath(source));
  }
  if (!invocation.output.empty() && !IsStandardStream(invocation.output)) {
    names.AddFileName(DisplayPath(invocation.output));
  }
  if (!invocation.settings.empty()) names.AddFileName(DisplayPath(invocation.settings));
  if (!invocation.autoSource.empty()) names.AddFileName(DisplayPath(invocation.autoSource));
}

// With standard input as the source, -o names the output file itself: the
// usual name inside a directory would be the temporary copy's.
void RefuseDirectoryForInput(const Invocation& invocation) {
  std::error_code ec;
  if (!invocation.output.has_filename() || std::filesystem::is_directory(invocation.output, ec)) {
    throw UsageError(Fill(Tr("avec l'entrée standard pour SOURCE, -o doit nommer un fichier, pas "
                             "un répertoire : %1"),
                          {invocation.output.string()}));
  }
}

int Dispatch(const Invocation& invocation, const Console& console, TerminalUser& user) {
  if (const Transfer* transfer = TransferFor(invocation.command)) {
    return RunTransferCommand(*transfer, invocation, console, user);
  }
  switch (invocation.command) {
    case Command::kHelp:
      std::fputs(HelpText(invocation.helpFor).c_str(), console.out);
      return kExitOk;
    case Command::kVersion:
      std::fputs(VersionText().c_str(), console.out);
      return kExitOk;
    case Command::kShow:
      return Show(invocation, console,
                  [&](const std::filesystem::path& source,
                      const TransferOptions& options) -> std::optional<SourceAssignment> {
                    const std::optional<FieldMap> settings =
                        LoadAssignment(invocation, console, user);
                    if (!settings) return std::nullopt;
                    return AssignmentOf(source, options, invocation, *settings, user);
                  });
    case Command::kFields:
      return Fields(invocation, console, user);
    case Command::kMap:
      return Map(invocation, console, user);
    case Command::kInfo:
      return Info(invocation, console, user);
    default:
      break;
  }
  return kExitUsage;
}

}  // namespace

TransferOptions TransferOptionsFor(const Invocation& invocation, const Console& console) {
  TransferOptions options(*console.fileSystem);
  options.page = invocation.page;
  options.skipDeleted = invocation.skipDeleted;
  options.vcardVersion = invocation.vcardVersion;
  options.csvSeparator = invocation.separator;
  options.csvEncoding = invocation.csvEncoding;
  options.sourcePage = invocation.sourcePage;
  options.howToImposePage = HowToImposePage();
  options.csvHeader = !invocation.noHeader;
  if (const Transfer* transfer = TransferFor(invocation.command);
      transfer != nullptr && transfer->Takes(kTakesAssignment)) {
    options.settingsFile = SettingsFile(invocation);
  }
  return options;
}

int RunCommand(const Invocation& invocation, const Console& console) {
  ShownNames names;
  Console shown = console;
  shown.streams.names = &names;
  // Standard input that holds the source cannot answer a question too: an
  // existing output is then kept unless --yes says otherwise.
  if (IsStandardStream(invocation.source)) shown.streams.inIsTerminal = false;
  TerminalUser user(invocation.replace, shown.streams);
  try {
    AddFileNames(invocation, names);
    Invocation run = invocation;
    std::optional<fileio::StandardInputCopy> input;
    if (IsStandardStream(invocation.source)) {
      if (IsTransfer(invocation.command)) RefuseDirectoryForInput(invocation);
      input.emplace(fileio::StandardInputCopy::Take(
          [&invocation](std::string_view firstBytes) {
            return StandardInputExtension(invocation.command, firstBytes);
          },
          Tr("l'entrée standard"), *console.fileSystem));
      names.Add(DisplayPath(input->path()), Tr("l'entrée standard"), "-");
      run.source = input->path();
      run.sources = {input->path()};
    }
    if (IsStandardStream(invocation.output)) {
      names.Add(DisplayPath(StandardOutputPath()), Tr("la sortie standard"), "-");
    }
    // Standard output is flushed and checked by the caller, once.
    return Dispatch(run, shown, user);
  } catch (const RuntimeError& error) {
    // As cp says it: the file first, then what went wrong with it.
    user.PrintError(ErrorLine(error));
  } catch (const UsageError&) {
    throw;
  } catch (const std::bad_alloc&) {
    // Unwinding has removed the temporary file already. The command's file
    // is named as a failed read would name it.
    const std::filesystem::path& file =
        !invocation.source.empty() ? invocation.source : invocation.autoSource;
    std::string text = RuntimeErrorText(kOutOfMemory);
    if (IsStandardStream(file)) {
      text = std::string(Tr("l'entrée standard")) + " : " + text;
    } else if (!file.empty()) {
      text = DisplayPath(file) + " : " + text;
    }
    user.PrintError(text);
  } catch (const std::exception& error) {
    user.PrintError(error.what());
  }
  return kExitFailed;
}

}  // namespace morvil::cli
