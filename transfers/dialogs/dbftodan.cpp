// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#include "transfers/dialogs/dbftodan.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QStandardItemModel>

#include "components/feedback/neato_meter.h"
#include "formats/files/runtime_error.h"
#include "formats/text/codepage.h"
#include "platform/list_box.h"
#include "platform/panel.h"
#include "platform/radio_group.h"
#include "platform/translated.h"
#include "transfers/drivers/assignment_choice.h"
#include "transfers/drivers/assignment_from_names.h"
#include "transfers/drivers/output_choice.h"
#include "transfers/drivers/transfers.h"
#include "transfers/engine/preview.h"
#include "transfers/engine/run_transfer.h"
#include "transfers/engine/settings_assignment.h"
#include "transfers/engine/source_kind.h"
#include "transfers/engine/source_page.h"

namespace morvil {

namespace {

// Asked for each time: the language is chosen after namespace-scope objects
// are made, so a text kept in one would stay French.
QString DbaseFieldsCaption() { return QTr(" Champs dBase"); }
QString CsvColumnsCaption() { return QTr(" Colonnes CSV"); }

TransferId TransferIdOf(TDBFDAN5::Target target) {
  switch (target) {
    case TDBFDAN5::Target::kVcard:
      return TransferId::kDbfToVcf;
    case TDBFDAN5::Target::kCsv:
      return TransferId::kDbfToCsv;
    case TDBFDAN5::Target::kPhonebook:
      break;
  }
  return TransferId::kDbfToDan;
}

}  // namespace

TDBFDAN5::TDBFDAN5(QWidget* owner, DialogServices services)
    : TDBFDAN5(owner, std::move(services), Target::kPhonebook) {}

TDBFDAN5::TDBFDAN5(QWidget* owner, DialogServices services, Target target)
    : TTransferDialog(owner, std::move(services), HelpTopicOf(TransferIdOf(target))),
      ini(*services_.fileSystem),
      target_(target) {
  setObjectName(QStringLiteral("DBFDAN5"));
  setWindowTitle(TitleOf(TransferIdOf(target)));
  // Taller than the stored form by one row: where the output will go.
  // An address book's dialog has one row more: its one choice, under where
  // the output goes.
  // A row more at the bottom: the proposal from the names and its button.
  // And one over it: what the transfer would do that the person should know
  // before launching it.
  SetUpForm(*this, scale_, 750, target == Target::kPhonebook ? 527 : 557);

  Chemin->setGeometry(scale_.Rect(10, 10, 511, 31));
  Chemin->setToolTip(
      target == Target::kPhonebook
          ? QTr("Chemin du fichier dBase source.\nLe fichier annuaire WinFax sera "
                "généré dan le même répertoire, avec le même nom mais avec "
                "l'extension DAN.")
          : QTr("Chemin du fichier dBase source.\nLe carnet d'adresses sera écrit "
                "dans le même répertoire, avec le même nom mais avec l'extension %1.")
                .arg(target == Target::kVcard ? QStringLiteral("vcf") : QStringLiteral("csv")));
  Source->setGeometry(scale_.Rect(530, 7, 212, 37));
  Source->setToolTip(QTr("Appuyer sur ce bouton pour définir le fichier dBase à transférer."));

  ChampsWinfax = new TRadioGroup(this);
  ChampsWinfax->setObjectName(QStringLiteral("ChampsWinfax"));
  // The group names what the fields are filled in: the phonebook's, a
  // card's, a table's columns.
  ChampsWinfax->setTitle(target == Target::kVcard ? QTr(" Champs vCard ")
                         : target == Target::kCsv ? QTr(" Colonnes CSV ")
                                                  : QTr(" Champs Winfax "));
  ChampsWinfax->setGeometry(scale_.Rect(10, 45, 321, 346));
  ChampsWinfax->SetColumns(2);
  QStringList captions;
  for (AnsiView caption : FieldMap::Captions()) {
    captions.append(QString::fromStdString(AnsiToUtf8(caption)));
  }
  ChampsWinfax->SetItems(captions);
  ChampsWinfax->SetItemIndex(0);

  ChampsDBF = new QGroupBox(DbaseFieldsCaption(), this);
  ChampsDBF->setObjectName(QStringLiteral("ChampsDBF"));
  SetTag(*ChampsDBF, 100);
  ChampsDBF->setGeometry(scale_.Rect(335, 45, 187, 346));
  ListeChamps = new TListBox(ChampsDBF);
  ListeChamps->setObjectName(QStringLiteral("ListeChamps"));
  SetTag(*ListeChamps, 200);
  // The page sits under the list: it decides how the names above read.
  ListeChamps->setGeometry(scale_.Rect(10, 25, 166, 255));
  ListeChamps->SetItemHeight(scale_(20));
  PageSource = new QComboBox(ChampsDBF);
  PageSource->setObjectName(QStringLiteral("PageSource"));
  PageSource->setGeometry(scale_.Rect(10, 308, 166, 28));
  // Shown as the user knows each page; the data is the name the core reads.
  static constexpr std::pair<const char*, const char*> kPages[] = {
      {N_("Automatique"), ""},        {"DOS 850", "850"},       {"DOS 437", "437"},
      {"Windows-1252", "1252"},       {"UTF-8", "utf-8"},       {"ISO-8859-1", "iso-8859-1"},
      {"ISO-8859-15", "iso-8859-15"}, {"Windows-1250", "1250"}, {"DOS 852", "852"},
      {"Windows-1251", "1251"},       {"DOS 866", "866"},       {"Windows-1253", "1253"},
      {"Windows-1254", "1254"},       {"Windows-1257", "1257"}, {"ISO-8859-2", "iso-8859-2"},
      {"KOI8-R", "koi8-r"},           {"KOI8-U", "koi8-u"},     {"DOS 865", "865"},
      {"Mac Roman", "macintosh"},
  };
  for (const auto& [shown, name] : kPages) {
    PageSource->addItem(QTr(shown), QString::fromLatin1(name));
  }
  PageSource->setCurrentIndex(0);
  PageSource->setToolTip(
      QTr("Page de code du fichier dBase. Automatique : celle du fichier .cpg voisin,\nsinon celle "
          "de l'en-tête, sinon celle que le texte montre ; un texte illisible\ndans la page "
          "indiquée est lu dans celle où il se lit."));
  LibellePage = new QLabel(QTr("Page de &code :"), ChampsDBF);
  LibellePage->setObjectName(QStringLiteral("LibellePage"));
  LibellePage->setGeometry(scale_.Rect(10, 286, 166, 20));
  LibellePage->setBuddy(PageSource);

  Lancer->setGeometry(scale_.Rect(530, 55, 212, 37));
  Lancer->setToolTip(target == Target::kPhonebook
                         ? QTr("Lancer le transfert des fiches dBase vers l'annuaire WinFax")
                         : QTr("Lancer le transfert des fiches dBase vers le carnet d'adresses"));
  Lancer->setDefault(true);
  // Two lines: the column of buttons is narrower than the sentence.
  SansSupprimees = new QCheckBox(QTr("&Ne pas transférer\nles fiches supprimées"), this);
  SansSupprimees->setObjectName(QStringLiteral("SansSupprimees"));
  SansSupprimees->setGeometry(scale_.Rect(530, 250, 212, 45));
  SansSupprimees->setChecked(false);
  SansSupprimees->setToolTip(
      QTr("Cocher pour laisser de côté les fiches dBase marquées supprimées ;\nsinon elles sont "
          "transférées comme les autres."));
  Annuler->setGeometry(scale_.Rect(530, 310, 212, 37));
  Aide->setGeometry(scale_.Rect(530, 355, 212, 37));
  Progression->setGeometry(scale_.Rect(530, 105, 211, 36));
  SetUpMeter(0);
  // In the free stretch of the column of buttons, and a row under the form.
  BoutonApercu->setGeometry(scale_.Rect(530, 152, 212, 37));
  EnregistrerSous->setGeometry(scale_.Rect(530, 197, 212, 37));
  Destination->setGeometry(scale_.Rect(10, 400, 732, 31));
  ChoisirSortie.title = QTr("Enregistrer l'annuaire WinFax sous");
  ChoisirSortie.filters = {QTr("Annuaires (*.DAN)"), QTr("Tous les fichiers (*.*)")};
  ChoisirSortie.defaultExt = QStringLiteral("DAN");
  ChoisirSortie.options = ofSaveDialog | ofNoChangeDir;

  // Chemin takes no focus; the list is the only stop inside its group.
  setTabOrder(Source, ChampsWinfax->Item(0));
  for (int i = 1; i < ChampsWinfax->ItemCount(); ++i) {
    setTabOrder(ChampsWinfax->Item(i - 1), ChampsWinfax->Item(i));
  }
  setTabOrder(ChampsWinfax->Item(ChampsWinfax->ItemCount() - 1), ListeChamps);
  setTabOrder(ListeChamps, PageSource);
  // Down the column of buttons as it reads.
  setTabOrder(PageSource, Lancer);
  setTabOrder(Lancer, BoutonApercu);
  setTabOrder(BoutonApercu, EnregistrerSous);
  setTabOrder(EnregistrerSous, SansSupprimees);
  setTabOrder(SansSupprimees, Annuler);
  setTabOrder(Annuler, Aide);

  OuvrirSource.title = QTr("Ouvrir le fichier dBase");
  // A CSV file is read as a dBase file whose fields are its columns.
  OuvrirSource.filters = {QStringLiteral("dBase (*.DBF)"), QTr("Tableaux CSV (*.CSV)"),
                          QTr("Tous les fichiers (*.*)")};
  OuvrirSource.filterTitles = {OuvrirSource.title, QTr("Ouvrir le tableau CSV")};
  if (target != Target::kPhonebook) {
    OuvrirSource.filters.removeAt(1);
    OuvrirSource.filterTitles.removeAt(1);
  }
  OuvrirSource.defaultExt = QStringLiteral("DBF");
  OuvrirSource.options = ofReadOnly | ofNoChangeDir | ofPathMustExist | ofFileMustExist;

  const int notesTop = target == Target::kPhonebook ? 438 : 468;
  Remarques = new QLabel(this);
  Remarques->setObjectName(QStringLiteral("Remarques"));
  Remarques->setGeometry(scale_.Rect(10, notesTop, 732, 40));
  Remarques->setWordWrap(true);
  Remarques->setTextFormat(Qt::PlainText);
  Remarques->hide();
  const int proposalTop = notesTop + 46;
  Proposition = new QLabel(this);
  Proposition->setObjectName(QStringLiteral("Proposition"));
  Proposition->setGeometry(scale_.Rect(10, proposalTop, 511, 37));
  Proposition->setWordWrap(true);
  Proposition->hide();
  AffecterNoms = new QPushButton(QTr("Affecter d'après les noms"), this);
  AffecterNoms->setObjectName(QStringLiteral("AffecterNoms"));
  AffecterNoms->setGeometry(scale_.Rect(530, proposalTop, 212, 37));
  AffecterNoms->setToolTip(
      QTr("Donner à chaque champ de l'annuaire le champ dont le nom le désigne\n(Nom, Prénom, "
          "Ville, Société...). Rien n'est enregistré avant le lancement."));
  setTabOrder(Aide, AffecterNoms);
  connect(AffecterNoms, &QPushButton::clicked, this, &TDBFDAN5::AffecterNomsClick);

  connect(Source, &QPushButton::clicked, this, &TDBFDAN5::SourceClick);
  connect(Lancer, &QPushButton::clicked, this, &TDBFDAN5::LancerClick);
  connect(ChampsWinfax, &TRadioGroup::Click, this, &TDBFDAN5::ChampsWinfaxClick);
  connect(ChampsWinfax, &TRadioGroup::Exit, this, &TDBFDAN5::ChampsWinfaxClick);
  connect(ListeChamps, &TListBox::Click, this, &TDBFDAN5::ListeChampsClick);
  connect(PageSource, &QComboBox::currentIndexChanged, this, &TDBFDAN5::PageSourceChange);
  // The preview shows what the transfer writes: with or without those records.
  connect(SansSupprimees, &QCheckBox::toggled, this, [this] { RefreshPreview(); });

  FormCreate();
}

void TDBFDAN5::FormCreate() {
  // Always the current directory's file, even when its path cannot be had: a
  // bare name would be looked for in the configuration directory instead.
  const std::filesystem::path settings = SettingsFileInCurrentDirectory();
  SetUpProfile(ini, settings);
  // Warnings about hand-edited entries are the command line's to tell; the
  // dialog shows each number as it reads it.
  const SettingsAssignment held =
      ReadSettingsAssignment(settings, MissingSettings::kAssignsNothing, *services_.fileSystem);
  // The entries before a faulty one are kept; the dialog opens all the same.
  fieldMap_ = held.fields;
  // A file that is no settings file is told when the launched assignment
  // cannot be kept in it.
  if (held.error && held.file != ini::FileState::kForeign) services_.ShowError(this, *held.error);
  SetSourcePath({});
}

void TDBFDAN5::PreferCsv() {
  OuvrirSource.title = QTr("Ouvrir le tableau CSV");
  OuvrirSource.filters = {QTr("Tableaux CSV (*.CSV)"), QStringLiteral("dBase (*.DBF)"),
                          QTr("Tous les fichiers (*.*)")};
  OuvrirSource.filterTitles = {OuvrirSource.title, QTr("Ouvrir le fichier dBase")};
  OuvrirSource.defaultExt = QStringLiteral("CSV");
  ChampsDBF->setTitle(CsvColumnsCaption());
}

void TDBFDAN5::OfferPagesOfTheSource() {
  // A table is read only in the pages its reader has: the others would be
  // passed over without a word, so they are not offered.
  const SourceKind kind = IsCsvSource(SourcePath()) ? SourceKind::kCsv : SourceKind::kDbase;
  auto* view = qobject_cast<QListView*>(PageSource->view());
  for (int i = 1; i < PageSource->count(); ++i) {
    const std::optional<TextPage> page =
        ParsePageName(PageSource->itemData(i).toString().toStdString());
    const bool offered = page && SourceReadsPage(kind, *page);
    if (view != nullptr) view->setRowHidden(i, !offered);
    // Disabled too: the arrow keys on the closed list pass over it then.
    if (auto* model = qobject_cast<QStandardItemModel*>(PageSource->model())) {
      if (QStandardItem* item = model->item(i)) item->setEnabled(offered);
    }
    if (!offered && PageSource->currentIndex() == i) {
      const QSignalBlocker quiet(PageSource);
      PageSource->setCurrentIndex(0);
    }
  }
}

void TDBFDAN5::ListFields() {
  // A table's fields are its columns, and the group says so.
  ChampsDBF->setTitle(IsCsvSource(SourcePath()) ? CsvColumnsCaption() : DbaseFieldsCaption());
  OfferPagesOfTheSource();
  ListeChamps->Clear();
  names_.clear();
  pageNotes_.clear();
  PageDecision page;
  try {
    for (const AnsiString& name :
         ListDbfFields(SourcePath(), LaunchOptions(), &pageNotes_, &page)) {
      ListeChamps->AddItem(QString::fromStdString(AnsiToUtf8(name)));
      names_.push_back(name);
    }
  } catch (const RuntimeError& error) {
    ListeChamps->Clear();
    names_.clear();
    pageNotes_.clear();
    ShowNotes();
    services_.ShowError(this, error);
    return;
  }
  if (!names_.empty()) names_.erase(names_.begin());  // "< Aucun >"
  ShowAutomaticPage(page);
  // The assignment is chosen as every command chooses it: one that takes no
  // field of this file would be refused, so the names' proposal (or the
  // export layout a CSV header is) is shown instead. Nothing is saved before
  // Lancer.
  SourceAssignment chosen =
      ChooseAssignment(names_, IsCsvSource(SourcePath()), nullptr, fieldMap_, false);
  if (chosen.FromNames()) {
    TakeProposal(chosen.fields, chosen.layout, std::move(chosen.phonesByType));
  } else {
    // Another file's names: a proposal made for the previous one is no
    // longer what the dialog shows.
    Proposition->hide();
    phonesByType_.clear();
  }
  ChampsWinfaxClick();
  ShowNotes();
  RefreshPreview();
}

void TDBFDAN5::ShowNotes() {
  std::vector<std::string> notes = pageNotes_;
  if (!names_.empty()) {
    const FieldMap::SourceFields kind = IsCsvSource(SourcePath())
                                            ? FieldMap::SourceFields::kCsvColumns
                                            : FieldMap::SourceFields::kDbaseFields;
    const FieldMap::OutputFields output = target_ == Target::kVcard ? FieldMap::OutputFields::kVcard
                                          : target_ == Target::kCsv
                                              ? FieldMap::OutputFields::kCsv
                                              : FieldMap::OutputFields::kPhonebook;
    for (std::string& note :
         fieldMap_.AbsentFieldWarnings(static_cast<int>(names_.size()), kind, output)) {
      notes.push_back(std::move(note));
    }
  }
  QStringList lines;
  for (const std::string& note : notes) lines.append(QString::fromStdString(note));
  Remarques->setVisible(!lines.isEmpty());
  Remarques->setToolTip(lines.join(QLatin1Char('\n')));
  // Two lines fit: past them, the first one and a count, the whole list
  // in the hint.
  if (lines.size() > 2) {
    lines = QStringList{lines.front(), QTr("... et %1 autres remarques").arg(lines.size() - 1)};
  }
  Remarques->setText(lines.join(QLatin1Char('\n')));
}

void TDBFDAN5::TakeProposal(const FieldMap& fields, const std::string& layout,
                            std::vector<PhoneColumns> phonesByType) {
  fieldMap_ = fields;
  phonesByType_ = std::move(phonesByType);
  QString text = QTr("Affectation proposée d'après les noms des champs");
  if (!layout.empty()) text += QStringLiteral(" (%1)").arg(QString::fromStdString(layout));
  if (!phonesByType_.empty()) text += QTr(", téléphones d'après leur type");
  Proposition->setText(text + QTr(" : vérifiez-la avant de lancer."));
  Proposition->show();
}

void TDBFDAN5::AffecterNomsClick() {
  if (ListeChamps->Count() == 0) return;
  NameProposal proposal = ProposeFromNames(names_);
  TakeProposal(
      proposal.fields, proposal.layout,
      IsCsvSource(SourcePath()) ? std::move(proposal.phonesByType) : std::vector<PhoneColumns>{});
  ChampsWinfaxClick();
  ShowNotes();
  RefreshPreview();
}

// The automatic entry says which page the text decided on, so that the user
// sees the guess and may pick another, while the choice stays automatic for
// the next file.
void TDBFDAN5::ShowAutomaticPage(const PageDecision& page) {
  // A page the user named reads the file without a guess: the automatic
  // entry keeps what it said of this file.
  if (PageSource->currentIndex() != 0) return;
  const bool guessed = page.origin == PageOrigin::kContent && !page.page.IsUtf8();
  PageSource->setItemText(
      0, guessed ? QTr("Automatique (%1, devinée)").arg(QString::fromStdString(page.page.name()))
                 : QTr("Automatique"));
}

TransferOptions TDBFDAN5::LaunchOptions() const {
  TransferOptions options = Options();
  options.skipDeleted = SansSupprimees->isChecked();
  options.sourcePage = ParsePageName(PageSource->currentData().toString().toStdString());
  // The notes of a page the text overruled point to the list beside them.
  options.howToImposePage =
      QTr("choisissez une autre page dans la liste « Page de code »").toStdString();
  // A CSV table is read in the page chosen when its reader has it, as
  // --page-source reads it; in another page its text decides, as under
  // "Automatique".
  if (options.sourcePage) {
    if (const std::optional<CsvEncoding> encoding = CsvEncodingOfPage(*options.sourcePage)) {
      options.csvEncoding = *encoding;
    }
  }
  return options;
}

void TDBFDAN5::SourceClick() {
  if (!ChooseSource()) return;
  ListFields();
}

// Another page reads the names (and the values) otherwise: the list and the
// preview follow.
void TDBFDAN5::PageSourceChange() {
  if (!SourcePath().empty()) ListFields();
}

void TDBFDAN5::LancerClick() {
  const TransferOptions options = LaunchOptions();
  Launch([this, options](TransferUser& user) {
    TransferInputs inputs{
        .source = SourcePath(), .assignment = &fieldMap_, .keepAssignmentIn = &ini};
    switch (target_) {
      case Target::kVcard:
        return RunTransfer(TransferId::kDbfToVcf, inputs, user, options);
      case Target::kCsv:
        return RunTransfer(TransferId::kDbfToCsv, inputs, user, options);
      case Target::kPhonebook:
        break;
    }
    if (IsCsvSource(SourcePath())) {
      inputs.phonesByType = &phonesByType_;
      return RunTransfer(TransferId::kCsvToDan, inputs, user, options);
    }
    return RunTransfer(TransferId::kDbfToDan, inputs, user, options);
  });
}

void TDBFDAN5::ChampsWinfaxClick() {
  const int item = ChampsWinfax->ItemIndex();
  if (item < 0 || item >= FieldMap::kUsedEntries) return;
  const int field = fieldMap_.Entry(item);
  // A number past the file's fields chooses nothing: keeping the previous
  // choice would show another item's field as this one's.
  ListeChamps->SetItemIndex(field < ListeChamps->Count() ? field : -1);
}

void TDBFDAN5::ListeChampsClick() {
  const int item = ChampsWinfax->ItemIndex();
  const int field = ListeChamps->ItemIndex();
  if (item < 0 || item >= FieldMap::kUsedEntries || field < 0) return;
  fieldMap_.SetEntry(item, static_cast<std::uint8_t>(field));
  // A telephone the user places himself is no longer placed by its type.
  for (const std::size_t v : {kV5Telephone1, kV5Telephone2, kV5Telecopie, kV5Modem}) {
    if (kFillRecordItem[v] == item) phonesByType_.clear();
  }
  ShowNotes();
  RefreshPreview();
}

std::optional<Preview> TDBFDAN5::MakePreview() {
  // An assignment that takes nothing yet is one the user is making: the
  // window shows its items, none fed, rather than the refusal the transfer
  // would give.
  const int fieldCount = ListeChamps->Count() - 1;
  bool takesSomething = false;
  for (int item = 0; item < FieldMap::kUsedEntries; ++item) {
    const int field = fieldMap_.Entry(item);
    takesSomething = takesSomething || (field != 0 && field <= fieldCount);
  }
  if (!takesSomething) {
    Preview unfed;
    for (const AnsiView caption : FieldMap::Captions()) {
      unfed.columns.push_back(AnsiToUtf8(caption));
      unfed.fed.push_back(false);
    }
    unfed.recordCount = -1;
    return unfed;
  }
  try {
    PreviewRequest request(LaunchOptions());
    request.source = SourcePath();
    request.fieldMap = fieldMap_;
    request.phonesByType = phonesByType_;
    request.rows = kPreviewRows;
    // A CSV table goes to a phonebook in this window too.
    const TransferId transfer = target_ == Target::kPhonebook && IsCsvSource(SourcePath())
                                    ? TransferId::kCsvToDan
                                    : TransferIdOf(target_);
    return PreviewTransfer(transfer, request);
  } catch (const RuntimeError& error) {
    services_.ShowError(this, error);
    return std::nullopt;
  }
}

std::filesystem::path TDBFDAN5::UsualOutput() const {
  return ChooseOutput(SourcePath(), Options(), OutputKind::kPhonebookSet).main();
}

}  // namespace morvil
