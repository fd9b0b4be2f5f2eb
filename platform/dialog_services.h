// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#pragma once

#include <QString>
#include <functional>
#include <optional>

#include "formats/files/file_system.h"
#include "platform/message_dialogs.h"
#include "platform/open_file_dialog.h"

class QWidget;

namespace morvil {

// What a window asks of the person in front of it: the message boxes, the
// file-open dialog and the help jump. A window is given these at creation, so
// a test can answer them from a script and see what would have been shown.
struct DialogServices {
  // No window reaches the files on its own: the program hands it the
  // system's file system, a test one that fails on demand.
  explicit DialogServices(fileio::FileSystem& files) noexcept : fileSystem(&files) {}

  std::function<int(QWidget* owner, const MessageRequest& request)> showMessage;
  std::function<std::optional<QString>(QWidget* owner, const TOpenDialog& request)> chooseFile;
  std::function<void(QWidget* owner, const QString& topic)> showHelp;
  // Where the windows' transfers and settings read and write their files.
  fileio::FileSystem* fileSystem;

  // The real dialogs and the help window, over `files`.
  [[nodiscard]] static DialogServices Interactive(fileio::FileSystem& files);

  int MessageDlg(QWidget* owner, const QString& text, TMsgDlgType type) const {
    return showMessage(owner, MessageDlgRequest(text, type));
  }
  int MessageBox(QWidget* owner, const QString& text, const QString& caption,
                 unsigned flags) const {
    return showMessage(owner, MessageBoxRequest(text, caption, flags));
  }
  // The standard error box, shown where the event that failed began.
  void ShowError(QWidget* owner, const RuntimeError& error) const {
    showMessage(owner, ErrorBoxRequest(error));
  }
};

}  // namespace morvil
