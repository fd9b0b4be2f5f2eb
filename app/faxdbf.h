// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#pragma once

#include <QWidget>
#include <filesystem>
#include <memory>
#include <optional>

#include "app/file_to_open.h"
#include "platform/dialog_services.h"
#include "platform/form_metrics.h"

class QDialog;
class QFrame;
class QLabel;
class QMenu;
class QPushButton;
class QRadioButton;

namespace morvil {

class TBalloonHint;
class TRadioGroup;

// Help topic of the main window.
inline constexpr char kHelpTopicMainWindow[] = "hc_boutons";

// The main window: the user picks one of the transfers and opens it.
// Each opening makes a fresh modal dialog, destroyed when it closes, so that
// nothing of a previous dialog survives.
class Tboutons : public QWidget {
  Q_OBJECT
 public:
  explicit Tboutons(DialogServices services, QWidget* parent = nullptr);

  QPushButton* Transferer;
  QPushButton* Quitter;
  QPushButton* Aide;
  TRadioGroup* TypeTransfert;
  // The transfers to and from today's address books, beside the form of the
  // three. The two groups are one choice: choosing in one clears the other.
  TRadioGroup* CarnetsAdresses;
  QFrame* PanneauInfos;
  QLabel* Auteur;
  TBalloonHint* BalloonHint1;
  // "Fichiers récents" of the context menu.
  QMenu* RecentFiles;

  void TransfererClick();
  // Fills "Fichiers récents" from what the program remembers.
  void ListRecentFiles();
  void QuitterClick();
  void AideClick();
  // Chooses the transfer that takes `file` (by its extension) and opens its
  // dialog on that source, as `morvil FILE` and a file dropped on the window
  // do. A name no transfer takes, or no file, is told in a box.
  void OpenFile(const std::filesystem::path& file);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  bool focusNextPrevChild(bool next) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  // Runs the chosen transfer's dialog; `source`, when given, is its source
  // from the start.
  void RunChosenDialog(const std::filesystem::path* source);
  // Which transfer takes the phonebook `file`; nothing when the person
  // cancels.
  [[nodiscard]] std::optional<TransferChoice> AskPhonebookTransfer(
      const std::filesystem::path& file);
  // The checked item of the two groups (the first one when none is).
  [[nodiscard]] QRadioButton* ChosenItem() const;
  // Checks `item` of `group` and clears the other group, the focus on it.
  void Choose(TRadioGroup& group, int item);
  // The dialog of the chosen transfer, or nothing when none is chosen.
  [[nodiscard]] std::unique_ptr<QDialog> MakeChosenDialog();

  const FormScale scale_;
  const DialogServices services_;
};

}  // namespace morvil
