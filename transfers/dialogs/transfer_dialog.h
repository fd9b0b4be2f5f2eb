// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>
#include <filesystem>
#include <functional>
#include <optional>

#include "language/translate.h"
#include "platform/dialog_services.h"
#include "platform/form_metrics.h"
#include "platform/open_file_dialog.h"
#include "transfers/drivers/transfer_options.h"
#include "transfers/drivers/transfer_result.h"
#include "transfers/engine/preview.h"
#include "transfers/engine/transfer_table.h"
#include "transfers/engine/transfer_user.h"

class QPushButton;

namespace morvil {

class DialogTransferUser;
class TNeatoMeter;
class TPanel;
class TPreviewWindow;

// A transfer's window title and help page, as the transfer table has them.
[[nodiscard]] inline QString TitleOf(TransferId id) {
  return QString::fromUtf8(Tr(TransferOf(id).title));
}
[[nodiscard]] inline QString HelpTopicOf(TransferId id) {
  return QString::fromLatin1(TransferOf(id).helpTopic);
}

// Said when several files are dropped on a window that takes one.
inline constexpr char kOneFileAtATime[] =
    N_("Morvil ne prend qu'un fichier à la fois : déposez-en un seul.");

// The modal result a dialog ends with when it closes itself, by its Annuler
// button, by Escape or by its close box.
inline constexpr int mrCancel = 2;

// What the three transfer dialogs have in common: the path panel, the Source,
// Lancer, Annuler and Aide buttons, the meter, the file-open dialog and the
// chosen source. Each dialog places them and says what its transfer is.
class TTransferDialog : public QDialog {
  Q_OBJECT
 public:
  // The full path of the chosen source, whole and in its own case; empty
  // until a file is chosen.
  [[nodiscard]] const std::filesystem::path& SourcePath() const { return sourcePath_; }
  // The options every transfer of the window runs with.
  [[nodiscard]] TransferOptions Options() const {
    TransferOptions options(*services_.fileSystem);
    options.output = outputPath_;
    options.changeLimit = kDetailedChanges;
    return options;
  }
  // Where the output goes, as "Enregistrer sous..." chose it; empty: beside
  // the source, under its usual name.
  [[nodiscard]] const std::filesystem::path& OutputPath() const { return outputPath_; }
  // The preview the "Aperçu" window shows; nothing while there is none to
  // show (no source, or it could not be read: the user was told).
  [[nodiscard]] virtual std::optional<Preview> MakePreview() = 0;

  TPanel* Chemin;
  QPushButton* Source;
  QPushButton* Lancer;
  QPushButton* Annuler;
  QPushButton* Aide;
  TNeatoMeter* Progression;
  QPushButton* BoutonApercu;
  QPushButton* EnregistrerSous;
  // Where the output will go.
  TPanel* Destination;
  // Opened by BoutonApercu; null until then.
  TPreviewWindow* Apercu = nullptr;
  TOpenDialog OuvrirSource;
  // The save dialog of EnregistrerSous; each dialog sets its filters.
  TOpenDialog ChoisirSortie;

  void ApercuClick();
  void EnregistrerSousClick();
  // Closes the dialog; while the records are transferred ("Arrêter"), stops
  // the transfer instead.
  void AnnulerClick();
  // Takes `path` as the source, as if it had been chosen with Source (a file
  // opened from the desktop or dropped on the main window). False, and
  // nothing changed, when it is no file.
  bool OpenSource(const std::filesystem::path& path);

  // Closing by Escape or the close box gives the same result as Annuler.
  void reject() override;

 protected:
  // A file dropped on the dialog takes the place of Source.
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  TTransferDialog(QWidget* owner, DialogServices services, const QString& helpTopic);

  // Runs OuvrirSource; a confirmed file that exists becomes SourcePath and is
  // shown in Chemin. False when nothing changed.
  bool ChooseSource();
  // What ChooseSource does with the confirmed name.
  bool TakeSource(const std::filesystem::path& path);
  // What a dialog does once it has a new source (its field list, its
  // preview); Source's click does the same after ChooseSource.
  virtual void SourceTaken() {}
  void SetSourcePath(const std::filesystem::path& path);
  // Runs a transfer with the dialog as its user, then closes the dialog, except
  // when no source was chosen yet. A run-time error is shown in the standard
  // error box, and the dialog stays open for another try.
  void Launch(const std::function<TransferResult(TransferUser&)>& transfer);
  void ShowHelp();
  // The meter as the stored form leaves it: hidden, with these numbers.
  void SetUpMeter(std::int32_t completed);
  // Shows the new preview in the "Aperçu" window when it is open.
  void RefreshPreview();
  // The output the transfer would write now, for Destination and the save
  // dialog's proposal.
  [[nodiscard]] virtual std::filesystem::path UsualOutput() const = 0;
  // Where the transfer would write without "Enregistrer sous...".
  [[nodiscard]] std::filesystem::path OutputBesideSource();
  void ShowDestination();

  // Changes kept for the closing message's details.
  static constexpr std::int32_t kDetailedChanges = 200;
  // Records shown by the "Aperçu" window.
  static constexpr std::int32_t kPreviewRows = 10;

  const FormScale scale_;
  const DialogServices services_;

 private:
  QString helpTopic_;
  // The transfer's user while Launch runs one.
  DialogTransferUser* user_ = nullptr;
  std::filesystem::path sourcePath_;
  std::filesystem::path outputPath_;
};

// The details of the closing message: the notes about the run as a whole,
// the report's lines, then each change and each note about a record. Empty
// when nothing happened to the data.
[[nodiscard]] QString ReportDetails(const TransferReport& report, const QStringList& notes,
                                    const QStringList& runNotes = {});

// The text of a path for the screen; the native bytes are kept whole.
[[nodiscard]] QString PathText(const std::filesystem::path& path);
[[nodiscard]] std::filesystem::path PathFromText(const QString& text);

}  // namespace morvil
