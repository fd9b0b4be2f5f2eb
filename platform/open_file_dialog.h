#pragma once

#include <QString>
#include <QStringList>
#include <optional>

class QFileDialog;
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
};

// Prepares a Qt file dialog after `request`. Patterns match whatever the case
// of the name (clients.dbf shows under "*.DBF"), as they did where these files
// come from.
void ConfigureFileDialog(QFileDialog& dialog, const TOpenDialog& request);

// Runs the dialog modally over `owner`: the absolute path of the chosen file,
// in its own case, or nothing when the user cancels.
[[nodiscard]] std::optional<QString> ExecOpenDialog(QWidget* owner, const TOpenDialog& request);

}  // namespace morvil
