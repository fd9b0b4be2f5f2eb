// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#pragma once

#include <string>
#include <string_view>

#include "formats/text/codepage.h"

namespace morvil {

// A text field of a record in OEM page `page`, as its reader takes the text:
// the field's bytes up to the first byte 0, without the blanks around it,
// appended to `out` as UTF-8, each byte as the character it is in the page.
// This is what the page's Windows-1252 form, trimmed, gives through
// CodePage::AppendAsUtf8, in one pass over the field and without that form.
//
// False, with nothing appended, when the text holds a control (0x01-0x1F,
// 0x7F): what a control becomes depends on the target, whose own rules the
// caller applies to the few texts that hold one.
[[nodiscard]] bool AppendOemFieldAsUtf8(const CodePage& page, std::string_view field,
                                        std::string& out);

// Two ASCII bytes to look for in the same pass (0 for none), such as the
// bytes that make a CSV field quoted: no second look at the text written.
struct OemFieldMarks {
  char first = 0;
  char second = 0;
};
// The same, and `holdsMark` set to whether the text holds either mark (when
// the text is appended).
[[nodiscard]] bool AppendOemFieldAsUtf8(const CodePage& page, std::string_view field,
                                        std::string& out, OemFieldMarks marks, bool& holdsMark);

}  // namespace morvil
