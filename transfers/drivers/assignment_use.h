// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#pragma once

#include "transfers/drivers/field_map.h"
#include "transfers/engine/transfer_user.h"

namespace morvil {

class TProfile;

// A launched transfer keeps its assignment for the next time. When it
// cannot, the user is told so, and the transfer goes on: its output does not
// depend on the settings file.
void SaveAssignment(const FieldMap& fieldMap, const TProfile& ini, TransferUser& user);

}  // namespace morvil
