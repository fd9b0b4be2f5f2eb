// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
// The three transfer dialogs driven headless: the file chooser and the boxes
// answered by a script, the files written checked byte by byte.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QTableWidget>
#include <QtTest/QTest>
#include <cerrno>
#include <functional>
#include <memory>

#include "components/feedback/neato_meter.h"
#include "formats/files/fileio.h"
#include "formats/phonebook/phonebook_layout.h"
#include "platform/list_box.h"
#include "platform/panel.h"
#include "platform/radio_group.h"
#include "tests/app/dialog_test_support.h"
#include "tests/app/scripted_desk.h"
#include "tests/support/faulty_file_system.h"
#include "tests/support/temp_dir.h"
#include "tests/transfers/fixtures.h"
#include "transfers/dialogs/address_book_dialogs.h"
#include "transfers/dialogs/dantodbf.h"
#include "transfers/dialogs/dantopkg.h"
#include "transfers/dialogs/dbftodan.h"
#include "transfers/dialogs/preview_window.h"

namespace morvil {
namespace {

using testing::A;
using testing::ControlRow;
using testing::ExpectControls;
using testing::PathText;
using testing::ReadAll;
using testing::ScriptedDesk;

// Drives the transfer dialogs with mouse and key events and checks their widgets, the boxes they
// show and the files they write. A ScriptedDesk plays the person: a test queues files to choose
// and answers to give, hands its Services() to the dialog, and reads back the messages, file
// dialogs and help topics it recorded. The DialogTest fixture makes a temporary directory current,
// so the morvil.ini read and written is normally the one there. Tests of one dialog open it with
// Open; tables over several kinds build theirs through kKinds, with a new desk for each pass.
const QString kNoSource =
    QStringLiteral("Saisissez un nom de fichier en appuyant sur le bouton Source.");

// Holds what a dialog under test needs around it: a directory, the current directory set to it,
// and a desk. gtest builds a new fixture for each test, so no file, queued answer or recorded
// message passes from one test to the next.
class DialogTest : public ::testing::Test {
 protected:
  // Runs after the test body, when the dialogs held there have been destroyed, so a cursor still
  // in force was pushed without its pop. The override cursor belongs to the application and would
  // otherwise carry over into the next test.
  void TearDown() override {
    EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "the hourglass was left on";
  }

  // Builds a dialog without a parent on the desk's services, replacing the file system when one is
  // passed, and returns it shown and active. The caller owns it. Waiting for activation matters,
  // as the tests then send key presses and ask which widget has the focus.
  template <typename Dialog>
  std::unique_ptr<Dialog> Open(fileio::FileSystem* fileSystem = nullptr) {
    DialogServices services = desk.Services();
    if (fileSystem != nullptr) services.fileSystem = fileSystem;
    auto dialog = std::make_unique<Dialog>(nullptr, services);
    dialog->show();
    dialog->activateWindow();
    // gtest's ASSERT macros return without a value, so a function with a result has to use EXPECT:
    // a window that fails to become active is reported and the test goes on.
    EXPECT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
    return dialog;
  }

  // Three contacts in a dBase file with the fields NOM, PRENOM, VILLE, NOTES.
  // Fields named as their contents (NOM, PRENOM, VILLE, NOTES), or, for the
  // tests that assign by hand, named so that no proposal comes from them.
  enum class Names { kMeaningful, kMeaningless };
  // The records differ where the tests look: record 1, counted from 0, has the accented first name
  // and the one note, and record 2 has no first name. Both kinds of names give the same contents
  // in the same order, so field 3 is the town either way. The path returned lies in the test's
  // directory.
  std::filesystem::path WriteClients(const char* name = "clients.dbf",
                                     Names names = Names::kMeaningful) {
    const std::filesystem::path path = dir / name;
    const bool meaningful = names == Names::kMeaningful;
    testing::WriteDbf(path,
                      {{meaningful ? "NOM" : "CHAMP_A", 'C', 20},
                       {meaningful ? "PRENOM" : "CHAMP_B", 'C', 20},
                       {meaningful ? "VILLE" : "CHAMP_C", 'C', 20},
                       {meaningful ? "NOTES" : "CHAMP_D", 'C', 60}},
                      {{A("Dupont"), A("Jean"), A("Caen"), A("")},
                       {A("Martin"), A("Hélène"), A("Paris"), A("Sonner deux fois")},
                       {A("Durand"), A(""), A("Lyon"), A("")}});
    return path;
  }

