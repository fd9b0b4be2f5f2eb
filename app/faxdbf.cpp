// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#include "app/faxdbf.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QUrl>
#include <memory>

#include "app/file_to_open.h"
#include "components/balloon/balloon.h"
#include "formats/files/fileio.h"
#include "formats/files/runtime_error.h"
#include "platform/about_box.h"
#include "platform/application.h"
#include "platform/desktop_memory.h"
#include "platform/hint_application.h"
#include "platform/radio_group.h"
#include "platform/translated.h"
#include "platform/window_focus.h"
#include "transfers/dialogs/address_book_dialogs.h"
#include "transfers/dialogs/dantodbf.h"
#include "transfers/dialogs/dantopkg.h"
#include "transfers/dialogs/dbftodan.h"
#include "transfers/engine/transfer_table.h"

namespace morvil {

Tboutons::Tboutons(DialogServices services, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint),
      scale_(FormScale::ForScreen()),
      services_(std::move(services)) {
  setObjectName(QStringLiteral("boutons"));
  setWindowTitle(QStringLiteral("Morvil"));
  // The form of the three transfers, and beside its buttons the address
  // books: the one column of buttons sits between the two groups of the one
  // choice, and serves both.
  SetUpForm(*this, scale_, 931, 274);

  Transferer = new QPushButton(QTr("&Transférer..."), this);
  Transferer->setObjectName(QStringLiteral("Transferer"));
  Transferer->setGeometry(scale_.Rect(390, 15, 150, 75));
  SetTag(*Transferer, 1);
  Quitter = new QPushButton(QTr("&Quitter"), this);
  Quitter->setObjectName(QStringLiteral("Quitter"));
  Quitter->setGeometry(scale_.Rect(390, 92, 150, 50));
  SetTag(*Quitter, 2);
  Aide = new QPushButton(QTr("A&ide"), this);
  Aide->setObjectName(QStringLiteral("Aide"));
  Aide->setGeometry(scale_.Rect(390, 145, 150, 50));
  SetTag(*Aide, 99);
  // Enter on a focused button presses that button; anywhere else it presses
  // Transferer (keyPressEvent).
  for (QPushButton* button : {Transferer, Quitter, Aide}) button->setAutoDefault(true);
  Transferer->setDefault(true);

  TypeTransfert = new TRadioGroup(this);
  TypeTransfert->setObjectName(QStringLiteral("TypeTransfert"));
  TypeTransfert->setTitle(QTr(" Type de transfert "));
  TypeTransfert->setGeometry(scale_.Rect(10, 5, 371, 190));
  TypeTransfert->SetItems({QTr("&Fichier dBase vers annuaire de WinFax"),
                           QTr("&Annuaire de WinFax vers fichier dBase"),
                           QTr("Annuaire de WinFax vers WinPhone &Suite")});
  TypeTransfert->SetItemIndex(0);

  CarnetsAdresses = new TRadioGroup(this);
  CarnetsAdresses->setObjectName(QStringLiteral("CarnetsAdresses"));
  CarnetsAdresses->setTitle(QTr(" Carnets d'adresses vCard et CSV "));
  CarnetsAdresses->setGeometry(scale_.Rect(550, 5, 371, 190));
  CarnetsAdresses->SetItems({QTr("Annuaire WinFax vers &vCard"), QTr("Annuaire WinFax vers &CSV"),
                             QTr("Fichier &dBase vers vCard"), QTr("Fichier d&Base vers CSV"),
                             QTr("vCard vers a&nnuaire WinFax"),
                             QTr("Tab&leau CSV vers annuaire WinFax")});
  CarnetsAdresses->SetItemIndex(-1);
  CarnetsAdresses->setToolTip(
      QTr("Les carnets d'adresses d'aujourd'hui (Thunderbird, Evolution, téléphones, tableurs)."));
  connect(CarnetsAdresses, &TRadioGroup::Click, this, [this] { TypeTransfert->SetItemIndex(-1); });
  connect(TypeTransfert, &TRadioGroup::Click, this, [this] { CarnetsAdresses->SetItemIndex(-1); });

  PanneauInfos = new QFrame(this);
  PanneauInfos->setObjectName(QStringLiteral("PanneauInfos"));
  PanneauInfos->setFrameStyle(QFrame::Panel | QFrame::Raised);
  // Under both groups: the band closes the window, it does not split it.
  PanneauInfos->setGeometry(scale_.Rect(10, 205, 911, 61));
  Auteur = new QLabel(QStringLiteral("Orbelan - Novembre 1999"), PanneauInfos);
  Auteur->setObjectName(QStringLiteral("Auteur"));
  Auteur->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  // Kept at the panel's bottom edge, its height its own.
  const int labelHeight = scale_(40);
  Auteur->setGeometry(scale_(1), PanneauInfos->height() - scale_(1) - labelHeight,
                      PanneauInfos->width() - 2 * scale_(1), labelHeight);

  // Every hint of the program shows as a balloon while this one is active.
  BalloonHint1 = new TBalloonHint(this);
  BalloonHint1->setObjectName(QStringLiteral("BalloonHint1"));
  BalloonHint1->SetBorderColor(clBlack);
  BalloonHint1->SetColor(HintApplication::kDefaultHintColor);
  BalloonHint1->SetFont(TFont{FormFont(scale_), clWindowText});
  BalloonHint1->SetMaxWidth(-4);
  BalloonHint1->SetOperation(boDefault);
  BalloonHint1->SetPosition(bpAboveRight);
  BalloonHint1->SetShadowDepth(8);
  BalloonHint1->SetShape(bsRoundRect);
  BalloonHint1->SetActive(true);

  setTabOrder(Transferer, Quitter);
  setTabOrder(Quitter, Aide);
  setTabOrder(Aide, TypeTransfert->Item(0));
  setTabOrder(TypeTransfert->Item(0), TypeTransfert->Item(1));
  setTabOrder(TypeTransfert->Item(1), TypeTransfert->Item(2));
  setTabOrder(TypeTransfert->Item(2), CarnetsAdresses->Item(0));
  for (int i = 1; i < CarnetsAdresses->ItemCount(); ++i) {
    setTabOrder(CarnetsAdresses->Item(i - 1), CarnetsAdresses->Item(i));
  }
  // The arrows cross from one group to the other, as inside one radio group.
  for (TRadioGroup* group : {TypeTransfert, CarnetsAdresses}) {
    for (int i = 0; i < group->ItemCount(); ++i) group->Item(i)->installEventFilter(this);
  }
  Transferer->setFocus();

  // Enter presses Transferer unless another button has the focus: its frame
  // says so wherever the focus is (Qt moves that cue only inside dialogs).
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
    if (now == nullptr || now->window() != this) return;
    QPushButton* pressed = Transferer;
    for (QPushButton* button : {Transferer, Quitter, Aide}) {
      if (now == button) pressed = button;
    }
    for (QPushButton* button : {Transferer, Quitter, Aide}) button->setDefault(button == pressed);
  });
  // A file dropped from the file manager opens the transfer that takes it.
  setAcceptDrops(true);
  // The desktop gives this window no menu of the program's own: the About box
  // is in its context menu, and in the help window.
  // The sources chosen lately, to open their transfer again.
  RecentFiles = new QMenu(QTr("Fichiers &récents"), this);
  RecentFiles->setObjectName(QStringLiteral("FichiersRecents"));
  connect(RecentFiles, &QMenu::aboutToShow, this, &Tboutons::ListRecentFiles);
  ListRecentFiles();
  addAction(RecentFiles->menuAction());
  auto* about = new QAction(QTr("À propos de Morvil..."), this);
  about->setObjectName(QStringLiteral("APropos"));
  connect(about, &QAction::triggered, this,
          [this] { services_.showMessage(this, AboutRequest()); });
  addAction(about);
  setContextMenuPolicy(Qt::ActionsContextMenu);

  connect(Transferer, &QPushButton::clicked, this, &Tboutons::TransfererClick);
  connect(Quitter, &QPushButton::clicked, this, &Tboutons::QuitterClick);
  connect(Aide, &QPushButton::clicked, this, &Tboutons::AideClick);
}

