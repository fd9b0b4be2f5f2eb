// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#pragma once

#include "formats/files/transfer_user.h"
#include "transfers/drivers/field_map.h"
#include "transfers/drivers/transfer_options.h"

namespace morvil {

class TProfile;

// What every transfer that takes its values through the field assignment
// does once its source is open and before the replacement question: refuses
// an assignment that takes nothing from a source of `sourceFieldCount`
// fields, notes the items that name a field beyond them, and keeps the
// assignment in `saveTo` (when given, and not on a dry run) for next time.
void TakeAssignment(const FieldMap& fieldMap, int sourceFieldCount, TransferUser& user,
                    const TransferOptions& options, const TProfile* saveTo);

// A launched transfer keeps its assignment for the next time. When it
// cannot, the user is told so, and the transfer goes on: its output does not
// depend on the settings file.
void SaveAssignment(const FieldMap& fieldMap, const TProfile& ini, TransferUser& user);

}  // namespace morvil