  testing::TempDir dir;
  // Built from dir, so it must be declared after it. Members are destroyed in reverse order, which
  // ends the use of the directory as the current one before dir itself goes.
  testing::CurrentDirectory cwd{dir.path()};
  ScriptedDesk desk;
};

// ------------------------------------------------------------ dBase to phonebook

TEST_F(DialogTest, DbfToPhonebookFormAsStored) {
  auto dialog = Open<TDBFDAN5>();
  EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Transfert de dBase vers WinFax"));
  const FormScale scale = FormScale::ForScreen();
  // Three rows taller than the stored form: where the phonebook will go,
  // the remarks before Lancer, and the proposal from the names.
  EXPECT_EQ(dialog->size(), scale.Size(750, 527));
  // Equal limits mean that the form cannot be resized.
  EXPECT_EQ(dialog->minimumSize(), dialog->maximumSize());
  // The places are design values that ExpectControls scales for the screen before comparing.
  // QWidget::geometry() is relative to the parent, so a control inside a group box gives its place
  // in that box: ListeChamps at 10, 25 is measured from the corner of ChampsDBF, not from the
  // form's.
  ExpectControls(
      *dialog,
      {
          {"Chemin", {10, 10, 511, 31}, 0, ""},
          {"Source", {530, 7, 212, 37}, 12, "<-    &Source"},
          {"ChampsWinfax", {10, 45, 321, 346}, 0, " Champs Winfax "},
          {"ChampsDBF", {335, 45, 187, 346}, 100, " Champs dBase"},
          {"ListeChamps", {10, 25, 166, 255}, 200, ""},
          {"LibellePage", {10, 286, 166, 20}, 0, "Page de &code :"},
          {"PageSource", {10, 308, 166, 28}, 0, ""},
          {"Lancer", {530, 55, 212, 37}, 1, "&Lancer le transfert"},
          {"SansSupprimees", {530, 250, 212, 45}, 0, "&Ne pas transférer\nles fiches supprimées"},
          {"Annuler", {530, 310, 212, 37}, 2, "&Annuler"},
          {"Aide", {530, 355, 212, 37}, 99, "A&ide"},
          {"Progression", {530, 105, 211, 36}, 0, ""},
          {"BoutonApercu", {530, 152, 212, 37}, 0, "A&perçu..."},
          {"EnregistrerSous", {530, 197, 212, 37}, 0, "&Enregistrer sous..."},
          {"Destination", {10, 400, 732, 31}, 0, "Sortie : à côté du fichier source"},
          {"Remarques", {10, 438, 732, 40}, 0, ""},
          {"AffecterNoms", {530, 484, 212, 37}, 0, "Affecter d'après les noms"},
      });
  EXPECT_FALSE(dialog->Proposition->isVisible());
  EXPECT_FALSE(dialog->Remarques->isVisible());
  EXPECT_TRUE(dialog->Chemin->Caption().isEmpty());
  // The first control in tab order that takes the focus has it.
  EXPECT_EQ(QApplication::focusWidget(), dialog->Source)
      << QApplication::focusWidget()->objectName().toStdString();
  EXPECT_EQ(dialog->Chemin->toolTip(),
            QStringLiteral("Chemin du fichier dBase source.\nLe fichier annuaire WinFax sera "
                           "généré dan le même répertoire, avec le même nom mais avec "
                           "l'extension DAN."));
  EXPECT_EQ(dialog->Source->toolTip(),
            QStringLiteral("Appuyer sur ce bouton pour définir le fichier dBase à transférer."));
  EXPECT_EQ(dialog->Lancer->toolTip(),
            QStringLiteral("Lancer le transfert des fiches dBase vers l'annuaire WinFax"));

  ASSERT_EQ(dialog->ChampsWinfax->ItemCount(), 22);
  EXPECT_EQ(dialog->ChampsWinfax->ItemIndex(), 0);
  EXPECT_EQ(dialog->ChampsWinfax->Item(0)->text(), QStringLiteral("Qualité"));
  EXPECT_EQ(dialog->ChampsWinfax->Item(14)->text(), QStringLiteral("Numéro Minitel"));
  EXPECT_EQ(dialog->ChampsWinfax->Item(21)->text(), QStringLiteral("Notes"));
  // Eleven down the first column, then eleven down the second.
  for (int i = 0; i < 11; ++i) {
    // RadioGroupItemRects puts (22 + 2 - 1) / 2 = 11 items in a column. Item 11 then has 11 / 11 =
    // 1 for its column and 11 % 11 = 0 for its row, so it sits beside item 0, and item 21 beside
    // item 10. Each pair i and i + 11 must share a height.
    EXPECT_EQ(dialog->ChampsWinfax->Item(i)->x(), dialog->ChampsWinfax->Item(0)->x());
    EXPECT_EQ(dialog->ChampsWinfax->Item(i + 11)->y(), dialog->ChampsWinfax->Item(i)->y());
    EXPECT_GT(dialog->ChampsWinfax->Item(i + 11)->x(), dialog->ChampsWinfax->Item(i)->x());
  }
  EXPECT_EQ(dialog->ListeChamps->Count(), 0);
  EXPECT_FALSE(dialog->Progression->isVisible());
  EXPECT_EQ(dialog->Progression->Total(), 500);
  EXPECT_EQ(dialog->Progression->Completed(), 0);
  EXPECT_EQ(dialog->Progression->BackColor(), clBtnFace);
  EXPECT_EQ(dialog->Progression->ForeColor(), clBtnText);

  // The radio group is a single tab stop: it shows up once, under the text of its chosen item,
  // because TabOrder names auto-exclusive buttons by their text. The other entries are object
  // names. Panels and the meter do not take the focus and so are absent.
  EXPECT_EQ(testing::TabOrder(*dialog, dialog->Source),
            (std::vector<QString>{"Source", "Qualité", "ListeChamps", "PageSource", "Lancer",
                                  "BoutonApercu", "EnregistrerSous", "SansSupprimees", "Annuler",
                                  "Aide", "AffecterNoms"}));
  // The page is the file's own until the user names one.
  EXPECT_EQ(dialog->PageSource->itemText(0), QStringLiteral("Automatique"));
  EXPECT_EQ(dialog->PageSource->currentIndex(), 0);

  EXPECT_EQ(dialog->OuvrirSource.title, QStringLiteral("Ouvrir le fichier dBase"));
  // CSV files are listed too: they are read as dBase files of their columns.
  EXPECT_EQ(dialog->OuvrirSource.filters, (QStringList{"dBase (*.DBF)", "Tableaux CSV (*.CSV)",
                                                       QStringLiteral("Tous les fichiers (*.*)")}));
  EXPECT_EQ(dialog->OuvrirSource.defaultExt, QStringLiteral("DBF"));
  EXPECT_EQ(dialog->OuvrirSource.options,
            ofReadOnly | ofNoChangeDir | ofPathMustExist | ofFileMustExist);

  // Enter away from the buttons launches; Escape cancels.
  dialog->ChampsWinfax->Item(0)->setFocus();
  // No source has been chosen, so the launch is refused with a box and the dialog stays open. That
  // single message proves that Enter reached Lancer, and the window is still there for Escape to
  // close.
  QTest::keyClick(dialog->ChampsWinfax->Item(0), Qt::Key_Return);
  EXPECT_EQ(desk.Texts(), std::vector<QString>{kNoSource});
  QTest::keyClick(dialog.get(), Qt::Key_Escape);
  EXPECT_FALSE(dialog->isVisible());
  EXPECT_EQ(dialog->result(), mrCancel);
}

TEST_F(DialogTest, LancerBeforeSourceSaysSoAndTouchesNothing) {
  auto dialog = Open<TDBFDAN5>();
  QTest::mouseClick(dialog->Lancer, Qt::LeftButton);
  ASSERT_EQ(desk.messages.size(), 1u);
  EXPECT_EQ(desk.messages[0].request.text, kNoSource);
  EXPECT_EQ(desk.messages[0].request.caption, QStringLiteral("Erreur"));
  EXPECT_TRUE(dialog->isVisible());
  // An empty directory shows that the refusal comes before anything is saved: neither an output
  // nor morvil.ini has been made.
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{});
}

// Assigns four fields by both means of input, then launches. The chosen radio item is the
// phonebook field being filled and the list row is the number of the dBase field that fills it,
// with row 0 for "< Aucun >". Row n is therefore field n, the number that fieldMap() holds and
// morvil.ini stores.
TEST_F(DialogTest, AssignFieldsByMouseAndKeyboardThenTransfer) {
  const std::filesystem::path source = WriteClients("clients.dbf", Names::kMeaningless);
  auto dialog = Open<TDBFDAN5>();
  // The file has to be queued before the click on Source, since the file chooser asks the desk for
  // its answer during that click.
  desk.Choose(source);
  QTest::mouseClick(dialog->Source, Qt::LeftButton);
  EXPECT_EQ(dialog->SourcePath(), source);
  EXPECT_EQ(dialog->Chemin->Caption(), PathText(source));
  // Four fields and the "< Aucun >" row before them.
  ASSERT_EQ(dialog->ListeChamps->Count(), 5);
  EXPECT_EQ(dialog->ListeChamps->item(0)->text(), QStringLiteral("< Aucun >"));
  EXPECT_EQ(dialog->ListeChamps->item(4)->text(), QStringLiteral("CHAMP_D"));
  // No settings file and names that mean nothing: every field on "< Aucun >",
  // shown for the selected item.
  EXPECT_EQ(dialog->ListeChamps->ItemIndex(), 0);

  TRadioGroup& fields = *dialog->ChampsWinfax;
  TListBox& list = *dialog->ListeChamps;
  // "Nom" <- NOM with the mouse.
  QTest::mouseClick(fields.Item(2), Qt::LeftButton);
  // An item view takes its mouse events through its viewport, and visualItemRect gives the row's
  // place in the viewport's coordinates, so the click must go there and not to the list itself.
  QTest::mouseClick(list.viewport(), Qt::LeftButton, {},
                    list.visualItemRect(list.item(1)).center());
  // "Prénom" <- PRENOM with the keyboard: up in the group, down twice in the list.
  fields.Item(2)->setFocus();
  // An arrow key moves the choice as well as the focus, from item 2 to item 1. Nothing fills item
  // 1 yet, so the list goes back from row 1 to row 0, and the two Down keys that follow reach row
  // 2, PRENOM's place.
  QTest::keyClick(fields.Item(2), Qt::Key_Up);
  EXPECT_EQ(fields.ItemIndex(), 1);
  EXPECT_EQ(list.ItemIndex(), 0);
  list.setFocus();
  QTest::keyClick(&list, Qt::Key_Down);
  QTest::keyClick(&list, Qt::Key_Down);
  // "Ville" <- VILLE, "Notes" <- NOTES.
  QTest::mouseClick(fields.Item(8), Qt::LeftButton);
  // End goes to the last row, 4, and Up from there to row 3, the town's field.
  QTest::keyClick(&list, Qt::Key_End);
  QTest::keyClick(&list, Qt::Key_Up);
  QTest::mouseClick(fields.Item(21), Qt::LeftButton);
  QTest::mouseClick(list.viewport(), Qt::LeftButton, {},
                    list.visualItemRect(list.item(4)).center());
  // Back on "Nom": the list shows its field again.
  QTest::mouseClick(fields.Item(2), Qt::LeftButton);
  EXPECT_EQ(list.ItemIndex(), 1);
  EXPECT_EQ(dialog->fieldMap().Entry(2), 1);
  EXPECT_EQ(dialog->fieldMap().Entry(1), 2);
  EXPECT_EQ(dialog->fieldMap().Entry(8), 3);
  EXPECT_EQ(dialog->fieldMap().Entry(21), 4);

  QTest::mouseClick(dialog->Lancer, Qt::LeftButton);
  ASSERT_EQ(desk.messages.size(), 1u);
  EXPECT_EQ(desk.messages[0].request.caption, QStringLiteral("Information"));
  EXPECT_EQ(desk.messages[0].request.text,
            QStringLiteral("3 fiches tranférées dans l'annuaire ") + PathText(source) + ".");
  EXPECT_FALSE(dialog->isVisible());
  // A finished transfer closes with mrCancel, as Escape and Annuler do, so the result does not
  // tell them apart; the message and the files do.
  EXPECT_EQ(dialog->result(), mrCancel);
  // The dialog is closed but not destroyed, as the unique_ptr still owns it, so its meter can be
  // read after the transfer.
  EXPECT_EQ(dialog->Progression->Total(), 3);
  EXPECT_EQ(dialog->Progression->Completed(), 3);

  const std::filesystem::path phonebook = dir / "clients.DAN";
  // Reads one field of one record straight from the file, by the offset and width in the
  // phonebook's layout table. Records are counted from 0, while the messages to the user count
  // from 1.
  const auto text = [&](int record, Phonebook5Value value) {
    return testing::PhonebookText(phonebook, record, kPhonebook5Fields[value].offset,
                                  kPhonebook5Fields[value].width);
  };
  EXPECT_EQ(text(0, kV5Nom), "Dupont");
  EXPECT_EQ(text(1, kV5Prenom), testing::Oem(A("Hélène")));
  // The source has "Lyon": towns are stored in upper case, while the surname above keeps its own.
  EXPECT_EQ(text(2, kV5Ville), "LYON");
  EXPECT_EQ(text(1, kV5Notes), "Sonner deux fois");
  EXPECT_EQ(text(0, kV5Societe1), "");

  // The launched assignment is kept, all 22 entries in item order.
  std::vector<std::string> lines;
  std::string line;
  // Splits at '\n' and drops '\r', so both kinds of line end give the same lines. Text after the
  // last '\n' is not pushed, so the comparison below also requires the last entry to end its line.
  for (char c : ReadAll(dir / "morvil.ini")) {
    if (c == '\n') {
      lines.push_back(line);
      line.clear();
    } else if (c != '\r') {
      line += c;
    }
  }
  std::vector<std::string> expected = {"[champs annuaire]"};
  // Position is the item and value the dBase field: item 1 (Prénom) holds 2, item 2 (Nom) holds 1,
  // item 8 (Ville) holds 3 and item 21 (Notes) holds 4. The zeros matter too: an item without a
  // field still has its line, ending in "=0".
  const int numbers[FieldMap::kUsedEntries] = {0, 2, 1, 0, 0, 0, 0, 0, 3, 0, 0,
                                               0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4};
  for (int i = 0; i < FieldMap::kUsedEntries; ++i) {
    expected.push_back(std::string(FieldMap::Captions()[i]) + "=" + std::to_string(numbers[i]));
  }
  EXPECT_EQ(lines, expected);
}

TEST_F(DialogTest, TickedBoxLeavesTheDeletedRecordsOut) {
  const std::filesystem::path source = dir / "clients.dbf";
  // The deleted record is given by its index from 0: 1 marks Martin, the middle one, so that a gap
  // left in its place would show.
  testing::WriteDbf(source, {{"NOM", 'C', 20}}, {{A("Dupont")}, {A("Martin")}, {A("Durand")}},
                    {.deleted = {1}, .countField = {}});
  // A settings pair is the item and then the field number: item 2 takes field 1. Without an
  // assignment that the source can fill, Lancer would refuse to run.
  testing::WriteSettings(dir / "morvil.ini", {{2, 1}});  // Nom
  auto dialog = Open<TDBFDAN5>();
  EXPECT_FALSE(dialog->SansSupprimees->isChecked());
  desk.Choose(source);
  QTest::mouseClick(dialog->Source, Qt::LeftButton);
  QTest::mouseClick(dialog->SansSupprimees, Qt::LeftButton);
  ASSERT_TRUE(dialog->SansSupprimees->isChecked());
  QTest::mouseClick(dialog->Lancer, Qt::LeftButton);
  ASSERT_EQ(desk.messages.size(), 1u);
  EXPECT_EQ(desk.messages[0].request.text,
            QStringLiteral("2 fiches tranférées dans l'annuaire ") + PathText(source) + ".");
  const std::filesystem::path phonebook = dir / "clients.DAN";
  const auto nom = [&](int record) {
    return testing::PhonebookText(phonebook, record, kPhonebook5Fields[kV5Nom].offset,
                                  kPhonebook5Fields[kV5Nom].width);
  };
  // Durand, third in the source, becomes record 1 of the phonebook: the records kept close up over
  // the one left out.
  EXPECT_EQ(nom(0), "Dupont");
  EXPECT_EQ(nom(1), "Durand");
  EXPECT_EQ(testing::ReadBytes(phonebook).size(), 768u * 3);
}

// "Łukasiewicz" in Windows-1250, a file that says nothing of its page:
// automatic reading takes it for the OEM page ("úkasiewicz"); the page named
// in the dialog reads it right.
TEST_F(DialogTest, ChosenPageReadsTheNamesAndTheValues) {
  const std::filesystem::path source = dir / "contacts.dbf";
  testing::Bytes file(32, 0);
  file[0] = 0x03;
  file[4] = 1;
  // The two sizes follow from what is appended below. The header takes 32 bytes, one field
  // descriptor 32 more and the closing 0x0D one, 65 together. A record takes one byte for the
  // deletion flag and the field's 12, so 13. Changing the field's width or adding a field means
  // changing these as well.
  file[8] = 65;
  file[10] = 13;
  testing::Bytes descriptor(32, 0);
  const std::string name = "NAZWISKO";
  std::copy(name.begin(), name.end(), descriptor.begin());
  descriptor[11] = 'C';
  descriptor[16] = 12;
  file.insert(file.end(), descriptor.begin(), descriptor.end());
  file.push_back(0x0D);
  // The leading blank is the flag of a record that is not deleted. Eleven letters and one blank
  // then fill the field's 12 bytes, which makes the 13 announced in the header.
  const std::string record = " \xA3ukasiewicz ";  // "Łukasiewicz", blank-filled
  file.insert(file.end(), record.begin(), record.end());
  file.push_back(0x1A);
  testing::WriteBytes(source, file);
  testing::WriteSettings(dir / "morvil.ini", {{2, 1}});  // Nom

  auto dialog = Open<TDBFDAN5>();
  desk.Choose(source);
  QTest::mouseClick(dialog->Source, Qt::LeftButton);
  ASSERT_EQ(dialog->ListeChamps->Count(), 2);
  const int cp1250 = dialog->PageSource->findText(QStringLiteral("Windows-1250"));
  // findText gives -1 for a page that is not listed, and entry 0 is the automatic one, so a named
  // page must come after 0.
  ASSERT_GT(cp1250, 0);
  dialog->PageSource->setCurrentIndex(cp1250);
  ASSERT_EQ(dialog->ListeChamps->Count(), 2);  // listed again, in that page
  QTest::mouseClick(dialog->Lancer, Qt::LeftButton);
  const std::filesystem::path phonebook = dir / "contacts.DAN";
  // Ł is not in CP850: spelt as L, where Windows-1252 would have made it £.
  EXPECT_EQ(testing::PhonebookText(phonebook, 0, kPhonebook5Fields[kV5Nom].offset,
                                   kPhonebook5Fields[kV5Nom].width),
            "Lukasiewicz");
}

// A CSV table whose bytes read as UTF-8 but were written in Windows-1252
// ("Ã©" is two characters there): the page chosen is the one it is read in,
// names and values, as morvil-cli's --page-source reads it.
TEST_F(DialogTest, ChosenPageReadsACsvTable) {
  const std::filesystem::path source = dir / "table.csv";
  testing::WriteText(source, "Nom\xC3\xA9\nRen\xC3\xA9\n");
  testing::WriteSettings(dir / "morvil.ini", {{2, 1}});  // Nom
  auto dialog = Open<TDBFDAN5>();
  desk.Choose(source);
  QTest::mouseClick(dialog->Source, Qt::LeftButton);
  // The table's first line gives the column names, so one column makes two rows in the list with
  // "< Aucun >". The second line is the one record that gets transferred.
  ASSERT_EQ(dialog->ListeChamps->Count(), 2);
  EXPECT_EQ(dialog->ListeChamps->item(1)->text(), QStringLiteral("Nomé"));
  dialog->PageSource->setCurrentIndex(dialog->PageSource->findText(QStringLiteral("Windows-1252")));
  ASSERT_EQ(dialog->ListeChamps->Count(), 2);
  EXPECT_EQ(dialog->ListeChamps->item(1)->text(), QStringLiteral("NomÃ©"));
  // The bytes C3 A9 are one letter in UTF-8 but two characters in Windows-1252. The name in the
  // list changed with the page; the value read below shows that the transfer itself used the page
  // chosen, not just the display.
  QTest::mouseClick(dialog->Lancer, Qt::LeftButton);
  EXPECT_EQ(testing::PhonebookText(dir / "table.DAN", 0, kPhonebook5Fields[kV5Nom].offset,
                                   kPhonebook5Fields[kV5Nom].width),
            testing::Oem(testing::A("RenÃ©")));
}

// A file that names no page, in Windows-1251 as LibreOffice wrote it: the
// automatic entry shows the guess and stays the choice; every page the guess
// can give may be picked instead.
TEST_F(DialogTest, TheAutomaticPageShowsTheGuess) {
  const std::filesystem::path source = dir / "lo-cp1251.dbf";
  // The dialog works on a copy, so whatever it might write beside its source stays out of the
  // source tree.
  std::filesystem::copy_file(
      std::filesystem::path(MORVIL_SOURCE_DIR) / "tests/formats/corpus/lo-cp1251.dbf", source);
  auto dialog = Open<TDBFDAN5>();
  // These pages are looked for before a source is chosen: the list holds them from the start and
  // does not wait for a file.
  for (const char* page : {"ISO-8859-2", "KOI8-R", "KOI8-U", "DOS 865", "Mac Roman"}) {
    EXPECT_GT(dialog->PageSource->findText(QString::fromLatin1(page)), 0) << page;
  }
  desk.Choose(source);
  QTest::mouseClick(dialog->Source, Qt::LeftButton);
  EXPECT_EQ(dialog->PageSource->itemText(0), QStringLiteral("Automatique (CP1251, devinée)"));
  EXPECT_EQ(dialog->PageSource->currentIndex(), 0);
  // Empty data is what marks the automatic entry; the guess appears in its text alone and does not
  // become the chosen page.
  EXPECT_EQ(dialog->PageSource->currentData().toString(), QString());

  dialog->PageSource->setCurrentIndex(dialog->PageSource->findText(QStringLiteral("KOI8-R")));
  // Naming a page moves the choice but leaves the guess written in entry 0, so the person can
  // still see it and go back.
  EXPECT_EQ(dialog->PageSource->itemText(0), QStringLiteral("Automatique (CP1251, devinée)"));
}

// A table is read only in the pages its reader has: the list offers those,
// and a page chosen for a dBase file the table cannot take goes back to
// "Automatique".
TEST_F(DialogTest, ACsvSourceIsOfferedOnlyThePagesItIsReadIn) {
  const std::filesystem::path dbf = WriteClients("clients.dbf");
  const std::filesystem::path csv = dir / "tableau.csv";
  testing::WriteText(csv, "NOM;PRENOM\r\nDupont;Jean\r\n");
  auto dialog = Open<TDBFDAN5>();
  // Gives the pages that may be picked, by their data. A page the source cannot be read in stays
  // in the box as a disabled entry, so count() is the same for both kinds of source and the
  // enabled state of the model's items tells them apart.
  auto offered = [&] {
    std::vector<QString> pages;
    const auto* model = qobject_cast<const QStandardItemModel*>(dialog->PageSource->model());
    for (int i = 0; i < dialog->PageSource->count(); ++i) {
      if (model->item(i)->isEnabled()) pages.push_back(dialog->PageSource->itemData(i).toString());
    }
    return pages;
  };
  desk.Choose(dbf);
  QTest::mouseClick(dialog->Source, Qt::LeftButton);
  EXPECT_EQ(offered().size(), static_cast<std::size_t>(dialog->PageSource->count()));
  // Page 850 is open to a dBase file but not to a table. Choosing the CSV file next must therefore
  // drop it and return to entry 0, or the table would be asked for in a page its reader does not
  // have.
  dialog->PageSource->setCurrentIndex(dialog->PageSource->findData(QStringLiteral("850")));
  desk.Choose(csv);
  QTest::mouseClick(dialog->Source, Qt::LeftButton);
  // The empty string is the automatic entry, which stays on offer for a table too.
  EXPECT_EQ(offered(), (std::vector<QString>{"", "1252", "utf-8", "iso-8859-1"}));
  EXPECT_EQ(dialog->PageSource->currentIndex(), 0);
  // UTF-8 is offered for both kinds of source, so going back to the dBase file must leave this
  // choice alone.
  dialog->PageSource->setCurrentIndex(dialog->PageSource->findData(QStringLiteral("utf-8")));
  desk.Choose(dbf);
  QTest::mouseClick(dialog->Source, Qt::LeftButton);
  EXPECT_EQ(offered().size(), static_cast<std::size_t>(dialog->PageSource->count()));
  // A page both read stays chosen.
  EXPECT_EQ(dialog->PageSource->currentData().toString(), QStringLiteral("utf-8"));
}

// What would make the output other than the person expects is told in the
// dialog before Lancer, and again in the closing message's details.
TEST_F(DialogTest, NotesThatChangeTheOutputAreShownBeforeLancerAndAfterIt) {
  using Target = TDBFDAN5::Target;
  const std::filesystem::path corpus =
      std::filesystem::path(MORVIL_SOURCE_DIR) / "tests/formats/corpus";
  const struct {
    const char* name;
    Target target;
    const char* source;
    const char* cpg;  // beside the file; null: none
    // Pairs of item and field number. Each row gives Nom field 1, so that the launch is not
    // refused for want of an assignment. The pair {5, 9} points Adresse 1 at a ninth field of
    // sources that have four, which is told as a remark and does not stop the transfer.
    std::vector<std::pair<int, int>> settings;
    const char* note;  // null: nothing to tell
  } rows[] = {
      {"unknown page",
       Target::kPhonebook,
       "clients.dbf",
       "klingon",
       {{2, 1}},
       "le fichier clients.cpg indique une page de code inconnue (« klingon ») ; elle est "
       "ignorée"},
      // The command line's option means nothing here: the list beside does it.
      {"page the text overrules",
       Target::kPhonebook,
       "shapelib-utf8-ldid57.dbf",
       nullptr,
       {{2, 1}},
       "l'octet de langue 0x57 indique la page de code CP1252, mais le texte ne s'y lit pas : il "
       "est lu en UTF-8 (choisissez une autre page dans la liste « Page de code »)"},
      {"item past the fields",
       Target::kPhonebook,
       "clients.dbf",
       nullptr,
       {{2, 1}, {5, 9}},
       "entrée « Adresse 1 » : le fichier dBase n'a pas de champ 9, il en a 4 ; ce champ de "
       "l'annuaire restera vide"},
      {"item past the columns",
       Target::kPhonebook,
       "tableau.csv",
       nullptr,
       {{2, 1}, {5, 9}},
       "entrée « Adresse 1 » : le fichier CSV n'a pas de colonne 9, il en a 4 ; ce champ de "
       "l'annuaire restera vide"},
      // No phonebook is written: what stays empty is the output's.
      {"item past the fields, cards written",
       Target::kVcard,
       "clients.dbf",
       nullptr,
       {{2, 1}, {5, 9}},
       "entrée « Adresse 1 » : le fichier dBase n'a pas de champ 9, il en a 4 ; ce champ des "
       "cartes vCard restera vide"},
      {"item past the fields, table written",
       Target::kCsv,
       "clients.dbf",
       nullptr,
       {{2, 1}, {5, 9}},
       "entrée « Adresse 1 » : le fichier dBase n'a pas de champ 9, il en a 4 ; cette colonne "
       "du tableau CSV restera vide"},
      {"nothing to tell", Target::kPhonebook, "clients.dbf", nullptr, {{2, 1}}, nullptr},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    // The rows share one directory. An output left by an earlier row would bring up the question
    // about replacing it, which would upset the count of one message below, and a clients.cpg left
    // behind would name a page for the next clients.dbf.
    for (const char* name :
         {"clients.DAN", "tableau.DAN", "clients.vcf", "clients.csv", "clients.cpg"}) {
      std::filesystem::remove(dir / name);
    }
    std::filesystem::path source = dir / row.source;
    // A CSV source is written here with four columns; a name found in the corpus is copied from
    // there; any other is made by WriteClients with names that mean nothing, so the assignment
    // comes from the settings and no proposal gets in.
    if (source.extension() == ".csv") {
      testing::WriteText(source, "CHAMP_A;CHAMP_B;CHAMP_C;CHAMP_D\r\nDupont;Jean;Caen;\r\n");
    } else if (std::filesystem::exists(corpus / row.source)) {
      std::filesystem::copy_file(corpus / row.source, source,
                                 std::filesystem::copy_options::overwrite_existing);
    } else {
      source = WriteClients(row.source, Names::kMeaningless);
    }
    if (row.cpg != nullptr) testing::WriteText(dir / "clients.cpg", row.cpg);
    // Written before the dialog is opened, because the dialog takes its assignment from the
    // settings as it opens and not when a source is chosen.
    testing::WriteSettings(dir / "morvil.ini", row.settings);
    desk.messages.clear();
    // The vCard and CSV dialogs convert to TDBFDAN5, so one pointer serves the three targets and
    // the checks below need no cases.
    std::unique_ptr<TDBFDAN5> dialog;
    switch (row.target) {
      case Target::kVcard:
        dialog = Open<TDBFVCF>();
        break;
      case Target::kCsv:
        dialog = Open<TDBFCSV>();
        break;
      case Target::kPhonebook:
        dialog = Open<TDBFDAN5>();
        break;
    }
    EXPECT_FALSE(dialog->Remarques->isVisible());
    desk.Choose(source);
    QTest::mouseClick(dialog->Source, Qt::LeftButton);
    if (row.note == nullptr) {
      EXPECT_FALSE(dialog->Remarques->isVisible());
    } else {
      EXPECT_TRUE(dialog->Remarques->isVisible());
      EXPECT_EQ(dialog->Remarques->text(), QString::fromUtf8(row.note));
    }
    QTest::mouseClick(dialog->Lancer, Qt::LeftButton);
    ASSERT_EQ(desk.messages.size(), 1u);
    // Copied out of the message, the one box of this launch. The remark must be in it even though
    // the person has already seen it in the dialog.
    const QString details = desk.messages[0].request.details;
    if (row.note != nullptr) {
      EXPECT_TRUE(details.contains(QString::fromUtf8(row.note))) << details.toStdString();
    } else {
      // The details may hold other lines, such as values the transfer changed, so they are not
      // required to be empty: just a remark about an assigned entry is ruled out.
      EXPECT_FALSE(details.contains(QStringLiteral("entrée"))) << details.toStdString();
    }
    EXPECT_FALSE(details.contains(QStringLiteral("--page-source"))) << details.toStdString();
  }
}

// The fields' group says what the transfer fills, the list's what it reads.
TEST_F(DialogTest, TheGroupsNameTheTargetsFieldsAndTheSourcesFields) {
  using Target = TDBFDAN5::Target;
  const struct {
    Target target;
    const char* source;
    const char* fills;
    const char* reads;
  } rows[] = {
      {Target::kPhonebook, "clients.dbf", " Champs Winfax ", " Champs dBase"},
      {Target::kPhonebook, "tableau.csv", " Champs Winfax ", " Colonnes CSV"},
      {Target::kVcard, "clients.dbf", " Champs vCard ", " Champs dBase"},
      {Target::kCsv, "clients.dbf", " Colonnes CSV ", " Champs dBase"},
  };
  WriteClients("clients.dbf");
  testing::WriteText(dir / "tableau.csv", "NOM;PRENOM\r\nDupont;Jean\r\n");
  for (const auto& row : rows) {
    SCOPED_TRACE(row.fills + std::string(row.source));
    std::unique_ptr<TDBFDAN5> dialog;
    switch (row.target) {
      case Target::kVcard:
        dialog = Open<TDBFVCF>();
        break;
      case Target::kCsv:
        dialog = Open<TDBFCSV>();
        break;
      case Target::kPhonebook:
        dialog = Open<TDBFDAN5>();
        break;
    }
    EXPECT_EQ(dialog->ChampsWinfax->title(), QString::fromUtf8(row.fills));
    desk.Choose(dir / row.source);
    QTest::mouseClick(dialog->Source, Qt::LeftButton);
    // Asked again after the source is chosen: this title depends on the dialog's target and must
    // not move with the file, whereas the other group's title follows the source and turns to
    // columns for a CSV file.
    EXPECT_EQ(dialog->ChampsWinfax->title(), QString::fromUtf8(row.fills));
    EXPECT_EQ(dialog->ChampsDBF->title(), QString::fromUtf8(row.reads));
  }
}

// The remarks follow the assignment: an item given a field the file has is
// no longer told; several remarks show the first and a count.
TEST_F(DialogTest, RemarksFollowTheAssignment) {
  // The file has four fields, so the numbers 9, 12 and 30 are past its end and give three remarks,
  // for items 5, 6 and 8. Item 2 has a field that exists and gives none. The panel then shows the
  // first remark and counts the other two.
  testing::WriteSettings(dir / "morvil.ini", {{2, 1}, {5, 9}, {6, 12}, {8, 30}});
  const std::filesystem::path source = WriteClients("clients.dbf", Names::kMeaningless);
  auto dialog = Open<TDBFDAN5>();
  desk.Choose(source);
  QTest::mouseClick(dialog->Source, Qt::LeftButton);
  ASSERT_TRUE(dialog->Remarques->isVisible());
  EXPECT_TRUE(dialog->Remarques->text().endsWith(QStringLiteral("... et 2 autres remarques")))
      << dialog->Remarques->text().toStdString();
  // Two line breaks make three lines: the tooltip holds the remarks that the panel only counts.
  EXPECT_EQ(dialog->Remarques->toolTip().count(QLatin1Char('\n')), 2);
  TRadioGroup& fields = *dialog->ChampsWinfax;
  TListBox& list = *dialog->ListeChamps;
  // Row 3 is a field the file has, so the remarks for items 5 and 6 go as they are assigned. One
  // is left, for Ville, and a single remark is shown whole without a count.
  for (const int item : {5, 6}) {
    QTest::mouseClick(fields.Item(item), Qt::LeftButton);
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {},
                      list.visualItemRect(list.item(3)).center());
  }
  EXPECT_EQ(dialog->Remarques->text(),
            QStringLiteral("entrée « Ville » : le fichier dBase n'a pas de champ 30, il en a 4 ; "
                           "ce champ de l'annuaire restera vide"));
  // "< Aucun >" is a valid choice and not a number past the fields, so taking it removes the last
  // remark and hides the panel.
  QTest::mouseClick(fields.Item(8), Qt::LeftButton);
  QTest::mouseClick(list.viewport(), Qt::LeftButton, {},
                    list.visualItemRect(list.item(0)).center());
  EXPECT_FALSE(dialog->Remarques->isVisible());
}

