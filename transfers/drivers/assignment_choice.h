// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "formats/text/ansi_text.h"
#include "transfers/drivers/assignment_from_names.h"
#include "transfers/drivers/field_map.h"
#include "transfers/drivers/phones_by_type.h"
#include "transfers/drivers/transfer_options.h"

namespace morvil {

// Where the assignment a source goes through came from.
enum class AssignmentOrigin {
  // The settings file the user named: it always wins.
  kNamedSettings,
  // A CSV header recognised as a known export (a morvil.ini left in the
  // directory for another file must not win over a Google export).
  kLayout,
  // morvil.ini, which assigns a field of this source.
  kSettingsFile,
  // The names of the source's columns.
  kNames,
  // Nothing assigns a field of this source: the transfer is refused.
  kNothing,
};

struct SourceAssignment {
  FieldMap fields;
  AssignmentOrigin origin = AssignmentOrigin::kNothing;
  // The known export the names are, when they are one (UTF-8).
  std::string layout;
  // Telephones placed row by row by their type (a recognised Google
  // export, no settings named).
  std::vector<PhoneColumns> phonesByType;
  // The proposal's notes (columns left), worth telling when it is used.
  std::vector<std::string> notes;
  // The first row of a CSV source looks like data, not like a header.
  bool firstRowIsData = false;

  // Whether the names decided it, which the user is told.
  [[nodiscard]] bool FromNames() const {
    return origin == AssignmentOrigin::kLayout || origin == AssignmentOrigin::kNames;
  }
};

// The one rule of every command and of the desktop, for a source whose
// columns are `names` (column k + 1 is names[k]): the named settings file
// (`named`, when given) wins; then a CSV source's recognised layout; then
// `settingsFile` when it assigns a field of this source; then the proposal
// from the names when it holds a name or a company and one other field,
// unless the first row looks like data; else nothing.
[[nodiscard]] SourceAssignment ChooseAssignment(const std::vector<AnsiString>& names, bool csv,
                                                const FieldMap* named, const FieldMap& settingsFile,
                                                bool firstRowIsData);

// The same for the source file itself: its names read (for a CSV file its
// first record too, to tell a header from data), as `options` read them.
[[nodiscard]] SourceAssignment ChooseAssignmentFor(const std::filesystem::path& source,
                                                   const TransferOptions& options,
                                                   const FieldMap* named,
                                                   const FieldMap& settingsFile);

// Throws the refusal, before anything is asked or written, when nothing
// assigns a field of `source`: it names `morvil-cli map --auto SOURCE`, or
// says that the first row is no header.
void RefuseIfUnassigned(const SourceAssignment& assignment, const std::filesystem::path& source);

// "affectation d'après les noms : Prénom=2, Nom=3, ... (Google Contacts)",
// the fields taken in item order; with " ; téléphones d'après leur type"
// when the telephones go by their type.
[[nodiscard]] std::string AssignmentFromNamesLine(const SourceAssignment& assignment);

}  // namespace morvil
