// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#pragma once

namespace morvil::fileio {

// The temporary files of the outputs being written, known by name to a
// signal handler: an interrupted program removes them before it dies, so
// that Ctrl-C, a closed terminal or a kill leaves no half-written file
// behind. Registering copies the name into storage prepared beforehand;
// removing touches nothing but unlink(2), and so may run in a handler.

// Returns a slot for `path`, or -1 when every slot is taken (the file is then
// removed by its object only).
int RegisterPendingOutput(const char* path) noexcept;
void ForgetPendingOutput(int slot) noexcept;

// Async-signal-safe: unlinks every registered file. Returns how many there
// were.
int RemovePendingOutputs() noexcept;

}  // namespace morvil::fileio
