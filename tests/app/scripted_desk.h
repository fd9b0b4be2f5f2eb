// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#pragma once

#include <QCursor>
#include <QString>
#include <deque>
#include <filesystem>
#include <optional>
#include <vector>

#include "platform/dialog_services.h"

namespace morvil::testing {

// The person in front of the windows, played from a script: files to choose,
// answers to give, and a record of every box, file dialog and help topic asked
// for.
class ScriptedDesk {
 public:
  struct Shown {
    MessageRequest request;
    // The cursor shape while the box was up (no override: the arrow).
    Qt::CursorShape cursor;
  };

  // Chosen in turn by the file dialogs; nullopt is a cancel.
  std::deque<std::optional<QString>> files;
  // Given in turn to Yes/No boxes (IDYES, IDNO), and to OK boxes with a check
  // box while there are any (IDOK | kCheckBoxTicked); asking a Yes/No box
  // past it fails the test.
  std::deque<int> answers;

  std::vector<Shown> messages;
  std::vector<TOpenDialog> fileDialogs;
  std::vector<QString> helpTopics;

  [[nodiscard]] DialogServices Services();

  void Choose(const std::filesystem::path& path);
  // The texts shown, in order.
  [[nodiscard]] std::vector<QString> Texts() const;
};

// The cursor in force now: the shape of the override, or the arrow.
[[nodiscard]] Qt::CursorShape CurrentCursor();

// Makes `dir` the current directory for the life of the object.
class CurrentDirectory {
 public:
  explicit CurrentDirectory(const std::filesystem::path& dir);
  ~CurrentDirectory();
  CurrentDirectory(const CurrentDirectory&) = delete;
  CurrentDirectory& operator=(const CurrentDirectory&) = delete;

 private:
  std::filesystem::path previous_;
};

}  // namespace morvil::testing
