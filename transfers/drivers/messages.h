// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "formats/files/runtime_error.h"
#include "language/translate.h"

namespace morvil {

// The transfers' own texts (UTF-8), shown as the user knows them: in French,
// the catalog's keys; the places that show them pass them through Tr().
inline constexpr char kNoSourceMessage[] =
    N_("Saisissez un nom de fichier en appuyant sur le bouton Source.");
inline constexpr char kUnrecognisedPhonebookMessage[] =
    N_("L'annuaire n'est pas dans un format reconnu.");
inline constexpr char kRecordWarningCaption[] = N_("Erreur");
inline constexpr char kRecordWithoutNameMessage[] = N_("Fiche sans nom ni société");
inline constexpr char kNoAssignmentMessage[] = N_(
    "Aucun champ dBase n'est affecté aux champs de l'annuaire (morvil.ini) : rien n'a été écrit. "
    "Voir morvil-cli map.");
// The same refusal for a table, whose fields are its columns.
inline constexpr char kNoColumnAssignedMessage[] =
    N_("Aucune colonne CSV n'est affectée aux champs de l'annuaire (morvil.ini) : rien n'a été "
       "écrit. Voir morvil-cli map.");

// Closing messages. Paths are shown whole and clean (DisplayPath): absolute,
// "." and ".." folded, never cut.
[[nodiscard]] std::string DbfToPhonebookClosingMessage(std::int32_t records,
                                                       const std::filesystem::path& source);
[[nodiscard]] std::string PhonebookToDbfClosingMessage(std::int32_t records,
                                                       const std::filesystem::path& source);
[[nodiscard]] std::string PhonebookToWinPhoneClosingMessage(std::int32_t records,
                                                            const std::filesystem::path& source,
                                                            const std::filesystem::path& output);

// The closing message of the transfers to and from address books (vCard,
// CSV): the count, where the records came from and where they went.
[[nodiscard]] std::string AddressBookClosingMessage(std::int32_t records,
                                                    const std::filesystem::path& source,
                                                    const std::filesystem::path& output);
// The note on a record some of whose characters the phonebook's page lacks:
// `spellings` says each and how it was written ("œ → oe, € → EUR").
[[nodiscard]] std::string SpelledOutMessage(const std::string& spellings);

// The assignment of a launched transfer could not be saved, for the reason
// `why` (which names the settings file); the transfer goes on.
[[nodiscard]] std::string AssignmentNotKeptMessage(const RuntimeError& why);

// Refusals that protect the user's files (the record limit's is
// TooManyRecordsMessage, beside the phonebook).
[[nodiscard]] std::string OutputIsSourceMessage(const std::filesystem::path& output);
[[nodiscard]] std::string OutputWrittenBeforeMessage(const std::filesystem::path& output);
// More cards or rows than a phonebook holds; `kind` names the source
// ("vCard", "CSV").
[[nodiscard]] std::string TooManyCardsMessage(const char* kind, std::uint64_t records);
// An output that is one of the files the source is read with (its memo
// file, its .cpg, a phonebook's side file), in any letter case.
[[nodiscard]] std::string OutputPartOfSourceMessage(const std::filesystem::path& output,
                                                    const std::filesystem::path& source);
// An output that is a file the run itself reads (the settings file).
[[nodiscard]] std::string OutputIsRunFileMessage(const std::filesystem::path& output);
// A source or output that is a device, a FIFO or a socket, after its name.
inline constexpr char kNotRegularFileText[] = N_("n'est pas un fichier ordinaire");
// A symbolic link as output that leads to no file (dangling, or a loop).
[[nodiscard]] std::string BrokenLinkOutputMessage(const std::filesystem::path& output);
// A phonebook output named like a side file (.CRT, .ADR, .I01, .I02, .GRP).
[[nodiscard]] std::string SideFileNamedOutputMessage(const std::filesystem::path& output);
// An output whose name or side files are those of another phonebook there.
[[nodiscard]] std::string OtherPhonebookSideFilesMessage(const std::filesystem::path& output,
                                                         const std::filesystem::path& other);
[[nodiscard]] std::string SourceIsSideFileMessage(const std::filesystem::path& source,
                                                  const std::filesystem::path& phonebook);

}  // namespace morvil