// No settings file takes a field of the chosen file, whose names say what
// they hold: their proposal is shown, and saved only at Lancer.
TEST_F(DialogTest, TheNamesProposalIsShownWhenNothingTakesAFieldOfTheFile) {
  const std::filesystem::path source = WriteClients();
  auto dialog = Open<TDBFDAN5>();
  desk.Choose(source);
  QTest::mouseClick(dialog->Source, Qt::LeftButton);
  EXPECT_EQ(dialog->fieldMap().Entry(2), 1);   // Nom <- NOM
  EXPECT_EQ(dialog->fieldMap().Entry(1), 2);   // Prénom <- PRENOM
  EXPECT_EQ(dialog->fieldMap().Entry(8), 3);   // Ville <- VILLE
  EXPECT_EQ(dialog->fieldMap().Entry(21), 4);  // Notes <- NOTES
  EXPECT_TRUE(dialog->Proposition->isVisible());
  // The proposal is on screen and in the field map, but not yet in a file: opening a source must
  // not write settings.
  EXPECT_FALSE(std::filesystem::exists(dir / "morvil.ini"));

  QTest::mouseClick(dialog->Lancer, Qt::LeftButton);
  EXPECT_EQ(testing::PhonebookText(dir / "clients.DAN", 2, kPhonebook5Fields[kV5Ville].offset,
                                   kPhonebook5Fields[kV5Ville].width),
            "LYON");
  EXPECT_TRUE(std::filesystem::exists(dir / "morvil.ini"));
}

