// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#pragma once

#include "platform/message_dialogs.h"

namespace morvil {

// The About box: the program's name and version (the application's version,
// set by main), what it does, and its licence.
[[nodiscard]] MessageRequest AboutRequest();

}  // namespace morvil
