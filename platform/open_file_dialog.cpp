// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#include "platform/open_file_dialog.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHeaderView>
#include <QRegularExpression>
#include <QScreen>
#include <QSplitter>
#include <QTreeView>

#include "platform/desktop_memory.h"
#include "platform/file_columns.h"
#include "platform/form_metrics.h"
#include "platform/window_focus.h"

namespace morvil {

QString FilterExtension(const QString& filter) {
  static const QRegularExpression kSinglePattern(QStringLiteral(R"(\(\s*\*\.([^*?.\s()]+)\s*\))"));
  const QRegularExpressionMatch match = kSinglePattern.match(filter);
  return match.hasMatch() ? match.captured(1) : QString();
}

std::optional<QString> ExistingFileIgnoringCase(const QString& path) {
  const QFileInfo info(path);
  if (info.isFile()) return path;
  QDir dir = info.dir();
  const QString wanted = info.fileName();
  if (wanted.isEmpty() || !dir.exists()) return std::nullopt;
  dir.setFilter(QDir::Files | QDir::Hidden | QDir::System);
  dir.setSorting(QDir::Name);
  for (const QString& name : dir.entryList()) {
    if (name.compare(wanted, Qt::CaseInsensitive) == 0) return dir.filePath(name);
  }
  return std::nullopt;
}

TFileDialog::TFileDialog(QWidget* owner) : QFileDialog(owner) {}

QStringList TFileDialog::ChosenFiles() const {
  if (matched_) return {*matched_};
  return selectedFiles();
}

void TFileDialog::accept() {
  matched_.reset();
  const QStringList files = selectedFiles();
  if (fileMode() == QFileDialog::ExistingFile && files.size() == 1 &&
      !QFileInfo(files.front()).exists()) {
    if (std::optional<QString> found = ExistingFileIgnoringCase(files.front())) {
      matched_ = found;
      // Qt's own check would refuse the name as typed.
      QDialog::accept();
      return;
    }
  }
  QFileDialog::accept();
}

QString TitleForFilter(const TOpenDialog& request, const QString& filter) {
  const qsizetype index = request.filters.indexOf(filter);
  if (index < 0 || index >= request.filterTitles.size() || request.filterTitles[index].isEmpty()) {
    return request.title;
  }
  return request.filterTitles[index];
}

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
  // Replacing a file is asked once, by the transfer, in the program's own box.
  dialog.setOption(QFileDialog::DontConfirmOverwrite, save);
  dialog.setNameFilters(request.filters);
  dialog.setDefaultSuffix(request.defaultExt);
  // A name typed under "Annuaires (*.DAN)" is a phonebook's, whatever the
  // window's own default: the type shown is the one the person expects.
  const QString fallback = request.defaultExt;
  QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                   [&dialog, fallback, request](const QString& filter) {
                     const QString extension = FilterExtension(filter);
                     dialog.setDefaultSuffix(extension.isEmpty() ? fallback : extension);
                     dialog.setWindowTitle(TitleForFilter(request, filter));
                   });
  if (!request.filters.isEmpty()) {
    const QString extension = FilterExtension(request.filters.front());
    if (!extension.isEmpty()) dialog.setDefaultSuffix(extension);
  }
  if (!request.initialFile.isEmpty()) dialog.selectFile(request.initialFile);
  FitFileDialog(dialog);
}

void FitFileDialog(QFileDialog& dialog) {
  // In the desktop's font, not the forms' condensed stand-in.
  dialog.setFont(DesktopFont());
  dialog.setViewMode(QFileDialog::Detail);
  if (qobject_cast<FrenchFileColumns*>(dialog.proxyModel()) == nullptr) {
    dialog.setProxyModel(new FrenchFileColumns(&dialog));
  }
  // Room for a long name beside its size, type and date; Qt's own size
  // leaves the date and the size cut.
  const QFontMetrics metrics(dialog.font());
  QSize size(metrics.averageCharWidth() * 120, metrics.height() * 32);
  const QScreen* screen = dialog.screen() ? dialog.screen() : QGuiApplication::primaryScreen();
  if (screen != nullptr) size = size.boundedTo(screen->availableGeometry().size() * 9 / 10);
  dialog.resize(size);
  // The places on the left keep their names whole ("Ordinateur").
  if (auto* splitter = dialog.findChild<QSplitter*>(QStringLiteral("splitter"))) {
    const int places = metrics.averageCharWidth() * 18;
    splitter->setSizes({places, size.width() - places});
  }
  // The size, type and date take what their texts need; the name the rest.
  if (auto* details = dialog.findChild<QTreeView*>(QStringLiteral("treeView"))) {
    QHeaderView* header = details->header();
    header->setStretchLastSection(false);
    header->setSectionResizeMode(0, QHeaderView::Stretch);
    for (int column = 1; column < header->count(); ++column) {
      header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    }
  }
}

std::optional<QString> ExecOpenDialog(QWidget* owner, const TOpenDialog& request) {
  TFileDialog dialog(owner);
  ConfigureFileDialog(dialog, request);
  // The folder of the last file chosen, even after a restart.
  const QString last = DesktopMemory::LastFolder();
  if (request.initialFile.isEmpty() && !last.isEmpty() && QFileInfo(last).isDir()) {
    dialog.setDirectory(last);
  }
  // Qt's dialog never changes the current directory; the option holds as it is.
  const int result = dialog.exec();
  HandFocusBack(owner);
  if (result != QDialog::Accepted) return std::nullopt;
  const QStringList chosen = dialog.ChosenFiles();
  if (chosen.isEmpty()) return std::nullopt;
  const QFileInfo file(chosen.front());
  DesktopMemory::SetLastFolder(file.absolutePath());
  return file.absoluteFilePath();
}

}  // namespace morvil