TEST_F(DialogTest, AssignmentComesFromTheSettingsAndCancelledEditsAreLost) {
  // Item 2 takes field 3, which the file has; item 5 takes field 9, which it does not. The second
  // is there to see how the list shows a number it has no row for. As one entry does fit the file,
  // the names make no proposal here.
  testing::WriteSettings(dir / "morvil.ini", {{2, 3}, {5, 9}});
  const std::string settings = ReadAll(dir / "morvil.ini");
  const std::filesystem::path source = WriteClients();
  {
    auto dialog = Open<TDBFDAN5>();
    EXPECT_EQ(dialog->fieldMap().Entry(2), 3);
    EXPECT_EQ(dialog->fieldMap().Entry(5), 9);
    desk.Choose(source);
    QTest::mouseClick(dialog->Source, Qt::LeftButton);
    TRadioGroup& fields = *dialog->ChampsWinfax;
    TListBox& list = *dialog->ListeChamps;
    QTest::mouseClick(fields.Item(2), Qt::LeftButton);
    EXPECT_EQ(list.ItemIndex(), 3);
    // Field 9 is past this file's fields: nothing is chosen, not even
    // "< Aucun >", and the previous choice does not linger as the current row
    // (it would read as this item's field).
    QTest::mouseClick(fields.Item(5), Qt::LeftButton);
    EXPECT_EQ(list.ItemIndex(), -1);
    EXPECT_EQ(list.currentRow(), -1);
    EXPECT_TRUE(list.selectedItems().isEmpty());
    // Showing an item must not alter it: the number with no row in the list is kept in the map,
    // and is not reset to 0 because nothing could be selected.
    EXPECT_EQ(dialog->fieldMap().Entry(5), 9);
    // Leaving the group shows the assignment again.
    QTest::mouseClick(fields.Item(2), Qt::LeftButton);
    // Moving the row from the program is no choice by the user, so the map still has 3 for item 2
    // while the list shows 1. When the focus then moves on to Lancer, the list is set again from
    // the map and returns to row 3.
    list.SetItemIndex(1);
    dialog->Lancer->setFocus();
    EXPECT_EQ(list.ItemIndex(), 3);
    EXPECT_EQ(dialog->fieldMap().Entry(2), 3);
    // An edit, then Annuler: nothing saved.
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {},
                      list.visualItemRect(list.item(0)).center());
    // The click changed the map in memory at once. What keeps it out of the settings is that
    // Annuler, unlike Lancer, does not save.
    EXPECT_EQ(dialog->fieldMap().Entry(2), 0);
    QTest::mouseClick(dialog->Annuler, Qt::LeftButton);
    EXPECT_EQ(dialog->result(), mrCancel);
  }
  // The first dialog has been closed and destroyed by now, so a write made on closing or in its
  // destructor would show here too. The next dialog reads the file again and finds field 3 as
  // before.
  EXPECT_EQ(ReadAll(dir / "morvil.ini"), settings);
  auto again = Open<TDBFDAN5>();
  EXPECT_EQ(again->fieldMap().Entry(2), 3);
  EXPECT_TRUE(again->SourcePath().empty());
  EXPECT_TRUE(desk.messages.empty());
}

TEST_F(DialogTest, OutOfRangeSettingIsReportedAndTheDialogOpensAllTheSame) {
  // The value 300 for item 2 cannot be taken. The entries before it keep what was read, 1 and 2,
  // while item 2 and item 3 after it stay 0: the bad entry ends the reading, though the 4 that
  // follows would fit. The box comes up during opening, before a source is chosen.
  testing::WriteSettings(dir / "morvil.ini", {{0, 1}, {1, 2}, {2, 300}, {3, 4}});
  auto dialog = Open<TDBFDAN5>();
  ASSERT_EQ(desk.messages.size(), 1u);
  // The entry to mend in the text, the file on a line of its own.
  EXPECT_EQ(desk.messages[0].request.text,
            QStringLiteral("Erreur de vérification d'étendue (entrée « Nom » : 300).\n") +
                PathText(std::filesystem::current_path() / "morvil.ini"));
  EXPECT_EQ(desk.messages[0].request.caption, QStringLiteral("Morvil"));
  EXPECT_EQ(desk.messages[0].request.icon, MessageIcon::kStop);
  EXPECT_TRUE(dialog->isVisible());
  EXPECT_EQ(dialog->fieldMap().Entry(0), 1);
  EXPECT_EQ(dialog->fieldMap().Entry(1), 2);
  EXPECT_EQ(dialog->fieldMap().Entry(2), 0);
  EXPECT_EQ(dialog->fieldMap().Entry(3), 0);
}

// The button assigns what the fields' names mean and says it is a proposal;
// the settings file is written only when the transfer is launched.
TEST_F(DialogTest, AssignFromTheNamesProposesAndSavesOnlyAtLancer) {
  const std::filesystem::path source = WriteClients();
  auto dialog = Open<TDBFDAN5>();
  // Before a file is chosen there are no names: nothing changes.
  QTest::mouseClick(dialog->AffecterNoms, Qt::LeftButton);
  EXPECT_FALSE(dialog->Proposition->isVisible());
  desk.Choose(source);
  QTest::mouseClick(dialog->Source, Qt::LeftButton);
  // Prénom is selected before the button is pressed, so the list has a row to follow: it must show
  // field 2, the one proposed for this item.
  QTest::mouseClick(dialog->ChampsWinfax->Item(1), Qt::LeftButton);
  QTest::mouseClick(dialog->AffecterNoms, Qt::LeftButton);
  EXPECT_TRUE(dialog->Proposition->isVisible());
  EXPECT_EQ(dialog->Proposition->text(),
            QStringLiteral("Affectation proposée d'après les noms des champs : vérifiez-la avant "
                           "de lancer."));
  EXPECT_EQ(dialog->fieldMap().Entry(2), 1);   // Nom <- NOM
  EXPECT_EQ(dialog->fieldMap().Entry(1), 2);   // Prénom <- PRENOM
  EXPECT_EQ(dialog->fieldMap().Entry(8), 3);   // Ville <- VILLE
  EXPECT_EQ(dialog->fieldMap().Entry(21), 4);  // Notes <- NOTES
  // The list shows the selected item's proposed field.
  EXPECT_EQ(dialog->ListeChamps->ItemIndex(), 2);
  EXPECT_FALSE(std::filesystem::exists(dir / "morvil.ini"));

  QTest::mouseClick(dialog->Lancer, Qt::LeftButton);
  ASSERT_EQ(desk.messages.size(), 1u);
  EXPECT_EQ(desk.messages[0].request.caption, QStringLiteral("Information"));
  const std::string settings = ReadAll(dir / "morvil.ini");
  // Checked in the bytes of the file, caption and number together, to show that Lancer saved the
  // proposal although no row was ever clicked in the list.
  EXPECT_NE(settings.find(A("Prénom=2")), std::string::npos) << settings;
  EXPECT_NE(settings.find("Notes=4"), std::string::npos) << settings;
  EXPECT_EQ(testing::PhonebookText(dir / "clients.DAN", 1, kPhonebook5Fields[kV5Notes].offset,
                                   kPhonebook5Fields[kV5Notes].width),
            "Sonner deux fois");
}

