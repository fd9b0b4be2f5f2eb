// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
// morvil-cli: the transfers of MORVIL without a window.
#include "cli/main_program.h"

int main(int argc, char** argv) {
  return morvil::cli::RunProgram(argc, argv, morvil::fileio::SystemFileSystem());
}
