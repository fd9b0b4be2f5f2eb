// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#include "transfers/engine/record_loop.h"

#include "formats/files/runtime_error.h"

namespace morvil {

std::int32_t CopyRecords(RecordSource& source, RecordSink& sink, RecordContext& context) {
  // One record for the whole run: its buffers are reused from record to
  // record.
  TransferRecord record;
  const std::int32_t count = source.Count();
  context.user.ShowProgress(count);
  std::int32_t copied = 0;
  for (std::int32_t i = 1; i <= count; ++i) {
    AdvanceRecord(context.user, i);
    ReadingSource(source.Path(), [&] {
      if (!source.Next(record, context)) throw RuntimeError(kReadBeyondEnd);
    });
    if (record.leftOut) continue;
    sink.Prepare(record, context);
    sink.Write();
    ++copied;
  }
  return copied;
}

}  // namespace morvil
