// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#pragma once

namespace morvil {

// Both programs start with these, before they open any file of their own.

// Opens /dev/null onto whichever of standard input, output and error is
// closed: otherwise the next file opened would take its number, and the
// program's messages would be written into an output.
void OpenMissingStandardDescriptors() noexcept;

// SIGINT, SIGTERM, SIGHUP and SIGPIPE end the program at once with status
// 128 + the signal, after removing the temporary file of any output being
// written: the previous files stay exactly as they were. `line` (with its
// line break) is written on standard error first, on a fresh line, except
// for SIGPIPE, whose broken stream may be that very one; with `onlyIfWriting`
// it is written only when an output was being written.
void InstallInterruptionHandlers(const char* line, bool onlyIfWriting) noexcept;

// Replaces the line written on interruption (nullptr: none), returning the
// one it replaces; `line` must outlive its use, until it is replaced again.
// A run of several sources says which outputs it has already written.
const char* SetInterruptionLine(const char* line) noexcept;

// Kept by whoever draws on the terminal without ending the line (a progress
// bar): a message written on interruption then starts on a line of its own.
void SetTerminalLineOpen(bool open) noexcept;

}  // namespace morvil
