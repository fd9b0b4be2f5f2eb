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

// Sizes and dates written as the interface's language writes them.
QLocale InterfaceQLocale() {
  return InterfaceLanguage() == Language::kFrench
             ? QLocale(QLocale::French, QLocale::France)
             : QLocale(QLocale::English, QLocale::UnitedStates);
}
}  // namespace

QString FileTypeText(const QFileInfo& info) {
  if (info.isDir()) return QTr("Dossier");
  const QString suffix = info.suffix();
  if (suffix.isEmpty()) return QTr("Fichier");
  return QTr("Fichier ") + suffix.toUpper();
}

QString FileSizeText(qint64 bytes) {
  // Qt's own text says "1 octets"; the catalog knows each language's plural.
  if (bytes < 1024) return QTrN("%1 octet", "%1 octets", bytes).arg(bytes);
  return InterfaceQLocale().formattedDataSize(bytes);
}

QVariant FrenchFileColumns::data(const QModelIndex& index, int role) const {
  const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
  if (files == nullptr || role != Qt::DisplayRole || index.column() == kName) {
    return QIdentityProxyModel::data(index, role);
  }
  const QModelIndex source = mapToSource(index);
  const QLocale locale = InterfaceQLocale();
  switch (index.column()) {
    case kSize:
      if (files->isDir(source)) return QString();
      return FileSizeText(files->size(source));
    case kType:
      return FileTypeText(files->fileInfo(source));
    case kDate:
      return locale.toString(files->lastModified(source), QLocale::ShortFormat);
    default:
      return QIdentityProxyModel::data(index, role);
  }
}

QVariant FrenchFileColumns::headerData(int section, Qt::Orientation orientation, int role) const {
  // Qt's own captions already speak any other language; French gets the
  // program's, which Qt's French texts word differently.
  if (orientation == Qt::Horizontal && role == Qt::DisplayRole &&
      InterfaceLanguage() == Language::kFrench) {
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
