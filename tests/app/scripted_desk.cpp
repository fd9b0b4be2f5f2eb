// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#include "tests/app/scripted_desk.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>

namespace morvil::testing {

// Plays the user for window tests: Services() returns callbacks that record what they are asked in
// the desk and answer from its queues, front first. A test fills the queues, runs the code with
// those services, then reads the records. CurrentDirectory changes the directory of the whole
// process until it is destroyed.
Qt::CursorShape CurrentCursor() {
  const QCursor* cursor = QApplication::overrideCursor();
  return cursor ? cursor->shape() : Qt::ArrowCursor;
}

// The callbacks hold `this`, so the desk must outlive the services and stay at its address.
DialogServices ScriptedDesk::Services() {
  DialogServices services(fileio::SystemFileSystem());
  services.showMessage = [this](QWidget*, const MessageRequest& request) {
    messages.push_back({request, CurrentCursor()});
    // A box with a check box takes its answer from the script when it has one.
    if (request.buttons == MessageButtons::kOk && request.choices.isEmpty() &&
        (request.checkBox.isEmpty() || answers.empty())) {
      return IDOK;
    }
    if (answers.empty()) {
      // ADD_FAILURE marks the test failed but does not stop it, so the caller still needs an
      // answer to go on with.
      ADD_FAILURE() << "unexpected question: " << request.text.toStdString();
      return IDNO;
    }
    const int answer = answers.front();
    answers.pop_front();
    return answer;
  };
  services.chooseFile = [this](QWidget*, const TOpenDialog& request) -> std::optional<QString> {
    fileDialogs.push_back(request);
    if (files.empty()) {
      ADD_FAILURE() << "unexpected file dialog: " << request.title.toStdString();
      return std::nullopt;
    }
    // A scripted cancel is used up like a choice and, unlike an empty queue, is no failure.
    if (!files.front()) {
      files.pop_front();
      return std::nullopt;
    }
    const QString chosen = *files.front();
    files.pop_front();
    return chosen;
  };
  services.showHelp = [this](QWidget*, const QString& topic) { helpTopics.push_back(topic); };
  return services;
}

void ScriptedDesk::Choose(const std::filesystem::path& path) {
  files.push_back(QFile::decodeName(QByteArray::fromStdString(path.native())));
}

std::vector<QString> ScriptedDesk::Texts() const {
  std::vector<QString> texts;
  for (const Shown& shown : messages) texts.push_back(shown.request.text);
  return texts;
}

CurrentDirectory::CurrentDirectory(const std::filesystem::path& dir)
    : previous_(std::filesystem::current_path()) {
  std::filesystem::current_path(dir);
}

CurrentDirectory::~CurrentDirectory() {
  // The error_code overload reports failure without throwing; a filesystem_error leaving a
  // destructor would end the program.
  std::error_code ignored;
  std::filesystem::current_path(previous_, ignored);
}

}  // namespace morvil::testing
