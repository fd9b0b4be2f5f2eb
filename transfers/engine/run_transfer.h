// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#pragma once

#include <filesystem>
#include <vector>

#include "transfers/drivers/field_map.h"
#include "transfers/drivers/phones_by_type.h"
#include "transfers/drivers/transfer_options.h"
#include "transfers/drivers/transfer_result.h"
#include "transfers/engine/transfer_table.h"
#include "transfers/engine/transfer_user.h"

namespace morvil {

class TProfile;

// What one run of a transfer reads besides its options.
struct TransferInputs {
  std::filesystem::path source;
  // The field assignment, for the transfers that take one; none: the
  // assignment that takes nothing.
  const FieldMap* assignment = nullptr;
  // A CSV export that writes each telephone's type beside it: the telephone
  // fields placed row by row by those types.
  const std::vector<PhoneColumns>* phonesByType = nullptr;
  // WinPhone's address: the second line joined even when empty.
  bool secondLine = false;
  // A launched transfer keeps its assignment here for next time, once the
  // source is known to be taken (never on a dry run).
  const TProfile* keepAssignmentIn = nullptr;
};

// Runs transfer `id` whole, through `user`: the empty-source message, the
// hourglass, the output plan, the source's checks, the one replacement
// question, progress, every record, the report, the commit and the closing
// message. Refusals come before the question, the output plan's first.
// Errors are thrown (RuntimeError), the previous output left as it was.
// A phonebook source tells its count (0) after a declined replacement or an
// unrecognised phonebook too; the other sources say nothing more then.
[[nodiscard]] TransferResult RunTransfer(TransferId id, const TransferInputs& inputs,
                                         TransferUser& user, const TransferOptions& options);

}  // namespace morvil