// With nothing assigned that the source has, Lancer says so in the error box
// and writes nothing: neither a phonebook of empty records nor the settings.
TEST_F(DialogTest, LaunchWithNothingAssignedIsRefusedAndWritesNothing) {
  const std::filesystem::path source = WriteClients("clients.dbf", Names::kMeaningless);
  // An older phonebook is put in the output's place, so that the test can tell a refusal from a
  // transfer that wrote an empty one over it.
  testing::WriteText(dir / "clients.DAN", "ancien annuaire");
  auto dialog = Open<TDBFDAN5>();
  desk.Choose(source);
  QTest::mouseClick(dialog->Source, Qt::LeftButton);
  QTest::mouseClick(dialog->Lancer, Qt::LeftButton);
  // One message, and it is the refusal. The question about replacing clients.DAN was not asked, so
  // the assignment is checked before the output is looked at, and the old phonebook is kept below.
  ASSERT_EQ(desk.messages.size(), 1u);
  EXPECT_EQ(
      desk.messages[0].request.text,
      QStringLiteral("Aucun champ dBase n'est affecté aux champs de l'annuaire (morvil.ini) : "
                     "rien n'a été écrit. Voir morvil-cli map."));
  EXPECT_EQ(desk.messages[0].request.caption, QStringLiteral("Morvil"));
  EXPECT_EQ(desk.messages[0].request.icon, MessageIcon::kStop);
  EXPECT_TRUE(dialog->isVisible());
  EXPECT_EQ(ReadAll(dir / "clients.DAN"), "ancien annuaire");
  EXPECT_FALSE(std::filesystem::exists(dir / "morvil.ini"));
  EXPECT_EQ(testing::TemporaryFiles(dir.path()), std::vector<std::string>{});
}

// A read-only settings file (refused from its permission bits, root
// included) cannot keep the assignment: the user is told, the file stays, and
// the transfer goes on with the assignment on screen.
TEST_F(DialogTest, AssignmentThatCannotBeKeptIsToldAndTheTransferGoesOn) {
  const std::filesystem::path source = WriteClients();
  const std::filesystem::path ini = std::filesystem::current_path() / "morvil.ini";
  testing::WriteSettings(ini, {{2, 1}});
  const std::string settings = ReadAll(ini);
  // The permission is taken away before the dialog opens, so reading the assignment still works
  // and saving it is what fails.
  std::filesystem::permissions(ini, std::filesystem::perms::owner_read);
  auto dialog = Open<TDBFDAN5>();
  desk.Choose(source);
  QTest::mouseClick(dialog->Source, Qt::LeftButton);
  // Ville <- VILLE, a change the file cannot take.
  QTest::mouseClick(dialog->ChampsWinfax->Item(8), Qt::LeftButton);
  TListBox& list = *dialog->ListeChamps;
  QTest::mouseClick(list.viewport(), Qt::LeftButton, {},
                    list.visualItemRect(list.item(3)).center());
  QTest::mouseClick(dialog->Lancer, Qt::LeftButton);
  // Two boxes in order: the warning about the settings when Lancer tries to save them, then the
  // usual closing message. The first is an exclamation and not a stop, as the transfer goes on
  // after it.
  ASSERT_EQ(desk.messages.size(), 2u);
  EXPECT_EQ(desk.messages[0].request.icon, MessageIcon::kExclamation);
  EXPECT_EQ(desk.messages[0].request.text,
            QStringLiteral("L'affectation des champs n'a pas pu être conservée (") + PathText(ini) +
                QStringLiteral(" : Accès au fichier refusé). Le transfert se poursuit avec "
                               "l'affectation affichée."));
  EXPECT_EQ(desk.messages[1].request.caption, QStringLiteral("Information"));
  EXPECT_FALSE(dialog->isVisible());
  EXPECT_EQ(ReadAll(ini), settings);
  // The town can be there only through the assignment made on screen, since the settings file
  // gives a field to Nom alone and is unchanged.
  EXPECT_EQ(testing::PhonebookText(dir / "clients.DAN", 2, kPhonebook5Fields[kV5Ville].offset,
                                   kPhonebook5Fields[kV5Ville].width),
            "LYON");
}

// A current directory whose path cannot be had (removed meanwhile) keeps the
// settings in its own file all the same, never in the configuration
// directory; saving there fails, which the user is told.
TEST_F(DialogTest, SettingsStayTheCurrentDirectorysWhenItsPathCannotBeHad) {
  const std::filesystem::path source = WriteClients();
  std::filesystem::create_directory(dir / "config");
  std::filesystem::create_directory(dir / "gone");
  const QByteArray previousConfig = qgetenv("XDG_CONFIG_HOME");
  // Points the configuration directory at an empty one inside the test's own, so that a settings
  // file written there by mistake would be found at the end and would not touch the user's
  // configuration.
  qputenv("XDG_CONFIG_HOME", QFile::encodeName(PathText(dir / "config")));
  {
    testing::CurrentDirectory inGone(dir / "gone");
    // The directory is removed while it is the current one. It stays current but has no path any
    // more, which is the state under test. The source lies elsewhere and its path is whole, so the
    // phonebook can still be written beside it.
    std::filesystem::remove(dir / "gone");
    auto dialog = Open<TDBFDAN5>();
    // With no path to build on, the name stays relative to the current directory.
    EXPECT_EQ(dialog->ini.FileName(), "./morvil.ini");
    desk.Choose(source);
    QTest::mouseClick(dialog->Source, Qt::LeftButton);
    QTest::mouseClick(dialog->ChampsWinfax->Item(2), Qt::LeftButton);
    TListBox& list = *dialog->ListeChamps;
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {},
                      list.visualItemRect(list.item(1)).center());
    QTest::mouseClick(dialog->Lancer, Qt::LeftButton);
    ASSERT_EQ(desk.messages.size(), 2u);
    EXPECT_TRUE(desk.messages[0].request.text.startsWith(
        QStringLiteral("L'affectation des champs n'a pas pu être conservée")))
        << desk.messages[0].request.text.toStdString();
    EXPECT_FALSE(dialog->isVisible());
  }
  // A null value means that the variable was not set at all, which is not the same as set to
  // nothing, so it is removed again in that case. The environment belongs to the process and the
  // later tests see it.
  if (previousConfig.isNull()) {
    qunsetenv("XDG_CONFIG_HOME");
  } else {
    qputenv("XDG_CONFIG_HOME", previousConfig);
  }
  EXPECT_TRUE(std::filesystem::is_empty(dir / "config"));
  EXPECT_EQ(testing::PhonebookText(dir / "clients.DAN", 0, kPhonebook5Fields[kV5Nom].offset,
                                   kPhonebook5Fields[kV5Nom].width),
            "Dupont");
}

TEST_F(DialogTest, SourceThatIsNoDbaseFileLeavesTheDialogUsable) {
  const std::filesystem::path source = dir / "lettre.dbf";
  testing::WriteText(source, "Cher client, ...");
  auto dialog = Open<TDBFDAN5>();
  desk.Choose(source);
  QTest::mouseClick(dialog->Source, Qt::LeftButton);
  ASSERT_EQ(desk.messages.size(), 1u);
  EXPECT_EQ(desk.messages[0].request.caption, QStringLiteral("Morvil"));
  // The choice is kept although the file could not be read: the path is shown and Lancer has a
  // source to try again. The list stays quite empty, without even the "< Aucun >" row that a
  // readable file brings.
  EXPECT_EQ(dialog->Chemin->Caption(), PathText(source));
  EXPECT_EQ(dialog->ListeChamps->Count(), 0);

  QTest::mouseClick(dialog->Lancer, Qt::LeftButton);
  // Launching reads the file again and reports it once more, this time with the stop icon checked.
  // The dialog stays open so that another source can be chosen.
  ASSERT_EQ(desk.messages.size(), 2u);
  EXPECT_EQ(desk.messages[1].request.caption, QStringLiteral("Morvil"));
  EXPECT_EQ(desk.messages[1].request.icon, MessageIcon::kStop);
  EXPECT_TRUE(dialog->isVisible());
  EXPECT_FALSE(std::filesystem::exists(dir / "lettre.DAN"));
  EXPECT_EQ(testing::TemporaryFiles(dir.path()), std::vector<std::string>{});
}

TEST_F(DialogTest, DeclinedReplacementClosesSilentlyAndKeepsTheOldPhonebook) {
  const std::filesystem::path source = WriteClients();
  // Gives Nom a field, so that the launch gets as far as the question about the existing
  // phonebook.
  testing::WriteSettings(dir / "morvil.ini", {{2, 1}});
  testing::WriteText(dir / "clients.DAN", "ancien annuaire");
  auto dialog = Open<TDBFDAN5>();
  desk.Choose(source);
  QTest::mouseClick(dialog->Source, Qt::LeftButton);
  // Queued after the source has been chosen and before Lancer, whose click asks the question and
  // takes this answer before it returns.
  desk.answers = {IDNO};
  QTest::mouseClick(dialog->Lancer, Qt::LeftButton);
  // The question is the one box: after "Non" the dialog closes with no closing message, since
  // nothing was transferred.
  ASSERT_EQ(desk.messages.size(), 1u);
  EXPECT_EQ(desk.messages[0].request.caption, QStringLiteral("ATTENTION"));
  EXPECT_EQ(desk.messages[0].request.buttons, MessageButtons::kYesNo);
  EXPECT_TRUE(desk.messages[0].request.text.contains(PathText(dir / "clients.DAN")));
  // The question comes up while the transfer has its hourglass on, so the box has to put the arrow
  // over it.
  EXPECT_EQ(desk.messages[0].cursor, Qt::ArrowCursor);
  EXPECT_FALSE(dialog->isVisible());
  EXPECT_EQ(ReadAll(dir / "clients.DAN"), "ancien annuaire");
}

TEST_F(DialogTest, FailedWriteShowsTheErrorBoxAndTheDialogStaysOpen) {
  const std::filesystem::path source = WriteClients();
  const std::string before = ReadAll(source);
  // One whole launch on the given file system, returning the dialog so that its state can be
  // checked. The settings are written afresh each time, so two launches from the same files make
  // the same writes, which the count below relies on.
  const auto launch = [&](testing::FaultyFileSystem& fileSystem) {
    testing::WriteSettings(dir / "morvil.ini", {{2, 1}});
    auto dialog = Open<TDBFDAN5>(&fileSystem);
    desk.Choose(source);
    QTest::mouseClick(dialog->Source, Qt::LeftButton);
    QTest::mouseClick(dialog->Lancer, Qt::LeftButton);
    return dialog;
  };
  // The settings are written first: the last write of a launch is the
  // phonebook's own.
  testing::FaultyFileSystem counting;
  launch(counting);
  // A first launch that succeeds tells how many writes there are; the second makes the call with
  // that number fail. If the first made 5 writes, the fifth fails with a full disk, once the
  // settings are saved and the phonebook is nearly done. Counting spares the test a fixed number
  // that would change with the writer.
  const int writes = counting.Calls(testing::FileOp::kWrite);
  ASSERT_GT(writes, 0);
  // Puts the directory back as it was before the counted launch. A phonebook left there would
  // bring up the question about replacing it and change what the second launch does.
  std::filesystem::remove(dir / "clients.DAN");
  std::filesystem::remove(dir / "morvil.ini");
  desk.messages.clear();

  testing::FaultyFileSystem fullDisk({{testing::FileOp::kWrite, writes, ENOSPC, {}}});
  auto dialog = launch(fullDisk);
  ASSERT_EQ(desk.messages.size(), 1u);
  // The file the failure was about, on a second line.
  EXPECT_EQ(
      desk.messages[0].request.text,
      QStringLiteral("Disque plein.\n") + QString::fromStdString((dir / "clients.DAN").string()));
  EXPECT_EQ(desk.messages[0].request.caption, QStringLiteral("Morvil"));
  EXPECT_EQ(desk.messages[0].request.icon, MessageIcon::kStop);
  EXPECT_TRUE(dialog->isVisible());
  EXPECT_FALSE(std::filesystem::exists(dir / "clients.DAN"));
  // The unfinished output was cleared away: neither the phonebook nor a temporary file is left
  // after the failed write.
  EXPECT_EQ(testing::TemporaryFiles(dir.path()), std::vector<std::string>{});
  EXPECT_EQ(ReadAll(source), before);

  // And the next try goes through.
  QTest::mouseClick(dialog->Lancer, Qt::LeftButton);
  // The fault was tied to one call number, which is now past, so the same dialog on the same file
  // system succeeds without being reopened or given its source again.
  EXPECT_FALSE(dialog->isVisible());
  EXPECT_TRUE(std::filesystem::exists(dir / "clients.DAN"));
}

