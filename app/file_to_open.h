// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#pragma once

#include <QStringList>
#include <filesystem>
#include <optional>

namespace morvil {

// The transfer that takes a file handed over by the desktop, as the items of
// the main window's two groups (-1: none of that group).
struct TransferChoice {
  int typeTransfert = -1;
  int carnetsAdresses = -1;

  friend bool operator==(const TransferChoice&, const TransferChoice&) = default;
};

// By the file name's extension, whatever its case: a phonebook (.DAN) goes to
// dBase, a dBase file (.DBF) or a CSV table (.csv) to a phonebook, a vCard
// (.vcf) to a phonebook. Nothing for any other name.
[[nodiscard]] std::optional<TransferChoice> TransferForFile(const std::filesystem::path& file);

// The file named on the command line (`morvil FILE`, the desktop's
// "Exec=morvil %f"): the first argument after the program's name that is no
// option, or the one after "--". Qt's own options are gone by then.
[[nodiscard]] std::optional<std::filesystem::path> FileFromArguments(const QStringList& arguments);

}  // namespace morvil
