// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "formats/dbase/dbf_page.h"
#include "formats/files/transfer_user.h"
#include "formats/text/ansi_text.h"
#include "formats/text/codepage.h"
#include "transfers/drivers/address_book_transfers.h"
#include "transfers/drivers/field_map.h"
#include "transfers/drivers/transfer_options.h"
#include "transfers/drivers/transfer_result.h"
#include "transfers/engine/run_transfer.h"

namespace morvil {

class TProfile;

// The three transfers, each run whole: source check, hourglass, files opened
// and created, progress, every record, closing message, all through `user`.
// An empty `source` shows "Saisissez un nom de fichier en appuyant sur le
// bouton Source." and returns kNoSource. Errors and refusals (an output that
// would be its own source, too many records) are thrown as RuntimeError
// before anything is written, or while writing, in which case the previous
// output is left exactly as it was.

// dBase file to phonebook set (source's base name + ".DAN", side files
// deleted). The dBase file is opened and checked before the replacement
// question; an assignment that takes none of its fields is refused then
// (FieldMap::RefuseIfNothingAssigned), and each item naming a field beyond
// its last one is noted to the user. When `saveAssignmentTo` is given,
// `fieldMap` is saved into it once the source passed those checks, before the
// question, as a launched transfer keeps its assignment; a failed save is
// shown as a warning and the transfer goes on. A declined replacement shows
// nothing.
[[nodiscard]] TransferResult RunDbfToPhonebook(const std::filesystem::path& source,
                                               const FieldMap& fieldMap, TransferUser& user,
                                               const TransferOptions& options,
                                               const TProfile* saveAssignmentTo = nullptr);
[[nodiscard]] inline TransferResult RunDbfToPhonebook(const std::filesystem::path& source,
                                                      const FieldMap& fieldMap, TransferUser& user,
                                                      OemCodePage page = OemCodePage::kCp850,
                                                      const TProfile* saveAssignmentTo = nullptr) {
  return RunDbfToPhonebook(source, fieldMap, user, TransferOptions::ForPage(page),
                           saveAssignmentTo);
}

// Phonebook (version 3 or 5) to a dBase file of the fixed field set of its
// version (base name + ".DBF"), through the engine.
[[nodiscard]] inline TransferResult RunPhonebookToDbf(const std::filesystem::path& source,
                                                      TransferUser& user,
                                                      const TransferOptions& options) {
  return RunTransfer(TransferId::kDanToDbf, {.source = source}, user, options);
}
[[nodiscard]] inline TransferResult RunPhonebookToDbf(const std::filesystem::path& source,
                                                      TransferUser& user,
                                                      OemCodePage page = OemCodePage::kCp850) {
  return RunPhonebookToDbf(source, user, TransferOptions::ForPage(page));
}

// Phonebook (version 3 or 5) to the 33-field WinPhone dBase file (base name +
// ".DBF"). `secondLine`: always join the second address line, empty or not.
[[nodiscard]] inline TransferResult RunPhonebookToWinPhone(const std::filesystem::path& source,
                                                           bool secondLine, TransferUser& user,
                                                           const TransferOptions& options) {
  return RunTransfer(TransferId::kDanToPkg, {.source = source, .secondLine = secondLine}, user,
                     options);
}
[[nodiscard]] inline TransferResult RunPhonebookToWinPhone(const std::filesystem::path& source,
                                                           bool secondLine, TransferUser& user,
                                                           OemCodePage page = OemCodePage::kCp850) {
  return RunPhonebookToWinPhone(source, secondLine, user, TransferOptions::ForPage(page));
}

// The names of a dBase file's fields as the assignment list shows them:
// "< Aucun >" first (item 0 = no field), then each field's name in field
// order, so that item i names dBase field i. Windows-1252 bytes.
// `warnings` receives what the file said that could not be used (a .cpg
// naming an unknown page), when given; `page`, how its page was decided (a
// CSV file leaves it as it was).
[[nodiscard]] std::vector<AnsiString> ListDbfFields(const std::filesystem::path& source,
                                                    const TransferOptions& options,
                                                    std::vector<std::string>* warnings = nullptr,
                                                    PageDecision* page = nullptr);
[[nodiscard]] inline std::vector<AnsiString> ListDbfFields(const std::filesystem::path& source,
                                                           OemCodePage page = OemCodePage::kCp850) {
  return ListDbfFields(source, TransferOptions::ForPage(page));
}

}  // namespace morvil
