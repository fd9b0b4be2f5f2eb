#include "transfers/drivers/messages.h"

#include "formats/dbf_layout.h"

namespace morvil {

std::string DbfToPhonebookClosingMessage(std::int32_t records,
                                         const std::filesystem::path& source) {
  // Kept whole: a path cut to fit a 255-character text would name another file.
  return std::to_string(records) + " fiches tranférées dans l'annuaire " + source.string() + ".";
}

std::string PhonebookToDbfClosingMessage(std::int32_t records,
                                         const std::filesystem::path& source) {
  return std::to_string(records) + " fiches tranférées dans l'annuaire " + source.string() + ".";
}

std::string PhonebookToWinPhoneClosingMessage(std::int32_t records,
                                              const std::filesystem::path& source,
                                              const std::filesystem::path& baseName) {
  return std::to_string(records) + " fiches tranférées de l'annuaire " + source.string() +
         " vers l'annuaire " + baseName.string() + std::string(kDbfExtension) + ".";
}

std::string OutputIsSourceMessage(const std::filesystem::path& output) {
  return "Le fichier de sortie " + output.string() +
         " serait le fichier source lui-même. Rien n'a été écrit.";
}

std::string SourceIsSideFileMessage(const std::filesystem::path& source,
                                    const std::filesystem::path& phonebook) {
  return "Le fichier source " + source.string() + " serait effacé avec les fichiers annexes de " +
         phonebook.string() + ". Rien n'a été écrit.";
}

}  // namespace morvil