std::unique_ptr<QDialog> Tboutons::MakeChosenDialog() {
  // An address book chosen wins, as its group is the one clicked last.
  const int carnetsAdresses = CarnetsAdresses->ItemIndex();
  const int typeTransfert = carnetsAdresses >= 0 ? -1 : TypeTransfert->ItemIndex();
  for (const Transfer& transfer : kTransfers) {
    const bool chosen = carnetsAdresses >= 0 ? transfer.desktop.carnetsAdresses == carnetsAdresses
                                             : transfer.desktop.typeTransfert == typeTransfert;
    if (!chosen || (typeTransfert < 0 && carnetsAdresses < 0)) continue;
    switch (transfer.id) {
      case TransferId::kDbfToDan:
        return std::make_unique<TDBFDAN5>(this, services_);
      case TransferId::kCsvToDan: {
        auto dialog = std::make_unique<TDBFDAN5>(this, services_);
        dialog->PreferCsv();
        return dialog;
      }
      case TransferId::kDanToDbf:
        return std::make_unique<TDANDBF>(this, services_);
      case TransferId::kDanToPkg:
        return std::make_unique<TDANPKG>(this, services_);
      case TransferId::kDanToVcf:
        return std::make_unique<TDANVCF>(this, services_);
      case TransferId::kDanToCsv:
        return std::make_unique<TDANCSV>(this, services_);
      case TransferId::kDbfToVcf:
        return std::make_unique<TDBFVCF>(this, services_);
      case TransferId::kDbfToCsv:
        return std::make_unique<TDBFCSV>(this, services_);
      case TransferId::kVcfToDan:
        return std::make_unique<TVCFDAN>(this, services_);
    }
  }
  return nullptr;
}

