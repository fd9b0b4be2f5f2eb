// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#include "transfers/drivers/report_text.h"

namespace morvil {

namespace {

// "1 fiche", "3 fiches": French puts 0 and 1 in the singular.
std::string Count(std::int32_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n > 1 ? many : one);
}

// The blanks inside the quotes never break: no line starts with "»".
std::string Quoted(const std::string& text) { return "«\u00A0" + text + "\u00A0»"; }

}  // namespace

std::vector<std::string> ReportLines(const TransferReport& report) {
  std::vector<std::string> lines;
  for (const TransferReport::Cut& cut : report.cuts) {
    lines.push_back(cut.field + " : " + Count(cut.count, "valeur coupée", "valeurs coupées") +
                    " à " + Count(cut.width, "caractère", "caractères"));
  }
  if (report.recordsSpelledOut > 0) {
    lines.push_back(Count(report.recordsSpelledOut, "fiche", "fiches") +
                    " avec des caractères absents de la page de code, écrits en toutes lettres");
  }
  if (report.recordsWithoutName > 0) {
    lines.push_back(Count(report.recordsWithoutName, "fiche sans nom ni société",
                          "fiches sans nom ni société"));
  }
  if (report.deletedTransferred > 0) {
    lines.push_back(Count(report.deletedTransferred, "fiche marquée supprimée transférée",
                          "fiches marquées supprimées transférées"));
  }
  if (report.deletedLeftOut > 0) {
    lines.push_back(Count(report.deletedLeftOut, "fiche marquée supprimée laissée de côté",
                          "fiches marquées supprimées laissées de côté"));
  }
  if (report.blankRowsPassedOver > 0) {
    lines.push_back(Count(report.blankRowsPassedOver, "ligne de cellules vides passée",
                          "lignes de cellules vides passées"));
  }
  return lines;
}

std::vector<std::string> ChangeLines(const TransferReport& report) {
  using Kind = TransferReport::Change::Kind;
  std::vector<std::string> lines;
  lines.reserve(report.changes.size() + 1);
  for (const TransferReport::Change& change : report.changes) {
    std::string line = "fiche " + std::to_string(change.record) + " : ";
    switch (change.kind) {
      case Kind::kCut:
      case Kind::kSpelledOut:
        line += change.field + " : " + Quoted(change.before) + " → " + Quoted(change.after);
        break;
      case Kind::kWithoutName:
        line += "sans nom ni société";
        break;
      case Kind::kDeletedTransferred:
        line += "marquée supprimée, transférée";
        break;
      case Kind::kDeletedLeftOut:
        line += "marquée supprimée, laissée de côté";
        break;
    }
    lines.push_back(std::move(line));
  }
  if (report.changesLeftOut > 0) {
    lines.push_back("... et " +
                    Count(report.changesLeftOut, "autre changement", "autres changements"));
  }
  return lines;
}

}  // namespace morvil
