// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#include "app/file_to_open.h"

#include <QFile>
#include <QString>

#include "transfers/engine/transfer_table.h"

namespace morvil {

// The first entry in kTransfers order with a matching extension wins. The comparison includes the
// dot: "fiches.dan" gives ".dan", which matches ".DAN".
std::optional<TransferChoice> TransferForFile(const std::filesystem::path& file) {
  // The extension of the file name only: a directory's "." says nothing.
  const QString extension =
      QFile::decodeName(QByteArray::fromStdString(file.filename().extension().native()));
  for (const Transfer& transfer : kTransfers) {
    // A name without an extension gives an empty string, which would equal an empty
    // openedExtension; such entries are passed over first.
    if (*transfer.openedExtension != '\0' &&
        extension.compare(QLatin1String(transfer.openedExtension), Qt::CaseInsensitive) == 0) {
      return TransferChoice{transfer.desktop.typeTransfert, transfer.desktop.carnetsAdresses};
    }
  }
  return std::nullopt;
}

std::optional<std::filesystem::path> FileFromArguments(const QStringList& arguments) {
  bool optionsEnded = false;
  for (qsizetype i = 1; i < arguments.size(); ++i) {
    const QString& argument = arguments[i];
    if (!optionsEnded && argument == QLatin1String("--")) {
      optionsEnded = true;
      continue;
    }
    // A lone "-" is skipped as well. After "--", a name such as "-x.dbf" reaches the return below,
    // while empty arguments are still passed over.
    if (!optionsEnded && argument.startsWith(QLatin1Char('-'))) continue;
    if (argument.isEmpty()) continue;
    return std::filesystem::path(QFile::encodeName(argument).toStdString());
  }
  return std::nullopt;
}

}  // namespace morvil
