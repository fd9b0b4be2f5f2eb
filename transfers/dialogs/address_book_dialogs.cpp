// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#include "transfers/dialogs/address_book_dialogs.h"

#include <QCheckBox>
#include <QPushButton>

#include "formats/files/runtime_error.h"
#include "platform/panel.h"
#include "platform/translated.h"
#include "transfers/drivers/output_choice.h"
#include "transfers/drivers/transfers.h"
#include "transfers/engine/run_transfer.h"

namespace morvil {

namespace {

// Asked for each time: the language is chosen after namespace-scope objects
// are made, so a text kept in one would stay French.
QString Version3Text() { return QTr("vCard &3.0 pour les carnets d'adresses anciens"); }
// The wording has to agree with the code that reads the box: checked gives `VcardVersion::k30`,
// unchecked gives `k40`.
QString Version3Hint() {
  return QTr(
      "Cocher pour écrire des vCard 3.0, que lisent les carnets d'adresses anciens ;\n"
      "sinon les vCard sont écrites en version 4.0.");
}
// The ampersand makes the next letter the box's keyboard shortcut, here V. It isn't shown as text,
// so a translation has to keep one that doesn't clash with another control of the dialog.
QString SemicolonText() { return QTr("Point-&virgule comme séparateur"); }
QString SemicolonHint() {
  return QTr(
      "Cocher pour séparer les champs par des points-virgules, comme l'attendent\n"
      "les tableurs en français ; sinon ils sont séparés par des virgules.");
}

// The dialog becomes the box's Qt parent and deletes it, so callers keep a plain pointer and must
// not free it. The box starts unchecked, which makes vCard 4.0 or the comma the default. `name` is
// read as Latin-1.
QCheckBox* OptionBox(QWidget* dialog, const char* name, const QString& text, const QString& hint) {
  auto* box = new QCheckBox(text, dialog);
  box->setObjectName(QString::fromLatin1(name));
  box->setChecked(false);
  box->setToolTip(hint);
  return box;
}

// The save dialog of an address-book output.
TOpenDialog SaveDialog(const QString& title, const QString& filter, const QString& extension) {
  // The format's own filter is listed first and the catch-all second, so that the dialog's list
  // starts with the files of its kind.
  TOpenDialog dialog;
  dialog.title = title;
  dialog.filters = {filter, QTr("Tous les fichiers (*.*)")};
  dialog.defaultExt = extension;
  dialog.options = ofSaveDialog | ofNoChangeDir;
  return dialog;
}

// Asked for each time: the language is chosen after namespace-scope objects
// are made, so a text kept in one would stay French.
QString VcardFilter() { return QTr("Carnets d'adresses (*.VCF)"); }
QString CsvFilter() { return QTr("Tableaux CSV (*.CSV)"); }

// The hints of a phonebook-source dialog: where its output goes.
void PhonebookSourceHints(TDANDBF& dialog, const QString& extension, const QString& what) {
  // Works on widgets the TDANDBF constructor has already made, hence the call from a derived
  // constructor's body. Both arguments are replaced in one pass: "Le tableau" and "csv" give "Le
  // tableau sera écrit … avec l'extension csv."
  dialog.Chemin->setToolTip(QTr("Chemin de l'annuaire WinFax source.\n%1 sera écrit "
                                "dans le même répertoire, avec le même nom mais avec "
                                "l'extension %2.")
                                .arg(what, extension));
  dialog.Source->setToolTip(
      QTr("Appuyer sur ce bouton pour définir l'annuaire WinFax à transférer."));
  dialog.Lancer->setToolTip(QTr("Lancer le transfert des fiches de l'annuaire"));
}

}  // namespace

// The base builds the common controls and this body turns them into a vCard export. `Version3` has
// to exist before LancerClick or PreviewChoices can run, since both dereference it without a null
// check. FormCreate is called last, once the transfer, the save dialog and the box are in place.
TDANVCF::TDANVCF(QWidget* owner, DialogServices services)
    : TDANDBF(owner, std::move(services), TitleOf(TransferId::kDanToVcf), 0,
              HelpTopicOf(TransferId::kDanToVcf)) {
  setObjectName(QStringLiteral("DANVCF"));
  transfer_ = TransferId::kDanToVcf;
  ChoisirSortie = SaveDialog(QTr("Enregistrer le carnet d'adresses sous"), VcardFilter(),
                             QStringLiteral("vcf"));
  PhonebookSourceHints(*this, QStringLiteral("vcf"), QTr("Le carnet d'adresses"));
  Version3 = OptionBox(this, "Version3", Version3Text(), Version3Hint());
  Version3->setGeometry(scale_.Rect(10, 150, 361, 21));
  setTabOrder(Aide, Version3);
  // The box changes what would be written, so a preview already on display is out of date after a
  // toggle. With `this` as context, the connection ends with the dialog.
  connect(Version3, &QCheckBox::toggled, this, [this] { RefreshPreview(); });
  connect(Lancer, &QPushButton::clicked, this, &TDANVCF::LancerClick);
  FormCreate();
}

void TDANVCF::LancerClick() {
  // The options are completed before Launch and captured by value, so the run keeps the version
  // chosen at the click. The source path, by contrast, is asked for when the lambda runs.
  TransferOptions options = Options();
  options.vcardVersion = Version3->isChecked() ? VcardVersion::k30 : VcardVersion::k40;
  Launch([this, options](TransferUser& user) {
    return RunTransfer(TransferId::kDanToVcf, {.source = SourcePath()}, user, options);
  });
}

// Same construction as TDANVCF, with the separator box in the place of the version box;
// `PointVirgule` likewise has to be made before anything reads the choice.
TDANCSV::TDANCSV(QWidget* owner, DialogServices services)
    : TDANDBF(owner, std::move(services), TitleOf(TransferId::kDanToCsv), 0,
              HelpTopicOf(TransferId::kDanToCsv)) {
  setObjectName(QStringLiteral("DANCSV"));
  transfer_ = TransferId::kDanToCsv;
  ChoisirSortie =
      SaveDialog(QTr("Enregistrer le tableau sous"), CsvFilter(), QStringLiteral("csv"));
  PhonebookSourceHints(*this, QStringLiteral("csv"), QTr("Le tableau"));
  PointVirgule = OptionBox(this, "PointVirgule", SemicolonText(), SemicolonHint());
  PointVirgule->setGeometry(scale_.Rect(10, 150, 361, 21));
  setTabOrder(Aide, PointVirgule);
  connect(PointVirgule, &QCheckBox::toggled, this, [this] { RefreshPreview(); });
  connect(Lancer, &QPushButton::clicked, this, &TDANCSV::LancerClick);
  FormCreate();
}

void TDANCSV::LancerClick() {
  TransferOptions options = Options();
  // Checked, a row of two fields is separated as a;b, otherwise as a,b. PreviewChoices makes the
  // same choice and must change with this line.
  options.csvSeparator = PointVirgule->isChecked() ? ';' : ',';
  Launch([this, options](TransferUser& user) {
    return RunTransfer(TransferId::kDanToCsv, {.source = SourcePath()}, user, options);
  });
}

// Here the phonebook is the output, not the source, so PhonebookSourceHints would mislead: the
// hints, the open dialog and the save dialog are all set for the opposite direction. There is no
// option box, hence nothing to add to the options at launch.
TVCFDAN::TVCFDAN(QWidget* owner, DialogServices services)
    : TDANDBF(owner, std::move(services), TitleOf(TransferId::kVcfToDan), 0,
              HelpTopicOf(TransferId::kVcfToDan)) {
  setObjectName(QStringLiteral("VCFDAN"));
  transfer_ = TransferId::kVcfToDan;
  Chemin->setToolTip(QTr(
      "Chemin du carnet d'adresses vCard source.\nLe fichier annuaire WinFax sera généré dans le "
      "même répertoire, avec le même nom mais avec l'extension DAN."));
  Source->setToolTip(QTr("Appuyer sur ce bouton pour définir le carnet d'adresses à transférer."));
  Lancer->setToolTip(QTr("Lancer le transfert des vCard vers l'annuaire WinFax"));
  // Only the title, the filters and the extension are replaced; the open dialog's other settings
  // stay as they were.
  OuvrirSource.title = QTr("Ouvrir le carnet d'adresses vCard");
  OuvrirSource.filters = {QTr("Carnets d'adresses (*.VCF)"), QTr("Tous les fichiers (*.*)")};
  OuvrirSource.defaultExt = QStringLiteral("VCF");
  ChoisirSortie = SaveDialog(QTr("Enregistrer l'annuaire WinFax sous"), QTr("Annuaires (*.DAN)"),
                             QStringLiteral("DAN"));
  connect(Lancer, &QPushButton::clicked, this, &TVCFDAN::LancerClick);
  FormCreate();
}

std::filesystem::path TDANVCF::UsualOutput() const {
  return ChooseSingleOutput(SourcePath(), Options(), ".vcf").main();
}

std::filesystem::path TDANCSV::UsualOutput() const {
  return ChooseSingleOutput(SourcePath(), Options(), ".csv").main();
}

// A phonebook is chosen as a set of outputs, unlike the single .vcf or .csv file of the other
// dialogs; `main()` gives the one path that stands for the set.
std::filesystem::path TVCFDAN::UsualOutput() const {
  return ChooseOutput(SourcePath(), Options(), OutputKind::kPhonebookSet).main();
}

// Options() is enough here: LaunchOptions adds only the vCard version to the base's options, and
// the extension is .vcf for either version.
std::filesystem::path TDBFVCF::UsualOutput() const {
  return ChooseSingleOutput(SourcePath(), Options(), ".vcf").main();
}

std::filesystem::path TDBFCSV::UsualOutput() const {
  return ChooseSingleOutput(SourcePath(), Options(), ".csv").main();
}

// Must map the box exactly as LancerClick does, or the preview would show another version than the
// one written.
void TDANVCF::PreviewChoices(PreviewRequest& request) const {
  request.options.vcardVersion = Version3->isChecked() ? VcardVersion::k30 : VcardVersion::k40;
}

void TDANCSV::PreviewChoices(PreviewRequest& request) const {
  request.options.csvSeparator = PointVirgule->isChecked() ? ';' : ',';
}

// Options() is called inside the lambda, so the options are gathered when Launch runs it, not
// captured beforehand as in the dialogs with a box.
void TVCFDAN::LancerClick() {
  Launch([this](TransferUser& user) {
    return RunTransfer(TransferId::kVcfToDan, {.source = SourcePath()}, user, Options());
  });
}

// The base is told its target and handles the launch: no click handler is connected here, and the
// box's state reaches the run through LaunchOptions. The box and the save dialog are set before
// ShowDestination is called.
TDBFVCF::TDBFVCF(QWidget* owner, DialogServices services)
    : TDBFDAN5(owner, std::move(services), Target::kVcard) {
  setObjectName(QStringLiteral("DBFVCF"));
  // Under where the output goes: it says what the output is.
  Version3 = OptionBox(this, "Version3", Version3Text(), Version3Hint());
  Version3->setGeometry(scale_.Rect(10, 438, 511, 24));
  ChoisirSortie = SaveDialog(QTr("Enregistrer le carnet d'adresses sous"), VcardFilter(),
                             QStringLiteral("vcf"));
  setTabOrder(Aide, Version3);
  connect(Version3, &QCheckBox::toggled, this, [this] { RefreshPreview(); });
  ShowDestination();
}

// Starts from the base's options so that its own choices are kept, then sets the version. The call
// has to stay qualified: without `TDBFDAN5::` the method would call itself without end.
TransferOptions TDBFVCF::LaunchOptions() const {
  TransferOptions options = TDBFDAN5::LaunchOptions();
  options.vcardVersion = Version3->isChecked() ? VcardVersion::k30 : VcardVersion::k40;
  return options;
}

TDBFCSV::TDBFCSV(QWidget* owner, DialogServices services)
    : TDBFDAN5(owner, std::move(services), Target::kCsv) {
  setObjectName(QStringLiteral("DBFCSV"));
  PointVirgule = OptionBox(this, "PointVirgule", SemicolonText(), SemicolonHint());
  PointVirgule->setGeometry(scale_.Rect(10, 438, 511, 24));
  ChoisirSortie =
      SaveDialog(QTr("Enregistrer le tableau sous"), CsvFilter(), QStringLiteral("csv"));
  setTabOrder(Aide, PointVirgule);
  connect(PointVirgule, &QCheckBox::toggled, this, [this] { RefreshPreview(); });
  ShowDestination();
}

// Extends the base's options in the same way, adding only the separator, which is read from the
// box at each call.
TransferOptions TDBFCSV::LaunchOptions() const {
  TransferOptions options = TDBFDAN5::LaunchOptions();
  options.csvSeparator = PointVirgule->isChecked() ? ';' : ',';
  return options;
}

}  // namespace morvil
