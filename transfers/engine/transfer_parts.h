// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#pragma once

#include <cstdint>
#include <memory>

#include "formats/files/output_names.h"
#include "transfers/engine/record_sink.h"
#include "transfers/engine/record_source.h"
#include "transfers/engine/run_transfer.h"

namespace morvil {

// The source transfer `id` reads `inputs.source` with, not yet open.
[[nodiscard]] std::unique_ptr<RecordSource> MakeRecordSource(TransferId id,
                                                             const TransferInputs& inputs,
                                                             const TransferOptions& options);

// The most records the sink of transfer `id` takes: a phonebook counts them
// in 16 bits; the other outputs have no limit of their own.
[[nodiscard]] std::uint64_t MaxRecordsOf(TransferId id);

// The sink transfer `id` writes `names` with; nothing is touched before
// Create.
[[nodiscard]] std::unique_ptr<RecordSink> MakeRecordSink(TransferId id, const OutputNames& names,
                                                         const TransferInputs& inputs,
                                                         const TransferOptions& options);

}  // namespace morvil