// ------------------------------------------------------------ phonebook dialogs

TEST_F(DialogTest, PhonebookFormsAsStored) {
  // The controls that both phonebook forms have, at the same places. ExpectControls checks the
  // rows it is given and no others, so what belongs to one form is checked by a second call.
  const std::vector<ControlRow> shared = {
      {"Chemin", {10, 10, 361, 31}, 0, ""},
      {"Progression", {10, 50, 361, 36}, 0, ""},
      {"Source", {380, 7, 212, 37}, 12, "<-    &Source"},
      {"Lancer", {380, 50, 212, 37}, 1, "&Lancer le transfert"},
      {"Annuler", {380, 92, 212, 37}, 2, "&Annuler"},
      {"Aide", {380, 135, 212, 37}, 99, "A&ide"},
      {"Destination", {10, 183, 361, 31}, 0, "Sortie : à côté du fichier source"},
      {"BoutonApercu", {380, 180, 212, 37}, 0, "A&perçu..."},
      {"EnregistrerSous", {380, 222, 212, 37}, 0, "&Enregistrer sous..."},
  };
  const FormScale scale = FormScale::ForScreen();
  {
    // The block destroys the first dialog before the second is opened and waits to become the
    // active window.
    auto dialog = Open<TDANDBF>();
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Transfert de WinFax vers dBase"));
    // Two rows taller than the stored form: the preview and the destination.
    EXPECT_EQ(dialog->size(), scale.Size(600, 265));
    ExpectControls(*dialog, shared);
    EXPECT_FALSE(dialog->Progression->isVisible());
    EXPECT_EQ(dialog->Progression->Total(), 500);
    EXPECT_EQ(testing::TabOrder(*dialog, dialog->Source),
              (std::vector<QString>{"Source", "Lancer", "Annuler", "Aide", "BoutonApercu",
                                    "EnregistrerSous"}));
    EXPECT_EQ(dialog->OuvrirSource.title, QStringLiteral("Ouvrir l'annuaire WinFax"));
    EXPECT_EQ(dialog->OuvrirSource.filters,
              (QStringList{"Annuaires (*.DAN)", QStringLiteral("Tous les fichiers (*.*)")}));
    EXPECT_EQ(dialog->OuvrirSource.defaultExt, QStringLiteral("DAN"));
  }
  auto dialog = Open<TDANPKG>();
  EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Transfert de WinFax vers WinPhone"));
  EXPECT_EQ(dialog->size(), scale.Size(600, 265));
  ExpectControls(*dialog, shared);
  ExpectControls(*dialog,
                 {{"SecondeLigne", {10, 150, 361, 21}, 0, "Seconde ligne d'adresse systématique"}});
  EXPECT_FALSE(dialog->SecondeLigne->isChecked());
  EXPECT_EQ(dialog->Progression->Completed(), 0);
  EXPECT_EQ(testing::TabOrder(*dialog, dialog->Source),
            (std::vector<QString>{"Source", "Lancer", "Annuler", "Aide", "SecondeLigne",
                                  "BoutonApercu", "EnregistrerSous"}));
}

// What each kind of dialog is, for the tables below.
struct DialogKind {
  const char* name;
  // Gives the dialog hidden and without a parent. A test that looks at isVisible() or clicks its
  // buttons shows it first.
  std::function<std::unique_ptr<TTransferDialog>(const DialogServices&)> make;
  // The handlers belong to the separate dialog types, not to their common base, so launch and
  // chooseSource cast down. The cast is valid for a dialog made by the same row and no other.
  // Calling the handler directly also works while the dialog is hidden.
  std::function<void(TTransferDialog&)> launch;
  std::function<void(TTransferDialog&)> chooseSource;
};

// The order is part of the tests: their tables pick a row by its index, 0 for DBFDAN5, 1 and 2 for
// DANDBF and DANPKG, 3 to 5 for DANVCF, DANCSV and VCFDAN, 6 and 7 for DBFVCF and DBFCSV. The help
// test pairs its topics by position, and the hint test starts at 3. A new kind goes at the end,
// with a topic added there.
const DialogKind kKinds[] = {
    {"DBFDAN5", [](const DialogServices& s) { return std::make_unique<TDBFDAN5>(nullptr, s); },
     [](TTransferDialog& d) { static_cast<TDBFDAN5&>(d).LancerClick(); },
     [](TTransferDialog& d) { static_cast<TDBFDAN5&>(d).SourceClick(); }},
    {"DANDBF", [](const DialogServices& s) { return std::make_unique<TDANDBF>(nullptr, s); },
     [](TTransferDialog& d) { static_cast<TDANDBF&>(d).LancerClick(); },
     [](TTransferDialog& d) { static_cast<TDANDBF&>(d).SourceClick(); }},
    {"DANPKG", [](const DialogServices& s) { return std::make_unique<TDANPKG>(nullptr, s); },
     [](TTransferDialog& d) { static_cast<TDANPKG&>(d).LancerClick(); },
     [](TTransferDialog& d) { static_cast<TDANPKG&>(d).SourceClick(); }},
    {"DANVCF", [](const DialogServices& s) { return std::make_unique<TDANVCF>(nullptr, s); },
     [](TTransferDialog& d) { static_cast<TDANVCF&>(d).LancerClick(); },
     [](TTransferDialog& d) { static_cast<TDANVCF&>(d).SourceClick(); }},
    {"DANCSV", [](const DialogServices& s) { return std::make_unique<TDANCSV>(nullptr, s); },
     [](TTransferDialog& d) { static_cast<TDANCSV&>(d).LancerClick(); },
     [](TTransferDialog& d) { static_cast<TDANCSV&>(d).SourceClick(); }},
    {"VCFDAN", [](const DialogServices& s) { return std::make_unique<TVCFDAN>(nullptr, s); },
     [](TTransferDialog& d) { static_cast<TVCFDAN&>(d).LancerClick(); },
     [](TTransferDialog& d) { static_cast<TVCFDAN&>(d).SourceClick(); }},
    {"DBFVCF", [](const DialogServices& s) { return std::make_unique<TDBFVCF>(nullptr, s); },
     [](TTransferDialog& d) { static_cast<TDBFVCF&>(d).LancerClick(); },
     [](TTransferDialog& d) { static_cast<TDBFVCF&>(d).SourceClick(); }},
    {"DBFCSV", [](const DialogServices& s) { return std::make_unique<TDBFCSV>(nullptr, s); },
     [](TTransferDialog& d) { static_cast<TDBFCSV&>(d).LancerClick(); },
     [](TTransferDialog& d) { static_cast<TDBFCSV&>(d).SourceClick(); }},
};

TEST_F(DialogTest, SourceChangesOnlyForAConfirmedFileThatExists) {
  // The dot in the directory's name and the mixed case are there to catch a path cut at the wrong
  // dot or changed in case.
  const std::filesystem::path source = dir / "Sous.Rep" / "Clients.Dan";
  std::filesystem::create_directories(source.parent_path());
  testing::WriteText(source, "x");
  for (const DialogKind& kind : kKinds) {
    SCOPED_TRACE(kind.name);
    ScriptedDesk local;
    // Three answers for three tries: the chooser cancelled, a file that does not exist, then the
    // real one. The first two must leave the source empty, which is checked after both.
    local.files = {std::nullopt, PathText(dir / "absent.DAN")};
    local.Choose(source);
    auto dialog = kind.make(local.Services());
    kind.chooseSource(*dialog);
    kind.chooseSource(*dialog);
    EXPECT_TRUE(dialog->SourcePath().empty());
    EXPECT_TRUE(dialog->Chemin->Caption().isEmpty());
    kind.chooseSource(*dialog);
    // Whole, in its own case, the directory's "." included.
    EXPECT_EQ(dialog->SourcePath(), source);
    EXPECT_EQ(dialog->Chemin->Caption(), PathText(source));
    EXPECT_EQ(local.fileDialogs.size(), 3u);
    // Choosing a file in a subdirectory has not made that directory current. The settings file is
    // sought in the current directory, so a change would move it.
    EXPECT_EQ(std::filesystem::current_path(), dir.path());
  }
}

TEST_F(DialogTest, LancerWithoutSourceInEveryDialog) {
  for (const DialogKind& kind : kKinds) {
    SCOPED_TRACE(kind.name);
    ScriptedDesk local;
    auto dialog = kind.make(local.Services());
    dialog->show();
    kind.launch(*dialog);
    // The same sentence from each dialog, and as the single message: no dialog goes on to read or
    // ask anything without a source.
    EXPECT_EQ(local.Texts(), std::vector<QString>{kNoSource});
    EXPECT_TRUE(dialog->isVisible());
  }
}

// A phonebook record with a fixed street and town. The braces leave the other fields empty, and a
// test passes "" for a name, company or second address line it wants missing.
Phonebook5Values Contact5(const char* nom, const char* societe, const char* adresse2) {
  Phonebook5Values values{};
  values[kV5Nom] = A(nom);
  values[kV5Societe1] = A(societe);
  values[kV5Adresse1] = A("12 rue de la Paix");
  values[kV5Adresse2] = A(adresse2);
  values[kV5Ville] = A("PARIS");
  return values;
}

TEST_F(DialogTest, PhonebookTransfersWriteTheirDbaseFileAndClose) {
  const std::filesystem::path v5 = dir / "contacts.DAN";
  testing::WritePhonebook5(v5, {Contact5("Martin", "", ""), Contact5("", "Garage", "BP 4")});
  const std::filesystem::path v3 = dir / "ancien.DAN";
  // A record of the older layout with its first value alone filled; three copies of it make the
  // counts of the two phonebooks differ, 3 against 2.
  Phonebook3Values old{};
  old[0] = A("Dupont");
  testing::WritePhonebook3(v3, {old, old, old});
  const struct {
    const char* name;
    std::size_t kind;
    std::filesystem::path source;
    // Fields expected in the output. The dBase transfer follows the phonebook's version, 22 for
    // one and 13 for the other, while the WinPhone file has 33 whichever it came from.
    std::size_t fields;
    int records;
  } rows[] = {
      {"v5 to dBase", 1, v5, 22, 2},
      {"v3 to dBase", 1, v3, 13, 3},
      {"v5 to WinPhone", 2, v5, 33, 2},
      {"v3 to WinPhone", 2, v3, 33, 3},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    ScriptedDesk local;
    local.Choose(row.source);
    auto dialog = kKinds[row.kind].make(local.Services());
    dialog->show();
    kKinds[row.kind].chooseSource(*dialog);
    kKinds[row.kind].launch(*dialog);
    const std::filesystem::path output =
        std::filesystem::path(row.source).replace_extension(".DBF");
    const testing::DbfImage image = testing::ReadDbfImage(output);
    EXPECT_EQ(image.fields.size(), row.fields);
    EXPECT_EQ(image.count, static_cast<std::uint32_t>(row.records));
    const QString count = QString::number(row.records);
    // The dBase dialog's sentence names the source alone. WinPhone's names both files, the second
    // as the source without its extension followed by ".DBF": contacts.DAN gives contacts and then
    // contacts.DBF.
    const QString expected =
        row.kind == 1
            ? count + " fiches tranférées dans l'annuaire " + PathText(row.source) + "."
            : count + " fiches tranférées de l'annuaire " + PathText(row.source) +
                  " vers l'annuaire " +
                  PathText(std::filesystem::path(row.source).replace_extension()) + ".DBF.";
    // ASSERT guards back(), which has no meaning on an empty vector. The last message is the
    // closing one, whatever boxes about single records came before it.
    ASSERT_FALSE(local.messages.empty());
    EXPECT_EQ(local.messages.back().request.text, expected);
    EXPECT_EQ(local.messages.back().request.caption, QStringLiteral("Information"));
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), mrCancel);
    EXPECT_EQ(dialog->Progression->Total(), row.records);
    // Two rows use the same source and so write the same output. Left in place, it would make the
    // next launch ask about replacing it.
    std::filesystem::remove(output);
  }
}

