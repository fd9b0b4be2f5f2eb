// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#include "transfers/drivers/report_text.h"

#include "language/translate.h"

namespace morvil {

namespace {

// "1 fiche", "3 fiches": the count's form as the interface's language puts it
// (French puts 0 and 1 in the singular).
std::string Count(std::int32_t n, const char* form) { return Fill(form, {std::to_string(n)}); }

}  // namespace

// Builds the summary from the counts alone, so it is complete whatever the change limit was. The
// cuts come first, in the order the report holds them, then one line for each counter above zero.
// changesLeftOut is not mentioned here, since it only says how much detail ChangeLines lacks.
std::vector<std::string> ReportLines(const TransferReport& report) {
  std::vector<std::string> lines;
  // Two plural forms are chosen separately, one by the number of values and one by the width: a
  // single cut at 31 gives "1 valeur coupée à 31 caractères".
  for (const TransferReport::Cut& cut : report.cuts) {
    // The field's caption, in the interface's language when it is one of
    // the assignment's.
    lines.push_back(Fill(
        Tr("%1 : %2 à %3"),
        {Tr(cut.field), Count(cut.count, TrN("%1 valeur coupée", "%1 valeurs coupées", cut.count)),
         Count(cut.width, TrN("%1 caractère", "%1 caractères", cut.width))}));
  }
  // The count serves twice: TrN picks the form by it, then Count writes it in place of %1. Testing
  // for zero first keeps out lines about things that did not happen.
  if (report.recordsSpelledOut > 0) {
    lines.push_back(Count(
        report.recordsSpelledOut,
        TrN("%1 fiche avec des caractères absents de la page de code, écrits en toutes lettres",
            "%1 fiches avec des caractères absents de la page de code, écrits en toutes lettres",
            report.recordsSpelledOut)));
  }
  if (report.recordsWithoutName > 0) {
    lines.push_back(Count(report.recordsWithoutName,
                          TrN("%1 fiche sans nom ni société", "%1 fiches sans nom ni société",
                              report.recordsWithoutName)));
  }
  if (report.deletedTransferred > 0) {
    lines.push_back(
        Count(report.deletedTransferred,
              TrN("%1 fiche marquée supprimée transférée",
                  "%1 fiches marquées supprimées transférées", report.deletedTransferred)));
  }
  if (report.deletedLeftOut > 0) {
    lines.push_back(
        Count(report.deletedLeftOut,
              TrN("%1 fiche marquée supprimée laissée de côté",
                  "%1 fiches marquées supprimées laissées de côté", report.deletedLeftOut)));
  }
  if (report.blankRowsPassedOver > 0) {
    lines.push_back(Count(report.blankRowsPassedOver,
                          TrN("%1 ligne de cellules vides passée",
                              "%1 lignes de cellules vides passées", report.blankRowsPassedOver)));
  }
  return lines;
}

// Changes come out in the order they were recorded, so one record can take several lines. Rows of
// blank cells have no Kind and appear only in ReportLines.
std::vector<std::string> ChangeLines(const TransferReport& report) {
  using Kind = TransferReport::Change::Kind;
  std::vector<std::string> lines;
  // One more than the changes, for the closing line that counts those left out.
  lines.reserve(report.changes.size() + 1);
  for (const TransferReport::Change& change : report.changes) {
    std::string what;
    // There is no default case: a Kind added to the enum needs its own case here, or its line
    // would end after the record number.
    switch (change.kind) {
      case Kind::kCut:
      case Kind::kSpelledOut:
        // The blanks inside the quotes never break: no line starts with "»".
        what = Fill(Tr("%1 : « %2 » → « %3 »"), {Tr(change.field), change.before, change.after});
        break;
      case Kind::kWithoutName:
        what = Tr("sans nom ni société");
        break;
      case Kind::kDeletedTransferred:
        what = Tr("marquée supprimée, transférée");
        break;
      case Kind::kDeletedLeftOut:
        what = Tr("marquée supprimée, laissée de côté");
        break;
    }
    lines.push_back(Fill(Tr("fiche %1 : %2"), {std::to_string(change.record), what}));
  }
  // With a limit of 2 and five changes, two lines are followed by "... et 3 autres changements".
  // With a limit of 0 this is the only line.
  if (report.changesLeftOut > 0) {
    lines.push_back(Count(
        report.changesLeftOut,
        TrN("... et %1 autre changement", "... et %1 autres changements", report.changesLeftOut)));
  }
  return lines;
}

}  // namespace morvil
