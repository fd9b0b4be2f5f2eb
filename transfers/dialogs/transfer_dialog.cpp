// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#include "transfers/dialogs/transfer_dialog.h"

#include <array>
#include <utility>

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QKeySequence>
#include <QMimeData>
#include <QPushButton>
#include <QShortcut>
#include <QTimer>
#include <QUrl>
#include <new>
#include <system_error>

#include "components/feedback/neato_meter.h"
#include "formats/files/runtime_error.h"
#include "platform/application.h"
#include "platform/desktop_memory.h"
#include "platform/panel.h"
#include "platform/translated.h"
#include "transfers/dialogs/dialog_transfer_user.h"
#include "transfers/dialogs/preview_window.h"
#include "transfers/drivers/messages.h"
#include "transfers/drivers/report_text.h"

namespace morvil {

QString PathText(const std::filesystem::path& path) {
  return QFile::decodeName(QByteArray::fromStdString(path.native()));
}

std::filesystem::path PathFromText(const QString& text) {
  return std::filesystem::path(QFile::encodeName(text).toStdString());
}

TTransferDialog::TTransferDialog(QWidget* owner, DialogServices services, const QString& helpTopic)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      scale_(FormScale::ForScreen()),
      services_(std::move(services)),
      helpTopic_(helpTopic) {
  Chemin = new TPanel(this);
  Chemin->setObjectName(QStringLiteral("Chemin"));
  Source = new QPushButton(QStringLiteral("<-    &Source"), this);
  Source->setObjectName(QStringLiteral("Source"));
  SetTag(*Source, 12);
  Lancer = new QPushButton(QTr("&Lancer le transfert"), this);
  Lancer->setObjectName(QStringLiteral("Lancer"));
  SetTag(*Lancer, 1);
  Annuler = new QPushButton(QTr("&Annuler"), this);
  Annuler->setObjectName(QStringLiteral("Annuler"));
  SetTag(*Annuler, 2);
  Aide = new QPushButton(QTr("A&ide"), this);
  Aide->setObjectName(QStringLiteral("Aide"));
  SetTag(*Aide, 99);
  Progression = new TNeatoMeter(this);
  Progression->setObjectName(QStringLiteral("Progression"));
  BoutonApercu = new QPushButton(QTr("A&perçu..."), this);
  BoutonApercu->setObjectName(QStringLiteral("BoutonApercu"));
  BoutonApercu->setToolTip(QTr("Montre les premières fiches telles que le transfert les écrira."));
  EnregistrerSous = new QPushButton(QTr("&Enregistrer sous..."), this);
  EnregistrerSous->setObjectName(QStringLiteral("EnregistrerSous"));
  EnregistrerSous->setToolTip(QTr(
      "Choisir le fichier de sortie (par défaut, à côté du fichier source, sous le même nom)."));
  Destination = new TPanel(this);
  Destination->setObjectName(QStringLiteral("Destination"));

  setAcceptDrops(true);
  // The first control in tab order starts with the focus; Qt would give it to
  // the default button when the first one is a push button as well.
  Source->setFocus();

  connect(Annuler, &QPushButton::clicked, this, &TTransferDialog::AnnulerClick);
  connect(Aide, &QPushButton::clicked, this, &TTransferDialog::ShowHelp);
  // F1 asks for the help of the window that has the focus: this one's topic.
  auto* help = new QShortcut(QKeySequence(Qt::Key_F1), this);
  help->setContext(Qt::WindowShortcut);
  connect(help, &QShortcut::activated, this, &TTransferDialog::ShowHelp);
  connect(BoutonApercu, &QPushButton::clicked, this, &TTransferDialog::ApercuClick);
  connect(EnregistrerSous, &QPushButton::clicked, this, &TTransferDialog::EnregistrerSousClick);
}

void TTransferDialog::ApercuClick() {
  if (sourcePath_.empty()) {
    services_.MessageDlg(this, QString::fromUtf8(Tr(kNoSourceMessage)), mtError);
    return;
  }
  std::optional<Preview> preview = MakePreview();
  if (!preview) return;
  const bool first = Apercu == nullptr;
  if (first) Apercu = new TPreviewWindow(this);
  Apercu->Show(*preview);
  if (first) Apercu->FitBeside(*this);
  Apercu->show();
  Apercu->raise();
}

void TTransferDialog::RefreshPreview() {
  if (Apercu == nullptr || !Apercu->isVisible()) return;
  if (std::optional<Preview> preview = MakePreview()) {
    Apercu->Show(*preview);
  } else {
    Apercu->hide();
  }
}

void TTransferDialog::EnregistrerSousClick() {
  TOpenDialog request = ChoisirSortie;
  if (!sourcePath_.empty() || !outputPath_.empty()) {
    request.initialFile = PathText(outputPath_.empty() ? UsualOutput() : outputPath_);
  }
  const std::optional<QString> chosen = services_.chooseFile(this, request);
  if (!chosen) return;
  std::error_code error;
  const std::filesystem::path path = PathFromText(*chosen);
  const std::filesystem::path absolute = std::filesystem::absolute(path, error);
  outputPath_ = error ? path : absolute;
  ShowDestination();
}

std::filesystem::path TTransferDialog::OutputBesideSource() {
  // The usual name follows the chosen output once there is one: asked for
  // without it.
  const std::filesystem::path chosen = std::exchange(outputPath_, {});
  std::filesystem::path usual = UsualOutput();
  outputPath_ = chosen;
  return usual;
}

void TTransferDialog::ShowDestination() {
  QString where = QTr("à côté du fichier source");
  if (!outputPath_.empty()) {
    where = PathText(outputPath_);
  } else if (!sourcePath_.empty()) {
    where = PathText(UsualOutput());
  }
  // The panel of a phonebook dialog is narrower than most paths: it shows
  // the whole caption as its tooltip when it has to shorten it.
  Destination->SetCaption(QStringLiteral("Sortie : "), where);
}

void TTransferDialog::AnnulerClick() {
  if (user_ != nullptr && user_->recordLoop() != nullptr) {
    user_->recordLoop()->AskStop();
    return;
  }
  done(mrCancel);
}

void TTransferDialog::dragEnterEvent(QDragEnterEvent* event) {
  if (user_ == nullptr && event->mimeData() != nullptr && event->mimeData()->hasUrls()) {
    event->acceptProposedAction();
  }
}

void TTransferDialog::dropEvent(QDropEvent* event) {
  const QMimeData* data = event->mimeData();
  if (user_ != nullptr || data == nullptr || !data->hasUrls()) return;
  event->acceptProposedAction();
  const QList<QUrl> urls = data->urls();
  QString refusal;
  if (urls.size() != 1) {
    refusal = QTr(kOneFileAtATime);
  } else if (!urls.front().isLocalFile() || !OpenSource(PathFromText(urls.front().toLocalFile()))) {
    refusal = QTr("Ce n'est pas un fichier que Morvil peut ouvrir :\n") +
              (urls.front().isLocalFile() ? urls.front().toLocalFile() : urls.front().toString());
  }
  if (refusal.isEmpty()) return;
  // Told once the drop is over: the program it came from waits for its end.
  QTimer::singleShot(0, this, [this, refusal] {
    services_.MessageBox(this, refusal, ApplicationTitle(), MB_OK | MB_ICONEXCLAMATION);
  });
}

void TTransferDialog::reject() {
  // During the record loop, Escape and the close box stop the transfer: the
  // dialog closes only once its files are closed.
  if (user_ != nullptr) {
    if (user_->recordLoop() != nullptr) user_->recordLoop()->AskStop();
    return;
  }
  done(mrCancel);
}

void TTransferDialog::SetUpMeter(std::int32_t completed) {
  // In the order the stored form gives the properties, since each write
  // depends on those before it (Completed is clamped to Total).
  Progression->SetBackColor(clBtnFace);
  Progression->SetCompleted(completed);
  Progression->SetForeColor(clBtnText);
  Progression->SetPercent(0);
  Progression->SetTotal(500);
  Progression->setVisible(false);
}

bool TTransferDialog::ChooseSource() {
  const std::optional<QString> chosen = services_.chooseFile(this, OuvrirSource);
  if (!chosen) return false;
  return TakeSource(PathFromText(*chosen));
}

bool TTransferDialog::OpenSource(const std::filesystem::path& path) {
  if (!TakeSource(path)) return false;
  SourceTaken();
  return true;
}

bool TTransferDialog::TakeSource(const std::filesystem::path& path) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) return false;
  // Made absolute, never resolved nor changed in case: the user's own name.
  const std::filesystem::path absolute = std::filesystem::absolute(path, error);
  SetSourcePath(error ? path : absolute);
  DesktopMemory::AddRecentFile(PathText(SourcePath()));
  // With a source, launching is what comes next: Enter must not reopen the
  // chooser.
  Lancer->setFocus(Qt::OtherFocusReason);
  return true;
}