void Tboutons::TransfererClick() { RunChosenDialog(nullptr); }

QRadioButton* Tboutons::ChosenItem() const {
  if (const int item = CarnetsAdresses->ItemIndex(); item >= 0) return CarnetsAdresses->Item(item);
  if (const int item = TypeTransfert->ItemIndex(); item >= 0) return TypeTransfert->Item(item);
  return TypeTransfert->Item(0);
}

void Tboutons::Choose(TRadioGroup& group, int item) {
  group.SetItemIndex(item);
  (&group == TypeTransfert ? CarnetsAdresses : TypeTransfert)->SetItemIndex(-1);
  group.Item(item)->setFocus(Qt::OtherFocusReason);
}

// The two groups are one tab stop, its checked item: Tab never rests on an
// item that Enter would not open.
bool Tboutons::focusNextPrevChild(bool next) {
  QWidget* const stops[] = {Transferer, Quitter, Aide, ChosenItem()};
  QWidget* focus = focusWidget();
  int at = -1;
  for (int i = 0; i < 4; ++i) {
    if (focus == stops[i]) at = i;
  }
  if (at < 0 && focus != nullptr &&
      (TypeTransfert->isAncestorOf(focus) || CarnetsAdresses->isAncestorOf(focus))) {
    at = 3;
  }
  if (at < 0) return QWidget::focusNextPrevChild(next);
  stops[(at + (next ? 1 : 3)) % 4]->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
  return true;
}

