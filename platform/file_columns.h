// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#pragma once

#include <QIdentityProxyModel>

class QFileInfo;

namespace morvil {

// What the file chooser's Type column says of a file: "Dossier", "Fichier DAN"
// for a file with an extension, "Fichier" without one.
[[nodiscard]] QString FileTypeText(const QFileInfo& info);

// A file's size as the Size column says it: "1 octet", "512 octets",
// "37,50 Mio".
[[nodiscard]] QString FileSizeText(qint64 bytes);

// The file chooser's columns in the program's language and locale: sizes,
// types and dates as a French desktop writes them, whatever the session's own
// locale. Qt's file model writes them in the session's locale (in English
// under LANG=C), next to French captions. Sits over the chooser's file model.
class FrenchFileColumns : public QIdentityProxyModel {
  Q_OBJECT
 public:
  using QIdentityProxyModel::QIdentityProxyModel;

  [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
  [[nodiscard]] QVariant headerData(int section, Qt::Orientation orientation,
                                    int role) const override;
};

}  // namespace morvil