void TTransferDialog::SetSourcePath(const std::filesystem::path& path) {
  sourcePath_ = path;
  Chemin->SetCaption(PathText(path));
  ShowDestination();
}

void TTransferDialog::Launch(const std::function<TransferResult(TransferUser&)>& transfer) {
  TransferResult result;
  std::optional<QString> closing;
  QStringList notes;
  QStringList runNotes;
  const QString cancelText = Annuler->text();
  try {
    DialogTransferUser user(this, services_,
                            DialogTransferUser::Meter{[this](std::int32_t total) {
                                                        Progression->SetTotal(total);
                                                        Progression->setVisible(true);
                                                        // The one button the record
                                                        // loop still answers.
                                                        Annuler->setText(QTr("&Arrêter"));
                                                      },
                                                      [this](std::int32_t completed) {
                                                        Progression->SetCompleted(completed);
                                                      }},
                            Annuler);
    // Whatever ends the transfer gives Annuler its own caption and work back.
    struct Restore {
      TTransferDialog& dialog;
      QString text;
      ~Restore() {
        dialog.user_ = nullptr;
        dialog.Annuler->setText(text);
      }
    } restore{*this, cancelText};
    user_ = &user;
    result = transfer(user);
    closing = user.closingMessage();
    for (const QString& note : user.transferNotes()) runNotes.append(note);
    if (user.warningsSilenced() > 0) {
      notes.append(QTr("%1 autres fiches sans nom ni société, non signalées :")
                       .arg(user.warningsSilenced()));
    }
    for (const QString& note : user.notes()) notes.append(note);
    if (user.notesLeftOut() > 0) {
      notes.append(QTr("... et %1 autres notes").arg(user.notesLeftOut()));
    }
  } catch (const RuntimeError& error) {
    if (error.code() == kStopped) {
      // Asked for, and nothing was written: no error, and the dialog stays for
      // another try.
      Progression->setVisible(false);
      services_.MessageDlg(this, QString::fromStdString(error.text()), mtInformation);
      return;
    }
    services_.ShowError(this, error);
    return;
  }
  if (closing) {
    // The closing message comes once the transfer is over, with the account
    // of what the formats did to the data folded under it.
    // Its sentence names the source: an output chosen elsewhere is said too.
    QString text = *closing;
    if (result.outcome == TransferOutcome::kTransferred && !outputPath_.empty() &&
        result.output != OutputBesideSource()) {
      text += QLatin1Char('\n') + QTr("Sortie : %1").arg(PathText(result.output));
    }
    MessageRequest request = MessageDlgRequest(text, mtInformation);
    request.details = ReportDetails(result.report, notes, runNotes);
    request.paths = {PathText(sourcePath_), PathText(result.output)};
    services_.showMessage(this, request);
  }
  if (result.outcome != TransferOutcome::kNoSource) done(mrCancel);
}

QString ReportDetails(const TransferReport& report, const QStringList& notes,
                      const QStringList& runNotes) {
  // What holds for the whole output comes before what holds for some records.
  QStringList summary;
  for (const std::string& line : ReportLines(report)) summary.append(QString::fromStdString(line));
  QStringList records;
  for (const std::string& line : ChangeLines(report)) records.append(QString::fromStdString(line));
  records.append(notes);
  QStringList lines;
  const std::array<const QStringList*, 3> blocks{&runNotes, &summary, &records};
  for (const QStringList* block : blocks) {
    if (block->isEmpty()) continue;
    if (!lines.isEmpty()) lines.append(QString());
    lines.append(*block);
  }
  return lines.join(QLatin1Char('\n'));
}

void TTransferDialog::ShowHelp() { services_.showHelp(this, helpTopic_); }

}  // namespace morvil