bool Tboutons::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress) return QWidget::eventFilter(watched, event);
  const auto* key = static_cast<QKeyEvent*>(event);
  const bool forward = key->key() == Qt::Key_Down || key->key() == Qt::Key_Right;
  const bool back = key->key() == Qt::Key_Up || key->key() == Qt::Key_Left;
  if (!forward && !back) return QWidget::eventFilter(watched, event);
  const int last = TypeTransfert->ItemCount() - 1;
  if (forward && watched == TypeTransfert->Item(last)) {
    Choose(*CarnetsAdresses, 0);
    return true;
  }
  if (back && watched == CarnetsAdresses->Item(0)) {
    Choose(*TypeTransfert, last);
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

namespace {

// The one local file a drag carries, if it carries exactly one.
std::optional<std::filesystem::path> DraggedFile(const QMimeData* data) {
  if (data == nullptr || !data->hasUrls()) return std::nullopt;
  const QList<QUrl> urls = data->urls();
  if (urls.size() != 1 || !urls.front().isLocalFile()) return std::nullopt;
  return std::filesystem::path(QFile::encodeName(urls.front().toLocalFile()).toStdString());
}

}  // namespace

void Tboutons::ListRecentFiles() {
  RecentFiles->clear();
  const QStringList files = DesktopMemory::RecentFiles();
  for (const QString& file : files) {
    QAction* open = RecentFiles->addAction(file);
    connect(open, &QAction::triggered, this, [this, file] { OpenFile(PathFromText(file)); });
  }
  RecentFiles->setEnabled(!files.isEmpty());
}

std::optional<TransferChoice> Tboutons::AskPhonebookTransfer(const std::filesystem::path& file) {
  // A phonebook goes to four kinds of file: the person says which.
  MessageRequest request;
  request.caption = QTr("Transférer l'annuaire");
  request.text = QTr("Vers quel fichier transférer l'annuaire WinFax %1 ?").arg(PathText(file));
  request.icon = MessageIcon::kQuestion;
  request.paths = {PathText(file)};
  request.choices = {QTr("vers &dBase"), QTr("vers &WinPhone"), QTr("vers v&Card"),
                     QTr("vers C&SV")};
  static constexpr TransferId kOffered[] = {TransferId::kDanToDbf, TransferId::kDanToPkg,
                                            TransferId::kDanToVcf, TransferId::kDanToCsv};
  const int answer = services_.showMessage(this, request) - kChoiceBase;
  if (answer < 0 || answer >= 4) return std::nullopt;
  const Transfer& chosen = TransferOf(kOffered[answer]);
  return TransferChoice{chosen.desktop.typeTransfert, chosen.desktop.carnetsAdresses};
}

void Tboutons::OpenFile(const std::filesystem::path& file) {
  std::optional<TransferChoice> choice = TransferForFile(file);
  const DesktopChoice phonebook = TransferOf(TransferId::kDanToDbf).desktop;
  std::error_code error;
  if (choice == TransferChoice{phonebook.typeTransfert, phonebook.carnetsAdresses} &&
      std::filesystem::is_regular_file(file, error)) {
    choice = AskPhonebookTransfer(file);
    if (!choice) return;
  }
  if (!choice) {
    services_.MessageBox(this,
                         QTr("Morvil ouvre les annuaires WinFax (.DAN), les fichiers "
                             "dBase (.DBF), les tableaux CSV (.csv) et les vCard "
                             "(.vcf).\n") +
                             QFile::decodeName(QByteArray::fromStdString(file.native())),
                         ApplicationTitle(), MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  TypeTransfert->SetItemIndex(choice->typeTransfert);
  CarnetsAdresses->SetItemIndex(choice->carnetsAdresses);
  RunChosenDialog(&file);
}

// Any files are taken: what cannot be opened is told, rather than the drop
// refused without a word.
void Tboutons::dragEnterEvent(QDragEnterEvent* event) {
  if (event->mimeData() != nullptr && event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void Tboutons::dropEvent(QDropEvent* event) {
  if (event->mimeData() == nullptr || !event->mimeData()->hasUrls()) return;
  event->acceptProposedAction();
  const std::optional<std::filesystem::path> file = DraggedFile(event->mimeData());
  // Told or opened once the drop is over: the program it came from waits for
  // its end.
  if (!file) {
    QTimer::singleShot(0, this, [this] {
      services_.MessageBox(this, QTr(kOneFileAtATime), ApplicationTitle(),
                           MB_OK | MB_ICONEXCLAMATION);
    });
    return;
  }
  QTimer::singleShot(0, this, [this, path = *file] { OpenFile(path); });
}

void Tboutons::RunChosenDialog(const std::filesystem::path* source) {
  std::unique_ptr<QDialog> dialog;
  try {
    dialog = MakeChosenDialog();
  } catch (const RuntimeError& error) {
    services_.ShowError(this, error);
    return;
  }
  if (!dialog) return;
  if (source != nullptr) {
    auto* transfer = qobject_cast<TTransferDialog*>(dialog.get());
    if (transfer == nullptr || !transfer->OpenSource(*source)) {
      // The reason the command line gives for the same file: a directory is
      // not "not found".
      try {
        (void)fileio::InputFile::Open(*source, *services_.fileSystem);
      } catch (const RuntimeError& error) {
        services_.ShowError(this, error);
        return;
      }
      services_.ShowError(this, RuntimeError(kFileNotFound).AboutFile(source->string()));
      return;
    }
  }
  dialog->exec();
  // The dialog closed itself after its transfer: Enter must reach this window
  // again without a click.
  dialog.reset();
  HandFocusBack(this);
}

void Tboutons::QuitterClick() { close(); }

void Tboutons::AideClick() { services_.showHelp(this, QString::fromLatin1(kHelpTopicMainWindow)); }

void Tboutons::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      if (event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier) {
        Transferer->click();
        return;
      }
      break;
    case Qt::Key_F1:
      if (event->modifiers() == Qt::NoModifier) {
        AideClick();
        return;
      }
      break;
    case Qt::Key_Escape:
      if (event->modifiers() == Qt::NoModifier) {
        Quitter->click();
        return;
      }
      break;
    default:
      break;
  }
  QWidget::keyPressEvent(event);
}

}  // namespace morvil
