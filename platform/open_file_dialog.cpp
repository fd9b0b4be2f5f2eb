#include "platform/open_file_dialog.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

namespace morvil {

void ConfigureFileDialog(QFileDialog& dialog, const TOpenDialog& request) {
  dialog.setWindowTitle(request.title);
  const bool save = (request.options & ofSaveDialog) != 0;
  dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog.setFileMode((request.options & (ofFileMustExist | ofPathMustExist)) != 0
                         ? QFileDialog::ExistingFile
                         : QFileDialog::AnyFile);
  // Qt's own dialog everywhere: its name filters ignore case, a native one may
  // not, and a user's CLIENTS.DBF and clients.dbf must both be offered.
  dialog.setOption(QFileDialog::DontUseNativeDialog, true);
  dialog.setOption(QFileDialog::ReadOnly, (request.options & ofReadOnly) != 0);
  dialog.setNameFilters(request.filters);
  dialog.setDefaultSuffix(request.defaultExt);
  if (!request.initialFile.isEmpty()) dialog.selectFile(request.initialFile);
}

std::optional<QString> ExecOpenDialog(QWidget* owner, const TOpenDialog& request) {
  QFileDialog dialog(owner);
  ConfigureFileDialog(dialog, request);
  // Qt's dialog never changes the current directory; the option holds as it is.
  const int result = dialog.exec();
  // The window that asked gets the focus back even where no window manager
  // hands it over: hints only show in the active window.
  if (owner != nullptr) owner->window()->activateWindow();
  if (result != QDialog::Accepted) return std::nullopt;
  const QStringList chosen = dialog.selectedFiles();
  if (chosen.isEmpty()) return std::nullopt;
  return QFileInfo(chosen.front()).absoluteFilePath();
}

}  // namespace morvil
