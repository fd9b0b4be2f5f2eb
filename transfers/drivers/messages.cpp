// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#include "transfers/drivers/messages.h"

#include "formats/files/output_names.h"
#include "formats/phonebook/phonebook_layout.h"

namespace morvil {

std::string DbfToPhonebookClosingMessage(std::int32_t records,
                                         const std::filesystem::path& source) {
  // Kept whole: a path cut to fit a 255-character text would name another file.
  return std::to_string(records) + " fiches tranférées dans l'annuaire " + DisplayPath(source) +
         ".";
}

std::string PhonebookToDbfClosingMessage(std::int32_t records,
                                         const std::filesystem::path& source) {
  return std::to_string(records) + " fiches tranférées dans l'annuaire " + DisplayPath(source) +
         ".";
}

std::string PhonebookToWinPhoneClosingMessage(std::int32_t records,
                                              const std::filesystem::path& source,
                                              const std::filesystem::path& output) {
  return std::to_string(records) + " fiches tranférées de l'annuaire " + DisplayPath(source) +
         " vers l'annuaire " + DisplayPath(output) + ".";
}

std::string AddressBookClosingMessage(std::int32_t records, const std::filesystem::path& source,
                                      const std::filesystem::path& output) {
  return std::to_string(records) + " fiches transférées de " + DisplayPath(source) + " vers " +
         DisplayPath(output) + ".";
}

std::string TooManyCardsMessage(const char* kind, std::uint64_t records) {
  return std::string("Le fichier ") + kind + " contient " + std::to_string(records) +
         " fiches : un annuaire WinFax en contient au plus " +
         std::to_string(kPhonebookMaxRecords) + ". Rien n'a été écrit.";
}

std::string AssignmentNotKeptMessage(const RuntimeError& why) {
  const std::string reason = why.file().empty() ? why.text() : why.file() + " : " + why.text();
  return "L'affectation des champs n'a pas pu être conservée (" + reason +
         "). Le transfert se poursuit avec l'affectation affichée.";
}

std::string SpelledOutMessage(const std::string& spellings) {
  return "caractères absents de la page de code de l'annuaire, transcrits : " + spellings;
}

std::string OutputIsSourceMessage(const std::filesystem::path& output) {
  return "Le fichier de sortie " + DisplayPath(output) +
         " serait le fichier source lui-même. Rien n'a été écrit.";
}

std::string OutputWrittenBeforeMessage(const std::filesystem::path& output) {
  return "Le fichier de sortie " + DisplayPath(output) +
         " vient d'être écrit pour un fichier source précédent : il n'est pas remplacé. Rien "
         "n'a été écrit.";
}

std::string OutputPartOfSourceMessage(const std::filesystem::path& output,
                                      const std::filesystem::path& source) {
  return "Le fichier de sortie " + DisplayPath(output) + " fait partie du fichier source " +
         DisplayPath(source) + ". Rien n'a été écrit.";
}

std::string OutputIsRunFileMessage(const std::filesystem::path& output) {
  return "Le fichier de sortie " + DisplayPath(output) +
         " est le fichier de paramètres utilisé. Rien n'a été écrit.";
}

std::string BrokenLinkOutputMessage(const std::filesystem::path& output) {
  return "Le fichier de sortie " + DisplayPath(output) +
         " est un lien symbolique qui ne mène à aucun fichier. Rien n'a été écrit.";
}

std::string SideFileNamedOutputMessage(const std::filesystem::path& output) {
  return "Le fichier de sortie " + DisplayPath(output) +
         " porte l'extension d'un fichier annexe d'annuaire (.CRT, .ADR, .I01, .I02, .GRP) : "
         "il serait effacé avec eux. Rien n'a été écrit.";
}

std::string OtherPhonebookSideFilesMessage(const std::filesystem::path& output,
                                           const std::filesystem::path& other) {
  return "Le fichier de sortie " + DisplayPath(output) +
         " effacerait ou remplacerait les fichiers annexes de l'annuaire " + DisplayPath(other) +
         ". Rien n'a été écrit.";
}

std::string SourceIsSideFileMessage(const std::filesystem::path& source,
                                    const std::filesystem::path& phonebook) {
  return "Le fichier source " + DisplayPath(source) +
         " serait effacé avec les fichiers annexes de " + DisplayPath(phonebook) +
         ". Rien n'a été écrit.";
}

}  // namespace morvil
