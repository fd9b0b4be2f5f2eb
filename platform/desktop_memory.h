// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#pragma once

#include <QString>
#include <QStringList>

namespace morvil {

// What the desktop program remembers for its user from one run to the next:
// the folder the last file was chosen in and the sources chosen lately. Kept
// in the user's configuration directory (~/.config/morvil/bureau.ini), never
// in the settings file of the field assignment, which belongs to the
// directory the program runs in and may be shared.
class DesktopMemory {
 public:
  [[nodiscard]] static QString LastFolder();
  static void SetLastFolder(const QString& folder);
  // The latest first, at most kRecentFiles, each once.
  [[nodiscard]] static QStringList RecentFiles();
  static void AddRecentFile(const QString& path);

  static constexpr int kRecentFiles = 8;
};

}  // namespace morvil
