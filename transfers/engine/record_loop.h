// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#pragma once

#include <cstdint>

#include "transfers/engine/record_sink.h"
#include "transfers/engine/record_source.h"

namespace morvil {

// Every record of an open source into a sink that has begun (and been
// created, when it writes): the progress advanced before each record, so
// that a stop asked for leaves by the error that takes the temporary output
// away; records left out are read and counted but neither prepared nor
// written. Returns how many records the sink got. A source that holds fewer
// records than it counted is "Lecture au delà de la fin de fichier".
std::int32_t CopyRecords(RecordSource& source, RecordSink& sink, RecordContext& context);

}  // namespace morvil