TEST_F(DialogTest, WinPhoneSecondLineAndRecordWithoutNameNorCompany) {
  const std::filesystem::path source = dir / "contacts.DAN";
  // The first record has an address but neither name nor company, which is what the warning is
  // about; the second has a name and passes without one.
  testing::WritePhonebook5(source, {Contact5("", "", ""), Contact5("Martin", "", "")});
  auto dialog = Open<TDANPKG>();
  desk.Choose(source);
  QTest::mouseClick(dialog->Source, Qt::LeftButton);
  QTest::mouseClick(dialog->SecondeLigne, Qt::LeftButton);
  ASSERT_TRUE(dialog->SecondeLigne->isChecked());
  QTest::mouseClick(dialog->Lancer, Qt::LeftButton);
  // The warning and then the closing message: a record without a name is told and does not end the
  // transfer.
  ASSERT_EQ(desk.messages.size(), 2u);
  EXPECT_EQ(desk.messages[0].request.text, QStringLiteral("Fiche sans nom ni société\n(fiche 1)"));
  EXPECT_EQ(desk.messages[0].request.caption, QStringLiteral("Erreur"));
  EXPECT_EQ(desk.messages[0].request.icon, MessageIcon::kExclamation);
  EXPECT_EQ(desk.messages[0].cursor, Qt::ArrowCursor);
  EXPECT_EQ(desk.messages[1].request.caption, QStringLiteral("Information"));
  const testing::DbfImage image = testing::ReadDbfImage(dir / "contacts.DBF");
  // The record that was warned about is still written, and its alias holds the word ALIAS in place
  // of a name. The named record takes its name in upper case. Both are padded with blanks to the
  // field's 24 characters.
  EXPECT_EQ(image.Value(0, "ALIAS"), testing::Padded("ALIAS", 24));
  EXPECT_EQ(image.Value(1, "ALIAS"), testing::Padded("MARTIN", 24));
  // This contact has no second address line. With the box ticked the first line is followed by a
  // line break all the same, so the second line is there, empty.
  EXPECT_EQ(image.Value(1, "ADRESSE"), testing::Padded("12 rue de la Paix\r\n", 64));
}

TEST_F(DialogTest, UnrecognisedPhonebookSaysSoAndWritesNothing) {
  const std::filesystem::path source = dir / "lettre.DAN";
  testing::WriteText(source, std::string(1000, 'x'));
  for (std::size_t kind : {1u, 2u}) {
    SCOPED_TRACE(kKinds[kind].name);
    ScriptedDesk local;
    local.Choose(source);
    auto dialog = kKinds[kind].make(local.Services());
    dialog->show();
    kKinds[kind].chooseSource(*dialog);
    kKinds[kind].launch(*dialog);
    // The error comes first and then a closing message that counts 0 records. These two dialogs
    // close after it, unlike the dBase one, which stays open when its source cannot be read.
    ASSERT_EQ(local.messages.size(), 2u);
    EXPECT_EQ(local.messages[0].request.text,
              QStringLiteral("L'annuaire n'est pas dans un format reconnu."));
    EXPECT_EQ(local.messages[0].request.caption, QStringLiteral("Erreur"));
    EXPECT_TRUE(local.messages[1].request.text.startsWith(QStringLiteral("0 fiches")));
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_FALSE(std::filesystem::exists(dir / "lettre.DBF"));
  }
}

TEST_F(DialogTest, HelpButtonsJumpToTheirTopics) {
  // One topic for each row of kKinds, in the same order: index i here belongs to kKinds[i]. The
  // second and third dialogs share a topic, as do the last five.
  const char* topics[] = {"hc_DBFDAN5", "hc_DANDBF",  "hc_DANDBF",  "hc_CARNETS",
                          "hc_CARNETS", "hc_CARNETS", "hc_CARNETS", "hc_CARNETS"};
  for (std::size_t i = 0; i < std::size(kKinds); ++i) {
    SCOPED_TRACE(kKinds[i].name);
    ScriptedDesk local;
    auto dialog = kKinds[i].make(local.Services());
    dialog->show();
    QTest::mouseClick(dialog->Aide, Qt::LeftButton);
    EXPECT_EQ(local.helpTopics, std::vector<QString>{QString::fromLatin1(topics[i])});
    EXPECT_TRUE(dialog->isVisible());
    // F1 wherever the focus is in the window: the same topic.
    dialog->activateWindow();
    // F1 has to reach the window from the widget with the key press, so the window must be active
    // before the keys are sent.
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
    QTest::keyClick(dialog->Source, Qt::Key_F1);
    QTest::keyClick(dialog->Lancer, Qt::Key_F1);
    // Three requests: the click on Aide and one F1 from each of the two buttons.
    EXPECT_EQ(local.helpTopics, std::vector<QString>(3, QString::fromLatin1(topics[i])));
  }
}

// ------------------------------------------------------------ preview, details, output

// The contents of the "Aperçu" window: the captions, then each row's texts,
// a cut value followed by "*".
std::vector<std::vector<QString>> TableOf(const TTransferDialog& dialog) {
  // The captions come first, so row r of the grid is table[r + 1] and a preview of one record
  // gives a table of size 2. The preview window must exist: the callers check that Apercu is not
  // null before they ask.
  std::vector<std::vector<QString>> table;
  const QTableWidget& grid = *dialog.Apercu->Table;
  std::vector<QString> captions;
  for (int c = 0; c < grid.columnCount(); ++c)
    captions.push_back(grid.horizontalHeaderItem(c)->text());
  table.push_back(captions);
  for (int r = 0; r < grid.rowCount(); ++r) {
    std::vector<QString> row;
    for (int c = 0; c < grid.columnCount(); ++c) {
      // Whether a value was cut is kept in the item's data and not in its text. The star makes it
      // visible to a plain comparison: "B-100" with the mark set becomes "B-100*".
      const QTableWidgetItem* item = grid.item(r, c);
      row.push_back(item->text() + (item->data(TPreviewWindow::kCutRole).toBool()
                                        ? QStringLiteral("*")
                                        : QString()));
    }
    table.push_back(row);
  }
  return table;
}

// A company longer than a phonebook keeps, a town in lower case.
// Named so that no proposal comes from the names: the tests assign by hand.
std::filesystem::path WriteLongCompany(const std::filesystem::path& path) {
  // The company has 38 characters and fits the source's 45, so the cut is the phonebook's doing.
  // At 31 characters it ends just after the blank that follows "Alpes", and the tests expect it
  // without that blank: 30 letters and blanks, then the mark. The second company is short enough
  // to be kept whole.
  testing::WriteDbf(path, {{"CHAMP_A", 'C', 20}, {"CHAMP_B", 'C', 45}, {"CHAMP_C", 'C', 20}},
                    {{A("Dupont"), A("Coopérative Laitière des Alpes du Nord"), A("annecy")},
                     {A("Martin"), A("Garage"), A("Lyon")}});
  return path;
}

TEST_F(DialogTest, DbaseDialogPreviewFollowsTheAssignment) {
  const std::filesystem::path source = WriteLongCompany(dir / "coop.dbf");
  auto dialog = Open<TDBFDAN5>();
  // Before a source, the preview says what is missing, as Lancer does.
  QTest::mouseClick(dialog->BoutonApercu, Qt::LeftButton);
  EXPECT_EQ(desk.Texts(), std::vector<QString>{kNoSource});
  // The preview window is not made until there is something to show, so a refused preview leaves
  // the pointer null.
  EXPECT_EQ(dialog->Apercu, nullptr);

  desk.Choose(source);
  QTest::mouseClick(dialog->Source, Qt::LeftButton);
  TRadioGroup& fields = *dialog->ChampsWinfax;
  TListBox& list = *dialog->ListeChamps;
  // Selects the item first and then the list's row, in that order, as a row is taken for the item
  // chosen at that moment. Row 0 takes the assignment away again.
  const auto assign = [&](int item, int field) {
    QTest::mouseClick(fields.Item(item), Qt::LeftButton);
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {},
                      list.visualItemRect(list.item(field)).center());
  };
  assign(2, 1);  // Nom <- NOM
  assign(3, 2);  // Société 1 <- SOCIETE
  QTest::mouseClick(dialog->BoutonApercu, Qt::LeftButton);
  ASSERT_NE(dialog->Apercu, nullptr);
  EXPECT_TRUE(dialog->Apercu->isVisible());
  EXPECT_EQ(dialog->Apercu->windowTitle(), QStringLiteral("Aperçu"));
  // As the phonebook will hold them: the company cut to 31 and upper case.
  EXPECT_EQ(TableOf(*dialog),
            (std::vector<std::vector<QString>>{{"Nom", "Société 1"},
                                               {"Dupont", "COOPÉRATIVE LAITIÈRE DES ALPES*"},
                                               {"Martin", "GARAGE"}}));
  EXPECT_NE(dialog->Apercu->Legende->text().indexOf(QStringLiteral("coupées")), -1);

  // A new assignment shows at once, the window left open.
  assign(8, 3);  // Ville <- VILLE
  EXPECT_EQ(TableOf(*dialog), (std::vector<std::vector<QString>>{
                                  {"Nom", "Société 1", "Ville"},
                                  {"Dupont", "COOPÉRATIVE LAITIÈRE DES ALPES*", "ANNECY"},
                                  {"Martin", "GARAGE", "LYON"}}));
  assign(3, 0);  // Société 1 back to none
  // The column of an item without a field is gone, not shown empty; the two others keep their
  // order.
  EXPECT_EQ(TableOf(*dialog)[0], (std::vector<QString>{"Nom", "Ville"}));
  // The one message is the refusal from the start of the test; neither opening the preview nor
  // changing it has added a box.
  EXPECT_EQ(desk.messages.size(), 1u);  // nothing asked on the way
  EXPECT_FALSE(std::filesystem::exists(dir / "coop.DAN"));
}

TEST_F(DialogTest, PhonebookDialogsPreviewTheirSource) {
  Phonebook5Values values = Contact5("Peeters", "Brasserie", "");
  // Six characters, one more than the dBase set has room for: it shows "B-100" marked as cut,
  // while the other targets hold the code whole.
  values[kV5Postal] = "B-1000";
  const std::filesystem::path source = dir / "belges.DAN";
  testing::WritePhonebook5(source, {values});
  // Each dialog shows its own target's columns: the dBase set cut to its
  // widths, WinPhone's fields (the alias, the preference), a card's
  // properties, the table's header.
  struct Row {
    const char* name;
    std::size_t kind;
    // 0 means that the number is not checked.
    std::size_t columns;
    QString caption;  // a column of the target
    QString value;    // as the target will hold it; "*" when cut
  };
  const Row rows[] = {
      {"to dBase: five characters", 1, 22, QStringLiteral("POSTAL"), QStringLiteral("B-100*")},
      {"to WinPhone: whole", 2, 33, QStringLiteral("CODEPOSTAL"), QStringLiteral("B-1000")},
      {"to WinPhone: the alias", 2, 33, QStringLiteral("ALIAS"), QStringLiteral("PEETERS")},
      {"to WinPhone: no fax", 2, 33, QStringLiteral("TYPEPREF"), QStringLiteral("3")},
      {"to vCard: the address", 3, 0, QStringLiteral("ADR;TYPE=work"),
       QStringLiteral(";;12 rue de la Paix;PARIS;;B-1000;")},
      {"to vCard: the company", 3, 0, QStringLiteral("ORG"), QStringLiteral("Brasserie")},
      {"to CSV: its header", 4, 22, QStringLiteral("Code postal"), QStringLiteral("B-1000")},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ScriptedDesk local;
    local.Choose(source);
    auto dialog = kKinds[row.kind].make(local.Services());
    dialog->show();
    kKinds[row.kind].chooseSource(*dialog);
    dialog->ApercuClick();
    ASSERT_NE(dialog->Apercu, nullptr);
    const auto table = TableOf(*dialog);
    // The captions and the one record of the phonebook.
    ASSERT_EQ(table.size(), 2u);
    if (row.columns != 0) {
      EXPECT_EQ(table[0].size(), row.columns);
    }
    // Finds the column by its caption and takes the value at the same position in the record's
    // row, so the rows of the test do not depend on the order of a target's columns. ASSERT stops
    // before a caption that was not found could be used as a position.
    const auto at = std::find(table[0].begin(), table[0].end(), row.caption);
    ASSERT_NE(at, table[0].end());
    EXPECT_EQ(table[1][static_cast<std::size_t>(at - table[0].begin())], row.value);
    EXPECT_TRUE(local.messages.empty());
  }
  // A file that is no phonebook: its message, and no window.
  testing::WriteText(dir / "faux.DAN", std::string(800, 'x'));
  ScriptedDesk local;
  local.Choose(dir / "faux.DAN");
  auto dialog = kKinds[1].make(local.Services());
  kKinds[1].chooseSource(*dialog);
  dialog->ApercuClick();
  // Read when the preview is asked for, the file turns out to be no phonebook, and the window is
  // not made for it.
  EXPECT_EQ(dialog->Apercu, nullptr);
  EXPECT_EQ(local.Texts(),
            std::vector<QString>{QStringLiteral("L'annuaire n'est pas dans un format reconnu.")});
}

