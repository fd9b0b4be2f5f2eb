// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#pragma once

#include "components/profile/profile.h"
#include "formats/dbase/dbf_page.h"
#include "transfers/dialogs/transfer_dialog.h"
#include "transfers/drivers/field_map.h"
#include "transfers/drivers/phones_by_type.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;

namespace morvil {

class TListBox;
class TRadioGroup;

// The dBase-to-phonebook dialog: the user chooses a dBase file, says which of
// its fields feeds each phonebook field, and launches the transfer. The field
// assignment is read from the settings file when the dialog opens and written
// back when a transfer is launched.
class TDBFDAN5 : public TTransferDialog {
  Q_OBJECT
 public:
  TDBFDAN5(QWidget* owner, DialogServices services);

  // Where the dialog's records go: the phonebook, or an address book.
  enum class Target { kPhonebook, kVcard, kCsv };

  TRadioGroup* ChampsWinfax;
  QGroupBox* ChampsDBF;
  TListBox* ListeChamps;
  // Leaves out the records marked deleted; unticked, they are transferred.
  QCheckBox* SansSupprimees;
  // The source's code page: "Automatique" (the file says it, or its text
  // does), then the pages a user may name.
  QLabel* LibellePage;
  QComboBox* PageSource;
  // Through the services' file system; the file and section are placed by FormCreate.
  TProfile ini;
  // Assigns what the names of the file's fields propose, on demand.
  QPushButton* AffecterNoms;
  // Says that the assignment shown is a proposal from the names.
  QLabel* Proposition;
  // What the transfer would do otherwise than the person may think, told
  // before Lancer: a page the file does not name or names wrongly, an item
  // given a field the file lacks. Hidden when there is nothing to tell.
  QLabel* Remarques;

  [[nodiscard]] const FieldMap& fieldMap() const { return fieldMap_; }

  void FormCreate();
  void SourceClick();
  void LancerClick();
  void AideClick() { ShowHelp(); }
  void ChampsWinfaxClick();
  void ListeChampsClick();
  void PageSourceChange();
  void AffecterNomsClick();
  // Opened for a CSV table: its chooser offers tables first, and the field
  // group names columns.
  void PreferCsv();

  [[nodiscard]] std::optional<Preview> MakePreview() override;

 protected:
  TDBFDAN5(QWidget* owner, DialogServices services, Target target);
  // The options of the transfer as the dialog's controls set them.
  [[nodiscard]] virtual TransferOptions LaunchOptions() const;
  [[nodiscard]] std::filesystem::path UsualOutput() const override;
  void SourceTaken() override { ListFields(); }

 private:
  Target target_;
  // The field list, read again in the page chosen.
  // Hides the pages the chosen source cannot be read in, and leaves one
  // chosen for the last source when this one cannot take it.
  void OfferPagesOfTheSource();
  void ListFields();
  void ShowAutomaticPage(const PageDecision& page);
  // Remarques, from the file's page and the assignment as they are now.
  void ShowNotes();

  // Takes the proposal from the names of the file's fields, and says so.
  void TakeProposal(const FieldMap& fields, const std::string& layout,
                    std::vector<PhoneColumns> phonesByType);

  FieldMap fieldMap_;
  // The names of the file's fields (Windows-1252), field 1 first.
  std::vector<AnsiString> names_;
  // What the file's reading said of its page (UTF-8).
  std::vector<std::string> pageNotes_;
  // A recognised export's telephones, placed row by row by their type,
  // until the user assigns a telephone field himself.
  std::vector<PhoneColumns> phonesByType_;
};

}  // namespace morvil
