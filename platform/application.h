// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#pragma once

#include <QString>

#include "language/language_choice.h"

namespace morvil {

// The application's title: the caption of its task entry and of its error
// boxes. Kept by the Qt application object, so there is one per program.
void SetApplicationTitle(const QString& title);
[[nodiscard]] QString ApplicationTitle();

// The help file whose topics the help buttons ask for (a name, no directory).
void SetApplicationHelpFile(const QString& fileName);
[[nodiscard]] QString ApplicationHelpFile();

// Loads Qt's own French texts, so that the file dialog and the standard
// buttons speak the same language as the program. False when they are not
// installed; the program then works with Qt's English texts.
bool InstallFrenchQtTexts();

// Qt's own texts (file dialog, standard buttons) and its formats of dates,
// numbers and sizes in the interface's language: French loads Qt's French
// texts, English needs none (Qt's own are English).
bool InstallQtTexts(Language language);

}  // namespace morvil
