// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#include "transfers/drivers/messages.h"

#include "formats/files/output_names.h"
#include "formats/phonebook/phonebook_layout.h"
#include "language/translate.h"

namespace morvil {

namespace {

// Builds the sentences that end a transfer or stop it: counts of records, notes, and refusals.
// Each function looks its French text up with Tr or TrN and hands it to Fill with the values in
// the order of %1, %2 and %3. Paths pass through Shown first, so they look the same in all of
// these texts. The functions only return text: showing or throwing it is left to the caller, as
// output_guard.cpp does with ThrowRefusal.
std::string Shown(const std::filesystem::path& path) { return DisplayPath(path); }

}  // namespace

// Every closing message and refusal keeps its path whole: a path cut to fit
// a 255-character text would name another file. The French texts count no
// singular ("1 fiches"): English says one record.
std::string DbfToPhonebookClosingMessage(std::int32_t records,
                                         const std::filesystem::path& source) {
  // The French text is the key the translation is found by, so a word changed here must change in
  // the catalog too. The count is given twice: as a number to pick the form, as text to fill %1.
  return Fill(TrN("%1 fiches tranférées dans l'annuaire %2.",
                  "%1 fiches tranférées dans l'annuaire %2.", records),
              {std::to_string(records), Shown(source)});
}

std::string PhonebookToDbfClosingMessage(std::int32_t records,
                                         const std::filesystem::path& source) {
  // Both directions share one sentence, so rewording it for one rewords it for the other.
  return DbfToPhonebookClosingMessage(records, source);
}

std::string PhonebookToWinPhoneClosingMessage(std::int32_t records,
                                              const std::filesystem::path& source,
                                              const std::filesystem::path& output) {
  // The values follow the sentence, source before output; swapped, they would still fill it but
  // tell the transfer backwards.
  return Fill(TrN("%1 fiches tranférées de l'annuaire %2 vers l'annuaire %3.",
                  "%1 fiches tranférées de l'annuaire %2 vers l'annuaire %3.", records),
              {std::to_string(records), Shown(source), Shown(output)});
}

std::string AddressBookClosingMessage(std::int32_t records, const std::filesystem::path& source,
                                      const std::filesystem::path& output) {
  return Fill(
      TrN("%1 fiches transférées de %2 vers %3.", "%1 fiches transférées de %2 vers %3.", records),
      {std::to_string(records), Shown(source), Shown(output)});
}

std::string TooManyCardsMessage(const char* kind, std::uint64_t records) {
  // The count comes as 64 bits because it is the source's, which may pass what a phonebook can
  // number. The limit shown is the constant itself, so the text follows if it changes.
  return Fill(Tr("Le fichier %1 contient %2 fiches : un annuaire WinFax en contient au plus %3. "
                 "Rien n'a été écrit."),
              {kind, std::to_string(records), std::to_string(kPhonebookMaxRecords)});
}

std::string AssignmentNotKeptMessage(const RuntimeError& why) {
  // The separator is written only when the error names a file: "morvil.ini" and "accès refusé"
  // give "morvil.ini : accès refusé", while an empty file name gives "accès refusé" alone.
  const std::string reason = why.file().empty() ? why.text() : why.file() + " : " + why.text();
  return Fill(Tr("L'affectation des champs n'a pas pu être conservée (%1). Le transfert se "
                 "poursuit avec l'affectation affichée."),
              {reason});
}

std::string SpelledOutMessage(const std::string& spellings) {
  return Fill(Tr("caractères absents de la page de code de l'annuaire, transcrits : %1"),
              {spellings});
}

std::string OutputIsSourceMessage(const std::filesystem::path& output) {
  // The text promises that nothing was written, so it holds only when thrown before the first
  // write; the same goes for the refusals below that end this way.
  return Fill(Tr("Le fichier de sortie %1 serait le fichier source lui-même. Rien n'a été écrit."),
              {Shown(output)});
}

std::string OutputWrittenBeforeMessage(const std::filesystem::path& output) {
  return Fill(Tr("Le fichier de sortie %1 vient d'être écrit pour un fichier source précédent : "
                 "il n'est pas remplacé. Rien n'a été écrit."),
              {Shown(output)});
}

std::string OutputPartOfSourceMessage(const std::filesystem::path& output,
                                      const std::filesystem::path& source) {
  // Output first, then source, in the order of the parameters.
  return Fill(Tr("Le fichier de sortie %1 fait partie du fichier source %2. Rien n'a été écrit."),
              {Shown(output), Shown(source)});
}

std::string OutputIsRunFileMessage(const std::filesystem::path& output) {
  return Fill(
      Tr("Le fichier de sortie %1 est le fichier de paramètres utilisé. Rien n'a été écrit."),
      {Shown(output)});
}

std::string BrokenLinkOutputMessage(const std::filesystem::path& output) {
  return Fill(Tr("Le fichier de sortie %1 est un lien symbolique qui ne mène à aucun fichier. "
                 "Rien n'a été écrit."),
              {Shown(output)});
}

std::string SideFileNamedOutputMessage(const std::filesystem::path& output) {
  // The extensions are spelled out in the text and its translations, not taken from OutputNames: a
  // change to the set of side files must be made here by hand.
  return Fill(Tr("Le fichier de sortie %1 porte l'extension d'un fichier annexe d'annuaire (.CRT, "
                 ".ADR, .I01, .I02, .GRP) : il serait effacé avec eux. Rien n'a été écrit."),
              {Shown(output)});
}

std::string OtherPhonebookSideFilesMessage(const std::filesystem::path& output,
                                           const std::filesystem::path& other) {
  return Fill(Tr("Le fichier de sortie %1 effacerait ou remplacerait les fichiers annexes de "
                 "l'annuaire %2. Rien n'a été écrit."),
              {Shown(output), Shown(other)});
}

std::string SourceIsSideFileMessage(const std::filesystem::path& source,
                                    const std::filesystem::path& phonebook) {
  // Here the source is %1, unlike in the other refusals. RefusePhonebookSetOverSource passes the
  // set's main file as %2, so the user reads which phonebook is concerned.
  return Fill(Tr("Le fichier source %1 serait effacé avec les fichiers annexes de %2. Rien n'a "
                 "été écrit."),
              {Shown(source), Shown(phonebook)});
}

}  // namespace morvil
