// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#pragma once

// The progress meter the transfer dialogs show.
#include "components/feedback/meter_base.h"
#include "components/feedback/meter_geometry.h"
#include "components/feedback/neato_meter.h"
