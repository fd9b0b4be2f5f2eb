// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#include "platform/desktop_memory.h"

#include <QSettings>

namespace morvil {

namespace {

// Keeps the last folder and the recent files in a per-user INI file. Each access builds its own
// short-lived QSettings, whose destructor writes any pending change.
QSettings Memory() {
  return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("morvil"),
                   QStringLiteral("bureau"));
}

}  // namespace

QString DesktopMemory::LastFolder() {
  return Memory().value(QStringLiteral("dernierDossier")).toString();
}

void DesktopMemory::SetLastFolder(const QString& folder) {
  Memory().setValue(QStringLiteral("dernierDossier"), folder);
}

QStringList DesktopMemory::RecentFiles() {
  return Memory().value(QStringLiteral("fichiersRecents")).toStringList();
}

void DesktopMemory::AddRecentFile(const QString& path) {
  QStringList files = RecentFiles();
  // Removed before it is added, so a path already listed moves to the front: adding C to A, B, C
  // gives C, A, B.
  files.removeAll(path);
  files.prepend(path);
  while (files.size() > kRecentFiles) files.removeLast();
  Memory().setValue(QStringLiteral("fichiersRecents"), files);
}

}  // namespace morvil
