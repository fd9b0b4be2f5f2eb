// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#pragma once

#include <cstdint>
#include <filesystem>
#include <limits>
#include <utility>

#include "formats/files/output_names.h"
#include "formats/files/runtime_error.h"

#include "transfers/drivers/transfer_result.h"
#include "transfers/engine/transfer_record.h"

namespace morvil {

// Where a transfer's records come from. Open settles everything that can
// refuse the source, so that the user is never asked about replacing an
// output only to be told then that the source will not do.
class RecordSource {
 public:
  static constexpr std::uint64_t kNoLimit = std::numeric_limits<std::uint64_t>::max();

  RecordSource() = default;
  virtual ~RecordSource() = default;
  RecordSource(const RecordSource&) = delete;
  RecordSource& operator=(const RecordSource&) = delete;

  // Opens and checks the source, refusing (RuntimeError) more than
  // `maxRecords` records, one the file does not hold, an assignment that
  // takes nothing; the notes about what it could not use go to the user.
  virtual void Open(std::uint64_t maxRecords, TransferUser& user) = 0;
  // False for a file no reader of this kind knows (a phonebook of neither
  // version): the run tells so and writes nothing.
  [[nodiscard]] virtual bool Recognised() const { return true; }
  [[nodiscard]] virtual RecordLayout Layout() const { return RecordLayout::kFields5; }
  // The records Next yields, left-out ones included: the progress's total.
  [[nodiscard]] virtual std::int32_t Count() const = 0;
  // The file read, as errors name it.
  [[nodiscard]] virtual const std::filesystem::path& Path() const = 0;
  // Reads the next record into `record`; false when the source holds no more
  // than it counted (a file that changed under the run).
  [[nodiscard]] virtual bool Next(TransferRecord& record, RecordContext& context) = 0;
  // Adds what the source passed over to the run's report.
  virtual void Account(TransferReport& report) const { (void)report; }
  virtual void Close() {}
};

// Runs `read` (a step of reading the source at `path`), naming the source in
// the error it throws unless it named a file already: with several sources
// on one command line, or one, the user learns which file would not do.
template <typename Read>
decltype(auto) ReadingSource(const std::filesystem::path& path, Read&& read) {
  try {
    return std::forward<Read>(read)();
  } catch (RuntimeError& error) {
    error.AboutFile(DisplayPath(path));
    throw;
  }
}

}  // namespace morvil
