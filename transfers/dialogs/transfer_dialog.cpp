#include "transfers/dialogs/transfer_dialog.h"

#include <QFile>
#include <QPushButton>
#include <new>
#include <system_error>

#include "components/feedback/neato_meter.h"
#include "formats/runtime_error.h"
#include "platform/dialog_transfer_user.h"
#include "platform/panel.h"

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
  Lancer = new QPushButton(QStringLiteral("&Lancer le transfert"), this);
  Lancer->setObjectName(QStringLiteral("Lancer"));
  SetTag(*Lancer, 1);
  Annuler = new QPushButton(QStringLiteral("&Annuler"), this);
  Annuler->setObjectName(QStringLiteral("Annuler"));
  SetTag(*Annuler, 2);
  Aide = new QPushButton(QStringLiteral("A&ide"), this);
  Aide->setObjectName(QStringLiteral("Aide"));
  SetTag(*Aide, 99);
  Progression = new TNeatoMeter(this);
  Progression->setObjectName(QStringLiteral("Progression"));

  // The first control in tab order starts with the focus; Qt would give it to
  // the default button when the first one is a push button as well.
  Source->setFocus();

  connect(Annuler, &QPushButton::clicked, this, [this] { done(mrCancel); });
  connect(Aide, &QPushButton::clicked, this, &TTransferDialog::ShowHelp);
}

void TTransferDialog::reject() { done(mrCancel); }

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
  const std::filesystem::path path = PathFromText(*chosen);
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) return false;
  // Made absolute, never resolved nor changed in case: the user's own name.
  const std::filesystem::path absolute = std::filesystem::absolute(path, error);
  SetSourcePath(error ? path : absolute);
  return true;
}

void TTransferDialog::SetSourcePath(const std::filesystem::path& path) {
  sourcePath_ = path;
  Chemin->SetCaption(PathText(path));
}

void TTransferDialog::Launch(const std::function<TransferResult(TransferUser&)>& transfer) {
  TransferResult result;
  try {
    DialogTransferUser user(this, services_,
                            DialogTransferUser::Meter{[this](std::int32_t total) {
                                                        Progression->SetTotal(total);
                                                        Progression->setVisible(true);
                                                      },
                                                      [this](std::int32_t completed) {
                                                        Progression->SetCompleted(completed);
                                                      }});
    result = transfer(user);
  } catch (const RuntimeError& error) {
    services_.ShowError(this, error);
    return;
  } catch (const std::bad_alloc&) {
    // The temporary file went with the unwinding; the window stays usable.
    services_.ShowError(this, RuntimeError(kOutOfMemory));
    return;
  }
  if (result.outcome != TransferOutcome::kNoSource) done(mrCancel);
}

void TTransferDialog::ShowHelp() { services_.showHelp(this, helpTopic_); }

}  // namespace morvil
