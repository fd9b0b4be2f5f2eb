// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#pragma once

#include <string>
#include <string_view>

namespace morvil {

// The captions of the field assignment's 22 items as people read and type
// them (UTF-8). The settings file keeps its French keys (FieldMap::Captions)
// in every language: other programs read it.

// The item's caption in the interface's language.
[[nodiscard]] std::string ShownFieldCaption(int item);
// The French caption and the English one, whatever the interface speaks.
[[nodiscard]] std::string_view FrenchFieldCaption(int item);
[[nodiscard]] std::string_view EnglishFieldCaption(int item);

// The item a typed caption names, or -1: the French caption with or
// without its accents, or the English one, in any case ("Prenom",
// "SOCIÉTÉ 1", "first name"). Both languages in every language, so that a
// script works whatever the locale of the machine that runs it.
[[nodiscard]] int FindFieldCaption(std::string_view typed);

}  // namespace morvil
