// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#include "transfers/drivers/assignment_choice.h"

#include "formats/contacts/csv.h"
#include "formats/files/output_names.h"
#include "formats/files/runtime_error.h"
#include "formats/text/codepage.h"
#include "language/translate.h"
#include "transfers/drivers/field_captions.h"
#include "transfers/drivers/transfers.h"
#include "transfers/engine/source_kind.h"

namespace morvil {

namespace {

// Settles which source column feeds each phonebook field, and records where that decision came
// from. ChooseAssignmentFor collects the column names and, for a CSV source with a header, the
// record read after them, then passes plain values to ChooseAssignment, which applies the order of
// precedence without opening the file. In the result, the origin kNothing means that no rule
// applied: RefuseIfUnassigned turns it into an error, while AssignmentFromNamesLine words the
// chosen fields as one line for the user.
bool TakesAFieldOf(const FieldMap& fields, std::size_t columns) {
  for (int i = 0; i < FieldMap::kUsedEntries; ++i) {
    if (fields.Entry(i) != 0 && fields.Entry(i) <= columns) return true;
  }
  return false;
}

}  // namespace

SourceAssignment ChooseAssignment(const std::vector<AnsiString>& names, bool csv,
                                  const FieldMap* named, const FieldMap& settingsFile,
                                  bool firstRowIsData) {
  SourceAssignment chosen;
  if (named != nullptr) {
    chosen.fields = *named;
    chosen.origin = AssignmentOrigin::kNamedSettings;
    return chosen;
  }
  NameProposal proposal = ProposeFromNames(names);
  // Moves the texts and lists out of `proposal`, so it may run once at most: both places that call
  // it return straight away.
  const auto takeProposal = [&](AssignmentOrigin origin) {
    chosen.fields = proposal.fields;
    chosen.origin = origin;
    chosen.layout = std::move(proposal.layout);
    chosen.phonesByType = std::move(proposal.phonesByType);
    chosen.notes = std::move(proposal.notes);
    return chosen;
  };
  if (csv && proposal.IsLayout()) return takeProposal(AssignmentOrigin::kLayout);
  // One entry that points at an existing column is enough, and the settings are then taken whole.
  // With 5 columns, an entry of 5 counts, while 0 (unassigned) and 7 (past the last column) do
  // not.
  if (TakesAFieldOf(settingsFile, names.size())) {
    chosen.fields = settingsFile;
    chosen.origin = AssignmentOrigin::kSettingsFile;
    return chosen;
  }
  if (proposal.HoldsEnough() && !firstRowIsData) return takeProposal(AssignmentOrigin::kNames);
  // The origin keeps its default, kNothing. The flag goes along so that RefuseIfUnassigned can
  // tell a missing header from columns that are merely unassigned.
  chosen.fields = settingsFile;
  chosen.firstRowIsData = firstRowIsData;
  return chosen;
}

SourceAssignment ChooseAssignmentFor(const std::filesystem::path& source,
                                     const TransferOptions& options, const FieldMap* named,
                                     const FieldMap& settingsFile) {
  std::vector<AnsiString> names = ListDbfFields(source, options);
  // With that entry gone, names[k] is column k + 1, the numbering ChooseAssignment and the
  // proposal count on.
  names.erase(names.begin());  // "< Aucun >"
  const bool csv = IsCsvSource(source);
  bool firstRowIsData = false;
  // With a named settings file ChooseAssignment returns before it looks at the flag, so the rows
  // are not read for it.
  if (csv && options.csvHeader && named == nullptr) {
    CsvReader reader(source, CsvReadOptionsOf(options), *options.fileSystem);
    std::vector<Utf8String> row;
    std::vector<AnsiString> first;
    if (reader.NextRow(row)) {
      for (const Utf8String& cell : row) first.push_back(Utf8ToAnsi(cell.view()));
    }
    // When no row could be read, nullptr says so, and the names are judged on their own.
    firstRowIsData = HeaderLooksLikeData(names, first.empty() ? nullptr : &first);
  }
  return ChooseAssignment(names, csv, named, settingsFile, firstRowIsData);
}

void RefuseIfUnassigned(const SourceAssignment& assignment, const std::filesystem::path& source) {
  if (assignment.origin != AssignmentOrigin::kNothing) return;
  const std::string path = DisplayPath(source);
  if (assignment.firstRowIsData) {
    ThrowRefusal(
        Fill(Tr("Le fichier %1 : la première ligne ne ressemble pas à un en-tête et aucun champ "
                "n'est affecté : rien n'a été écrit. Donner l'affectation (morvil-cli map, "
                "--settings), avec --sans-en-tete si le fichier n'a pas d'en-tête."),
             {path}));
  }
  if (IsCsvSource(source)) {
    ThrowRefusal(Fill(Tr("Aucune colonne CSV n'est affectée aux champs de l'annuaire (morvil.ini) "
                         ": rien n'a été écrit. Voir morvil-cli map --auto %1."),
                      {path}));
  }
  ThrowRefusal(Fill(Tr("Aucun champ dBase n'est affecté aux champs de l'annuaire (morvil.ini) : "
                       "rien n'a été écrit. Voir morvil-cli map --auto %1."),
                    {path}));
}

std::string AssignmentFromNamesLine(const SourceAssignment& assignment) {
  std::string line = Tr("affectation d'après les noms :");
  bool first = true;
  for (int i = 0; i < FieldMap::kUsedEntries; ++i) {
    if (assignment.fields.Entry(i) == 0) continue;
    line += first ? " " : ", ";
    first = false;
    line += ShownFieldCaption(i) + "=" + std::to_string(assignment.fields.Entry(i));
  }
  if (!assignment.layout.empty()) line += " (" + assignment.layout + ")";
  if (!assignment.phonesByType.empty()) line += Tr(" ; téléphones d'après leur type");
  return line;
}

}  // namespace morvil
