// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#include "platform/file_columns.h"

#include "platform/translated.h"

#include <QFileInfo>
#include <QFileSystemModel>
#include <QLocale>

namespace morvil {

namespace {
// The columns of Qt's file model.
enum Column { kName = 0, kSize = 1, kType = 2, kDate = 3 };
}  // namespace

QString FileTypeText(const QFileInfo& info) {
  if (info.isDir()) return QStringLiteral("Dossier");
  const QString suffix = info.suffix();
  if (suffix.isEmpty()) return QTr("Fichier");
  return QTr("Fichier ") + suffix.toUpper();
}

QString FileSizeText(qint64 bytes) {
  // French counts 0 and 1 in the singular; Qt's own text says "1 octets".
  if (bytes < 2) return QString::number(bytes) + QStringLiteral(" octet");
  if (bytes < 1024) return QString::number(bytes) + QStringLiteral(" octets");
  return QLocale(QLocale::French, QLocale::France).formattedDataSize(bytes);
}

QVariant FrenchFileColumns::data(const QModelIndex& index, int role) const {
  const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
  if (files == nullptr || role != Qt::DisplayRole || index.column() == kName) {
    return QIdentityProxyModel::data(index, role);
  }
  const QModelIndex source = mapToSource(index);
  const QLocale french(QLocale::French, QLocale::France);
  switch (index.column()) {
    case kSize:
      if (files->isDir(source)) return QString();
      return FileSizeText(files->size(source));
    case kType:
      return FileTypeText(files->fileInfo(source));
    case kDate:
      return french.toString(files->lastModified(source), QLocale::ShortFormat);
    default:
      return QIdentityProxyModel::data(index, role);
  }
}

QVariant FrenchFileColumns::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation == Qt::Horizontal && role == Qt::DisplayRole) {
    switch (section) {
      case kName:
        return QStringLiteral("Nom");
      case kSize:
        return QStringLiteral("Taille");
      case kType:
        return QStringLiteral("Type");
      case kDate:
        return QTr("Modifié le");
      default:
        break;
    }
  }
  return QIdentityProxyModel::headerData(section, orientation, role);
}

}  // namespace morvil
