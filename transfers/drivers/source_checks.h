// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#pragma once

#include <filesystem>

#include "formats/dbase/dbf.h"

namespace morvil {

// A header can count more records than a file cut short still holds. Reading
// stops at the first assigned field that is not there, but records of no
// assigned field read nothing: the whole count is held against the file's
// size, so that no phantom record is made of missing bytes.
void RefuseMissingRecords(const DbfFile& dbf, const std::filesystem::path& source);

}  // namespace morvil
