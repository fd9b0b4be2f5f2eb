// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "formats/dbase/dbf_page.h"
#include "formats/text/ansi_text.h"
#include "formats/text/codepage.h"
#include "transfers/drivers/field_map.h"
#include "transfers/drivers/phones_by_type.h"
#include "transfers/drivers/transfer_options.h"
#include "transfers/drivers/transfer_result.h"
#include "transfers/engine/address_book_sink.h"
#include "transfers/engine/run_transfer.h"
#include "transfers/engine/source_kind.h"
#include "transfers/engine/transfer_user.h"

namespace morvil {

class TProfile;

// Each transfer by its name, for callers that know which one they run (the
// tests, the benchmarks); every one is RunTransfer of its row of the table.

[[nodiscard]] inline TransferResult RunDbfToPhonebook(const std::filesystem::path& source,
                                                      const FieldMap& fieldMap, TransferUser& user,
                                                      const TransferOptions& options,
                                                      const TProfile* saveAssignmentTo = nullptr) {
  return RunTransfer(
      TransferId::kDbfToDan,
      {.source = source, .assignment = &fieldMap, .keepAssignmentIn = saveAssignmentTo}, user,
      options);
}

[[nodiscard]] inline TransferResult RunPhonebookToDbf(const std::filesystem::path& source,
                                                      TransferUser& user,
                                                      const TransferOptions& options) {
  return RunTransfer(TransferId::kDanToDbf, {.source = source}, user, options);
}

// `secondLine`: always join the second address line, empty or not.
[[nodiscard]] inline TransferResult RunPhonebookToWinPhone(const std::filesystem::path& source,
                                                           bool secondLine, TransferUser& user,
                                                           const TransferOptions& options) {
  return RunTransfer(TransferId::kDanToPkg, {.source = source, .secondLine = secondLine}, user,
                     options);
}

[[nodiscard]] inline TransferResult RunPhonebookToAddressBook(const std::filesystem::path& source,
                                                              AddressBookFormat format,
                                                              TransferUser& user,
                                                              const TransferOptions& options) {
  return RunTransfer(
      format == AddressBookFormat::kVcard ? TransferId::kDanToVcf : TransferId::kDanToCsv,
      {.source = source}, user, options);
}

[[nodiscard]] inline TransferResult RunDbfToAddressBook(
    const std::filesystem::path& source, const FieldMap& fieldMap, AddressBookFormat format,
    TransferUser& user, const TransferOptions& options,
    const TProfile* saveAssignmentTo = nullptr) {
  return RunTransfer(
      format == AddressBookFormat::kVcard ? TransferId::kDbfToVcf : TransferId::kDbfToCsv,
      {.source = source, .assignment = &fieldMap, .keepAssignmentIn = saveAssignmentTo}, user,
      options);
}

[[nodiscard]] inline TransferResult RunVcardToPhonebook(const std::filesystem::path& source,
                                                        TransferUser& user,
                                                        const TransferOptions& options) {
  return RunTransfer(TransferId::kVcfToDan, {.source = source}, user, options);
}

[[nodiscard]] inline TransferResult RunCsvToPhonebook(
    const std::filesystem::path& source, const FieldMap& fieldMap, TransferUser& user,
    const TransferOptions& options, const TProfile* saveAssignmentTo = nullptr,
    const std::vector<PhoneColumns>* phonesByType = nullptr) {
  return RunTransfer(TransferId::kCsvToDan,
                     {.source = source,
                      .assignment = &fieldMap,
                      .phonesByType = phonesByType,
                      .keepAssignmentIn = saveAssignmentTo},
                     user, options);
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

}  // namespace morvil
