// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#include "transfers/dialogs/dantodbf.h"

#include <QPushButton>

#include "components/feedback/neato_meter.h"
#include "formats/files/runtime_error.h"
#include "platform/panel.h"
#include "platform/translated.h"
#include "transfers/drivers/messages.h"
#include "transfers/drivers/output_choice.h"
#include "transfers/drivers/transfers.h"
#include "transfers/engine/run_transfer.h"

namespace morvil {

// Drives the dialog that copies a phonebook to a dBase file, and gives the dialogs derived from it
// their layout and preview. Choosing a source refreshes the preview, which MakePreview builds from
// the current options and the choices a derived class adds. Launching hands RunTransfer, wrapped
// in a callback, to Launch.
TOpenDialog PhonebookOpenDialog() {
  TOpenDialog dialog;
  dialog.title = QTr("Ouvrir l'annuaire WinFax");
  dialog.filters = {QTr("Annuaires (*.DAN)"), QTr("Tous les fichiers (*.*)")};
  // A name typed without an extension is a phonebook's: the list shows
  // phonebooks, and a dBase file of the same name may lie beside them.
  dialog.defaultExt = QStringLiteral("DAN");
  // The source must already exist, and browsing leaves the process's current directory alone.
  dialog.options = ofReadOnly | ofNoChangeDir | ofPathMustExist | ofFileMustExist;
  return dialog;
}

// Delegates the layout, then adds what each dialog does for itself: its object name, the Lancer
// connection and FormCreate.
TDANDBF::TDANDBF(QWidget* owner, DialogServices services)
    : TDANDBF(owner, std::move(services), TitleOf(TransferId::kDanToDbf), 2) {
  setObjectName(QStringLiteral("DANDBF"));
  connect(Lancer, &QPushButton::clicked, this, &TDANDBF::LancerClick);
  FormCreate();
}

// Lancer is left unconnected here. LancerClick is not virtual, so connecting it would start the
// dBase copy from a derived dialog as well as that dialog's own transfer.
TDANDBF::TDANDBF(QWidget* owner, DialogServices services, const QString& caption,
                 std::int32_t meterCompleted, const QString& helpTopic)
    : TTransferDialog(owner, std::move(services), helpTopic) {
  setWindowTitle(caption);
  // Taller than the stored form by two rows: the preview, and where the
  // dBase file will go.
  SetUpForm(*this, scale_, 600, 265);
  Chemin->setGeometry(scale_.Rect(10, 10, 361, 31));
  Progression->setGeometry(scale_.Rect(10, 50, 361, 36));
  SetUpMeter(meterCompleted);
  Source->setGeometry(scale_.Rect(380, 7, 212, 37));
  Lancer->setGeometry(scale_.Rect(380, 50, 212, 37));
  Annuler->setGeometry(scale_.Rect(380, 92, 212, 37));
  Aide->setGeometry(scale_.Rect(380, 135, 212, 37));
  setTabOrder(Source, Lancer);
  setTabOrder(Lancer, Annuler);
  Destination->setGeometry(scale_.Rect(10, 183, 361, 31));
  BoutonApercu->setGeometry(scale_.Rect(380, 180, 212, 37));
  EnregistrerSous->setGeometry(scale_.Rect(380, 222, 212, 37));
  setTabOrder(Annuler, Aide);
  setTabOrder(Aide, BoutonApercu);
  setTabOrder(BoutonApercu, EnregistrerSous);
  OuvrirSource = PhonebookOpenDialog();
  ChoisirSortie.title = QTr("Enregistrer le fichier dBase sous");
  ChoisirSortie.filters = {QStringLiteral("dBase (*.DBF)"), QTr("Tous les fichiers (*.*)")};
  ChoisirSortie.defaultExt = QStringLiteral("DBF");
  // Unlike the source chooser, this one does not demand an existing file, since the output may be
  // new.
  ChoisirSortie.options = ofSaveDialog | ofNoChangeDir;
  connect(Source, &QPushButton::clicked, this, &TDANDBF::SourceClick);
}

void TDANDBF::FormCreate() { SetSourcePath({}); }

void TDANDBF::SourceClick() {
  // A cancelled choice leaves the preview as it is.
  if (ChooseSource()) RefreshPreview();
}

std::optional<Preview> TDANDBF::MakePreview() {
  try {
    PreviewRequest request(Options());
    request.source = SourcePath();
    request.rows = kPreviewRows;
    // Virtual, so a derived dialog's boxes reach the request before the preview is made.
    PreviewChoices(request);
    // An empty result means the phonebook was not recognised, while a read failure arrives as
    // RuntimeError. Both are told to the user here, and the caller gets nullopt either way.
    std::optional<Preview> preview = PreviewTransfer(transfer_, request);
    if (!preview) {
      services_.MessageDlg(this, QString::fromUtf8(Tr(kUnrecognisedPhonebookMessage)), mtError);
    }
    return preview;
  } catch (const RuntimeError& error) {
    services_.ShowError(this, error);
    return std::nullopt;
  }
}

std::filesystem::path TDANDBF::UsualOutput() const {
  return ChooseOutput(SourcePath(), Options(), OutputKind::kDbf).main();
}

void TDANDBF::LancerClick() {
  // The source path and options are read when Launch calls this, not when it is built.
  Launch([this](TransferUser& user) {
    return RunTransfer(TransferId::kDanToDbf, {.source = SourcePath()}, user, Options());
  });
}

}  // namespace morvil
