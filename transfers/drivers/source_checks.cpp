// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#include "transfers/drivers/source_checks.h"

#include <cstdint>
#include <system_error>

#include "formats/files/output_names.h"
#include "formats/files/runtime_error.h"

namespace morvil {

void RefuseMissingRecords(const DbfFile& dbf, const std::filesystem::path& source) {
  std::error_code ec;
  const std::uintmax_t size = std::filesystem::file_size(source, ec);
  if (ec) ThrowFromErrno(ec.value(), DisplayPath(source));
  // The header's count is unsigned: taken as signed, a count past 2^31 would
  // be negative and pass for a file that holds all its records.
  const auto count = static_cast<std::uint32_t>(dbf.RecordCount());
  const std::int64_t end =
      dbf.HeaderLength() + std::int64_t{count} * std::int64_t{dbf.RecordLength()};
  if (end > static_cast<std::int64_t>(size)) {
    throw RuntimeError(kReadBeyondEnd).AboutFile(DisplayPath(source));
  }
}

}  // namespace morvil
