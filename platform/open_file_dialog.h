// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#pragma once

#include <QFileDialog>
#include <QString>
#include <QStringList>
#include <optional>

class QWidget;

namespace morvil {

// Options of a file-open dialog: the file must exist, and choosing it never
// changes the current directory (the settings file lives there).
inline constexpr unsigned ofReadOnly = 0x0001;
inline constexpr unsigned ofNoChangeDir = 0x0002;
inline constexpr unsigned ofPathMustExist = 0x0004;
inline constexpr unsigned ofFileMustExist = 0x0008;
// The dialog chooses where to save: a name typed that is not there is fine.
inline constexpr unsigned ofSaveDialog = 0x0100;

// A file-open dialog as a window describes it; nothing is shown until it runs.
struct TOpenDialog {
  QString title;
  // "Name (*.EXT)" entries, as the user sees them in the type list.
  QStringList filters;
  QString defaultExt;
  unsigned options = 0;
  // The file offered first (a save dialog's proposed name); empty for none.
  QString initialFile;
  // The title each filter gives the dialog once the user picks it, by the
  // filters' order; a missing or empty one keeps `title`.
  QStringList filterTitles;
};

// The extension a name filter stands for ("DAN" for "Annuaires (*.DAN)"), or
// an empty text when it has none of its own ("*.*", several patterns).
[[nodiscard]] QString FilterExtension(const QString& filter);

// The existing file `path` names when its file name is taken whatever its case
// (".../bigdb.DBF" finds ".../bigdb.dbf"): the path itself when it exists, the
// first such name in alphabetical order otherwise, nothing when there is none.
[[nodiscard]] std::optional<QString> ExistingFileIgnoringCase(const QString& path);

// Qt's file dialog, but a typed name finds its file whatever the case, as it
// did where these files come from: "contacts" finds CONTACTS.DAN.
class TFileDialog : public QFileDialog {
  Q_OBJECT
 public:
  explicit TFileDialog(QWidget* owner = nullptr);

  // The files confirmed, with a typed name taken to the file it matches.
  [[nodiscard]] QStringList ChosenFiles() const;
  void accept() override;

 private:
  std::optional<QString> matched_;
};

// The title of the dialog while `filter` is the chosen type.
[[nodiscard]] QString TitleForFilter(const TOpenDialog& request, const QString& filter);

// Prepares a Qt file dialog after `request`. The default extension, added to a
// name typed without one, follows the type chosen in the list. Patterns match whatever the case
// of the name (clients.dbf shows under "*.DBF"), as they did where these files
// come from.
void ConfigureFileDialog(QFileDialog& dialog, const TOpenDialog& request);

// The chooser's look: the desktop's font, a size that shows its columns whole,
// sizes, types and dates in French. Part of ConfigureFileDialog.
void FitFileDialog(QFileDialog& dialog);

// Runs the dialog modally over `owner`: the absolute path of the chosen file,
// in its own case, or nothing when the user cancels.
[[nodiscard]] std::optional<QString> ExecOpenDialog(QWidget* owner, const TOpenDialog& request);

}  // namespace morvil
