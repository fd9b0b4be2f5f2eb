// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
// The desktop program: sets the application up, shows the main window and
// runs until it is closed.
#include "app/desktop_program.h"
#include "formats/files/file_system.h"

int main(int argc, char* argv[]) {
  return morvil::RunDesktopProgram(argc, argv, morvil::fileio::SystemFileSystem());
}
