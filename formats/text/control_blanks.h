// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#pragma once

#include "formats/text/ansi_text.h"

// A control character in a phonebook field garbles the record for every
// program that shows it: whatever a source holds, each control (or run of
// them) reaches the phonebook as one blank, which the trim then treats as
// any other blank.
namespace morvil {

// Bytes 0x00-0x1F and 0x7F, a run of them as a single blank. Safe on UTF-8
// text too: no byte of a multi-byte character is below 0x80.
void BlankControls(AnsiString& text);

// The same up to the first byte 0 of a dBase value, which ends its text; the
// bytes from that 0 on stay as they are.
void BlankControlsBeforeNul(AnsiString& text);

// For text that came from Unicode or Windows-1252 (CSV, vCard): the controls
// above, and the five bytes Windows-1252 leaves undefined (0x81, 0x8D, 0x8F,
// 0x90, 0x9D), which only C1 controls turn into and which the phonebook's
// page would show as box drawing.
void BlankControlsOfUnicodeText(AnsiString& text);

// Whether `text` holds a byte that BlankControls blanks.
[[nodiscard]] bool HoldsControls(AnsiView text);

// Whether `text` holds a byte that BlankControlsOfUnicodeText blanks.
[[nodiscard]] bool HasControlOrUndefinedAnsi(AnsiView text);
[[nodiscard]] bool IsControlOrUndefinedAnsi(unsigned char c);

}  // namespace morvil