TEST_F(DialogTest, ClosingMessageFoldsTheReportUnderDetails) {
  const std::filesystem::path source = WriteLongCompany(dir / "coop.dbf");
  // The company alone is assigned, so the details can hold nothing about the other two fields,
  // though the town is in lower case in the source.
  testing::WriteSettings(dir / "morvil.ini", {{3, 2}});  // Société 1 <- SOCIETE
  auto dialog = Open<TDBFDAN5>();
  desk.Choose(source);
  QTest::mouseClick(dialog->Source, Qt::LeftButton);
  QTest::mouseClick(dialog->Lancer, Qt::LeftButton);
  ASSERT_EQ(desk.messages.size(), 1u);
  const MessageRequest& closing = desk.messages[0].request;
  EXPECT_EQ(closing.text, QStringLiteral("2 fiches tranférées dans l'annuaire ") +
                              PathText(source) + QStringLiteral("."));
  EXPECT_EQ(closing.icon, MessageIcon::kInformation);
  // The hourglass is gone by the time it shows.
  EXPECT_EQ(desk.messages[0].cursor, Qt::ArrowCursor);
  // First a line for the field with the number of values cut, then a blank line, then the record,
  // its value before and after. "Garage" was put in upper case too but lost nothing, and has no
  // line: a change of case alone is not reported.
  EXPECT_EQ(closing.details.toStdString(),
            std::string("Société 1 : 1 valeur coupée à 31 caractères\n"
                        "\n"
                        "fiche 1 : Société 1 : «\u00A0Coopérative Laitière des Alpes du "
                        "Nord\u00A0» → «\u00A0COOPÉRATIVE LAITIÈRE DES ALPES\u00A0»"));
  // Nothing happened to the data: no details.
  EXPECT_EQ(ReportDetails({}, {}), QString());
  // A note about the whole run comes first, a blank line between blocks.
  EXPECT_EQ(ReportDetails({}, {QStringLiteral("fiche 2 : sans nom")}, {QStringLiteral("page")}),
            QStringLiteral("page\n\nfiche 2 : sans nom"));
}

TEST_F(DialogTest, SaveAsChoosesWhereEachTransferWrites) {
  const std::filesystem::path dbf = WriteLongCompany(dir / "coop.dbf");
  testing::WriteSettings(dir / "morvil.ini", {{2, 1}});
  const std::filesystem::path dan = dir / "contacts.DAN";
  testing::WritePhonebook5(dan, {Contact5("Martin", "", "")});
  std::filesystem::create_directory(dir / "ailleurs");
  struct Row {
    const char* name;
    std::size_t kind;
    // The rows pair a source with a kind that reads it: the dBase file for kind 0, the phonebook
    // for kinds 1 and 2.
    std::filesystem::path source;
    std::filesystem::path usual;   // proposed by the save dialog
    std::filesystem::path chosen;  // where the output must land
    QString filter;
  };
  const Row rows[] = {
      {"phonebook set", 0, dbf, dir / "coop.DAN", dir / "ailleurs" / "carnet.DAN",
       QStringLiteral("Annuaires (*.DAN)")},
      {"dBase file", 1, dan, dir / "contacts.DBF", dir / "ailleurs" / "export.dbf",
       QStringLiteral("dBase (*.DBF)")},
      {"WinPhone file", 2, dan, dir / "contacts.DBF", dir / "ailleurs" / "winphone.dbf",
       QStringLiteral("dBase (*.DBF)")},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ScriptedDesk local;
    // Both answers come from one queue, in the order of the clicks: the source first, then the
    // place for the output. Swapped, the dialog would be given the output's path as its source.
    local.Choose(row.source);
    local.Choose(row.chosen);
    auto dialog = kKinds[row.kind].make(local.Services());
    dialog->show();
    // Before there is a source the panel can only say where the output will go in general; once
    // one is chosen it gives the full path.
    EXPECT_EQ(dialog->Destination->Caption(), QStringLiteral("Sortie : à côté du fichier source"));
    kKinds[row.kind].chooseSource(*dialog);
    EXPECT_EQ(dialog->Destination->Caption(), QStringLiteral("Sortie : ") + PathText(row.usual));
    QTest::mouseClick(dialog->EnregistrerSous, Qt::LeftButton);
    ASSERT_EQ(local.fileDialogs.size(), 2u);
    const TOpenDialog& save = local.fileDialogs[1];
    // A save dialog has to accept a name that does not exist yet, so the flag that marks it as one
    // is set and the one that demands an existing file is not, whereas the source's chooser has
    // it.
    EXPECT_NE(save.options & ofSaveDialog, 0u);
    EXPECT_EQ(save.options & ofFileMustExist, 0u);
    EXPECT_EQ(save.initialFile, PathText(row.usual));
    EXPECT_EQ(save.filters.front(), row.filter);
    EXPECT_EQ(dialog->OutputPath(), row.chosen);
    EXPECT_EQ(dialog->Destination->Caption(), QStringLiteral("Sortie : ") + PathText(row.chosen));
    kKinds[row.kind].launch(*dialog);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_TRUE(std::filesystem::exists(row.chosen));
    // The output went to the chosen place and to no other: nothing was written beside the source
    // as well.
    EXPECT_FALSE(std::filesystem::exists(row.usual));
    // The closing sentence names the source; the box says where the output went.
    ASSERT_FALSE(local.messages.empty());
    EXPECT_TRUE(local.messages.back().request.text.endsWith(QStringLiteral("\nSortie : ") +
                                                            PathText(row.chosen)))
        << local.messages.back().request.text.toStdString();
  }
  // A cancelled save dialog keeps the choice as it was.
  ScriptedDesk local;
  // A source and then a cancelled save dialog. OutputPath stays empty, the sign that no place was
  // chosen and that the output goes beside the source.
  local.Choose(dan);
  local.files.push_back(std::nullopt);
  auto dialog = kKinds[1].make(local.Services());
  kKinds[1].chooseSource(*dialog);
  dialog->EnregistrerSousClick();
  EXPECT_TRUE(dialog->OutputPath().empty());
}

// ------------------------------------------------------------ address books

TEST_F(DialogTest, AddressBookDialogsWriteTheirFilesAndClose) {
  testing::WritePhonebook5(dir / "contacts.DAN",
                           {Contact5("Martin", "", ""), Contact5("", "Garage", "BP 4")});
  WriteClients("clients.dbf");
  testing::WriteText(dir / "carnet.csv", "Nom;Ville\r\nRen\xC3\xA9;Caen\r\n");
  testing::WriteText(dir / "cartes.vcf",
                     "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Zo\xC3\xA9;;;;\r\nEND:VCARD\r\n");
  // In carnet.csv fields 1 and 2 are Nom and Ville. The same numbers point at NOM and PRENOM in
  // clients.dbf, which does no harm here: for those rows the test looks at the start of the file
  // and the count, not at the values.
  testing::WriteSettings(dir / "morvil.ini", {{2, 1}, {8, 2}});  // Nom, Ville
  const struct {
    const char* name;
    std::size_t kind;
    const char* source;
    bool tick;  // the dialog's own choice
    const char* output;
    // The first bytes of the output, enough to tell the format, its version and the separator. EF
    // BB BF is the UTF-8 byte order mark, which the CSV files start with and the cards do not.
    std::string start;
    int records;
  } rows[] = {
      {"phonebook to vCard 4.0", 3, "contacts.DAN", false, "contacts.vcf",
       "BEGIN:VCARD\r\nVERSION:4.0\r\n", 2},
      {"phonebook to vCard 3.0", 3, "contacts.DAN", true, "contacts.vcf",
       "BEGIN:VCARD\r\nVERSION:3.0\r\n", 2},
      {"phonebook to CSV with semicolons", 4, "contacts.DAN", true, "contacts.csv",
       "\xEF\xBB\xBFQualit\xC3\xA9;Pr\xC3\xA9nom;", 2},
      {"vCard to phonebook", 5, "cartes.vcf", false, "cartes.DAN", "ANNUAIRE BVRP", 1},
      {"dBase to vCard", 6, "clients.dbf", false, "clients.vcf", "BEGIN:VCARD\r\n", 3},
      {"dBase to CSV", 7, "clients.dbf", false, "clients.csv", "\xEF\xBB\xBFQualit\xC3\xA9,", 3},
      {"CSV to phonebook in the dBase dialog", 0, "carnet.csv", false, "carnet.DAN",
       "ANNUAIRE BVRP", 1},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    ScriptedDesk local;
    local.Choose(dir / row.source);
    // Two rows may write the same file: the second vCard row finds contacts.vcf from the first and
    // is asked about replacing it. An answer is queued just for that case, since the others ask
    // nothing.
    if (std::filesystem::exists(dir / row.output)) local.answers = {IDYES};
    auto dialog = kKinds[row.kind].make(local.Services());
    dialog->show();
    if (row.tick) {
      // Ticks the box that belongs to this dialog without naming it: version 3.0 for the cards,
      // semicolons for the table. SansSupprimees is left as it is, because it concerns which
      // records are read and not how they are written.
      for (QCheckBox* box : dialog->findChildren<QCheckBox*>()) {
        if (box->objectName() != QStringLiteral("SansSupprimees")) box->setChecked(true);
      }
    }
    kKinds[row.kind].chooseSource(*dialog);
    kKinds[row.kind].launch(*dialog);
    // substr takes the length of the expected start, so the rest of the file is not compared. A
    // file shorter than that gives a shorter string and fails.
    EXPECT_EQ(ReadAll(dir / row.output).substr(0, row.start.size()), row.start);
    ASSERT_FALSE(local.messages.empty());
    EXPECT_EQ(local.messages.back().request.text,
              QString::number(row.records) + " fiches transférées de " +
                  PathText(dir / row.source) + " vers " + PathText(dir / row.output) + ".");
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), mrCancel);
  }
  // The CSV columns were the fields of the assignment: Ren\xE9 in Nom, CAEN in Ville.
  EXPECT_NE(ReadAll(dir / "carnet.DAN").find(testing::Oem(A("René"))), std::string::npos);
  // The source has "Caen": the town went through the phonebook's upper case, so its value was
  // taken from the second column and converted like a dBase field.
  EXPECT_NE(ReadAll(dir / "carnet.DAN").find("CAEN"), std::string::npos);
}

TEST_F(DialogTest, AddressBookDialogsHaveTheirHints) {
  // Starts after the first three kinds and runs to the end of the table, so a kind added there is
  // checked for hints as well.
  for (std::size_t kind = 3; kind < std::size(kKinds); ++kind) {
    SCOPED_TRACE(kKinds[kind].name);
    ScriptedDesk local;
    auto dialog = kKinds[kind].make(local.Services());
    EXPECT_FALSE(dialog->Chemin->toolTip().isEmpty());
    EXPECT_FALSE(dialog->Source->toolTip().isEmpty());
    EXPECT_FALSE(dialog->Lancer->toolTip().isEmpty());
    // Finds the check boxes by type, so a dialog with none passes and a new box without a hint is
    // reported by its object name.
    for (QCheckBox* box : dialog->findChildren<QCheckBox*>()) {
      EXPECT_FALSE(box->toolTip().isEmpty()) << box->objectName().toStdString();
    }
  }
}

}  // namespace
}  // namespace morvil
