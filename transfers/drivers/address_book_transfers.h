// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#pragma once

#include <filesystem>

#include "formats/files/transfer_user.h"
#include "transfers/drivers/address_book_output.h"
#include "transfers/drivers/field_map.h"
#include "transfers/drivers/phones_by_type.h"
#include "transfers/drivers/transfer_options.h"
#include "transfers/drivers/transfer_result.h"
#include "transfers/engine/source_kind.h"

namespace morvil {

class TProfile;

// The transfers to and from today's address books, run whole as the three
// others are: source check, hourglass, source read and checked before the
// replacement question, progress, every record, closing message. Outputs
// are written whole or not at all.

// Phonebook (version 3 or 5) to BASE.vcf or BASE.csv. As for the dBase
// output, the closing message follows a declined replacement and an
// unrecognised phonebook too, with 0.
[[nodiscard]] TransferResult RunPhonebookToAddressBook(const std::filesystem::path& source,
                                                       AddressBookFormat format, TransferUser& user,
                                                       const TransferOptions& options);

// dBase file to BASE.vcf or BASE.csv through the field assignment, the
// records as the dBase-to-phonebook transfer reads them, without the
// phonebook's cuts. The assignment is taken as dbf2dan takes it (refused
// when it takes nothing, kept in `saveAssignmentTo`). A declined
// replacement shows nothing.
[[nodiscard]] TransferResult RunDbfToAddressBook(const std::filesystem::path& source,
                                                 const FieldMap& fieldMap, AddressBookFormat format,
                                                 TransferUser& user, const TransferOptions& options,
                                                 const TProfile* saveAssignmentTo = nullptr);

// vCard file to the version 5 phonebook set BASE.DAN, through the
// phonebook's own rules. The whole file is read and checked first: a file
// that is no vCard, or holds more cards than a phonebook can, is refused
// before the question.
[[nodiscard]] TransferResult RunVcardToPhonebook(const std::filesystem::path& source,
                                                 TransferUser& user,
                                                 const TransferOptions& options);

// CSV file to BASE.DAN, as if it were a dBase file whose fields are its
// columns (field i is column i), through the field assignment. With
// `phonesByType` (a recognised export that writes each telephone's type
// beside it), the telephone fields are placed row by row by those types
// instead.
[[nodiscard]] TransferResult RunCsvToPhonebook(
    const std::filesystem::path& source, const FieldMap& fieldMap, TransferUser& user,
    const TransferOptions& options, const TProfile* saveAssignmentTo = nullptr,
    const std::vector<PhoneColumns>* phonesByType = nullptr);

}  // namespace morvil
