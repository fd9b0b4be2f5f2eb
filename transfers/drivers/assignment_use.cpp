// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#include "transfers/drivers/assignment_use.h"

#include <optional>
#include <string>

#include "components/profile/profile.h"
#include "components/profile/profile_lock.h"
#include "formats/files/runtime_error.h"
#include "transfers/drivers/messages.h"

namespace morvil {

// Writes the assignment to the profile while holding a lock on its file; the inner block releases
// the lock before a failure, which Save returns, is shown to the user as a warning.
void SaveAssignment(const FieldMap& fieldMap, const TProfile& ini, TransferUser& user) {
  std::optional<RuntimeError> failed;
  {
    const ini::ProfileLock lock(ini.FileName());
    failed = fieldMap.Save(ini);
  }
  if (failed) user.ShowMessage(MessageType::kWarning, AssignmentNotKeptMessage(*failed));
}

}  // namespace morvil
