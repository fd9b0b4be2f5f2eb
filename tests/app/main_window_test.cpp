// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
// The main window: its form, and the fresh modal dialog each opening makes.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QUrl>
#include <QtTest/QTest>
#include <functional>

#include "app/faxdbf.h"
#include "app/file_to_open.h"
#include "platform/list_box.h"
#include "platform/radio_group.h"
#include "tests/app/dialog_test_support.h"
#include "tests/app/scripted_desk.h"
#include "tests/support/temp_dir.h"
#include "tests/transfers/fixtures.h"
#include "transfers/dialogs/dbftodan.h"
#include "transfers/dialogs/transfer_dialog.h"

namespace morvil {
namespace {

using testing::ScriptedDesk;

// Runs the main window against a scripted desk that records messages and help topics and supplies
// prepared answers, while keys, clicks and drops go through Qt's event delivery. The fixture shows
// a new window for each test and waits until it is active, because focus and key checks depend on
// that. Opening a transfer blocks until its dialog closes, so OpenWith queues an inspection first,
// lets the call block, and hands back what the inspection copied. Tests then compare that copy,
// the two radio groups and the desk's records. The rules that map a file name or the command line
// to a transfer are checked apart, without a window.
class MainWindowTest : public ::testing::Test {
 protected:
  // A failed wait here is fatal, so the test body is skipped rather than sending keys to a window
  // without the keyboard.
  void SetUp() override {
    window_ = std::make_unique<Tboutons>(desk.Services());
    window_->show();
    window_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
  }

  // What was seen of the modal dialog that `open` brings up; `act` runs on it
  // while it is shown, and Escape closes it afterwards.
  struct Opened {
    // The class name comes from Qt's meta-object and carries the namespace, as in
    // "morvil::TDBFDAN5".
    QString className;
    bool modal = false;
    // Good for comparing with the window under test; the dialog itself is closed by the time the
    // caller reads this.
    QWidget* owner = nullptr;
    // Starts false, so a test that expects an empty source also fails when no dialog came up.
    bool sourceEmpty = false;
    // A copy of the path taken while the dialog was up, since the dialog does not outlive the call
    // that opened it.
    std::filesystem::path source;
    // Stays at -1 for a dialog of another class than TDBFDAN5, which tells "no such list" apart
    // from an empty list.
    int fields = -1;  // the dBase dialogs' list of fields
  };
  // `open` has to run an event loop long enough for the queued lambda to fire, because the lambda
  // holds references to this function's locals. For a call that brings up no dialog, use the
  // window directly, as the Annuler case does.
  Opened OpenWith(const std::function<void()>& open,
                  const std::function<void(TTransferDialog&)>& act = {}) {
    Opened seen;
    // The timer must be started before open(): the dialog's own event loop fires it, and code
    // placed after open() runs when the dialog has already closed.
    QTimer::singleShot(0, [&] {
      // The cast gives null both when nothing is modal and when the modal widget is of another
      // kind, such as a message box.
      auto* dialog = qobject_cast<TTransferDialog*>(QApplication::activeModalWidget());
      if (dialog == nullptr) {
        ADD_FAILURE() << "no transfer dialog came up";
        return;
      }
      // Read before `act` runs, so these values describe the dialog as it opened, whatever the
      // test then does to it. `fields` is not listed and falls back to -1.
      seen = {QString::fromLatin1(dialog->metaObject()->className()), dialog->isModal(),
              dialog->parentWidget(), dialog->SourcePath().empty(), dialog->SourcePath()};
      if (auto* dbase = qobject_cast<TDBFDAN5*>(dialog)) seen.fields = dbase->ListeChamps->Count();
      if (act) act(*dialog);
      // Escape ends the dialog's loop, which lets the blocked open() return.
      QTest::keyClick(dialog, Qt::Key_Escape);
    });
    open();
    return seen;
  }

  // The order of these members matters. The directory exists before `cwd` is made from its path,
  // and destruction runs backwards: the window goes first, while the desk whose services it was
  // given is still alive.
  testing::TempDir dir;
  testing::CurrentDirectory cwd{dir.path()};
  ScriptedDesk desk;
  std::unique_ptr<Tboutons> window_;
};

TEST_F(MainWindowTest, FormAsStored) {
  EXPECT_EQ(window_->windowTitle(), QStringLiteral("Morvil"));
  // Sizes below are design values, which are pixels as they stand at 120 dpi and are scaled for
  // other resolutions.
  const FormScale scale = FormScale::ForScreen();
  // The form of the three transfers, made wider for the address books.
  EXPECT_EQ(window_->size(), scale.Size(931, 274));
  // Equal minimum and maximum sizes are what make the window impossible to resize.
  EXPECT_EQ(window_->minimumSize(), window_->maximumSize());
  const Qt::WindowFlags flags = window_->windowFlags();
  EXPECT_TRUE(flags & Qt::WindowMinimizeButtonHint);
  EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
  // The rectangles are left, top, width and height. Across, the left group ends at 10 + 371 = 381,
  // the buttons run from 390 to 540, and the right group runs from 550 to 921, where the band (10
  // + 911) ends too. Down, the groups end at 5 + 190 = 195 and the band starts at 205.
  testing::ExpectControls(
      *window_, {
                    {"Transferer", {390, 15, 150, 75}, 1, "&Transférer..."},
                    {"Quitter", {390, 92, 150, 50}, 2, "&Quitter"},
                    {"Aide", {390, 145, 150, 50}, 99, "A&ide"},
                    {"TypeTransfert", {10, 5, 371, 190}, 0, " Type de transfert "},
                    {"PanneauInfos", {10, 205, 911, 61}, 0, ""},
                    {"CarnetsAdresses", {550, 5, 371, 190}, 0, " Carnets d'adresses vCard et CSV "},
                });
  EXPECT_EQ(window_->Auteur->text(), QStringLiteral("Orbelan - Novembre 1999"));
  // QRect::bottom() is the last row inside the rectangle, hence the extra 1. With a panel 61 high
  // at 120 dpi, the label's last row is 61 - 1 - 1 = 59 and one row stays free beneath it.
  EXPECT_EQ(window_->Auteur->geometry().bottom(), window_->PanneauInfos->height() - 1 - scale(1));
  // Fatal on a wrong count, because the checks below reach for items 0 to 2 by index.
  ASSERT_EQ(window_->TypeTransfert->ItemCount(), 3);
  EXPECT_EQ(window_->TypeTransfert->ItemIndex(), 0);
  EXPECT_EQ(window_->TypeTransfert->Item(0)->text(),
            QStringLiteral("&Fichier dBase vers annuaire de WinFax"));
  EXPECT_EQ(window_->TypeTransfert->Item(1)->text(),
            QStringLiteral("&Annuaire de WinFax vers fichier dBase"));
  EXPECT_EQ(window_->TypeTransfert->Item(2)->text(),
            QStringLiteral("Annuaire de WinFax vers WinPhone &Suite"));
  // The two groups are one stop: the checked item.
  EXPECT_EQ(testing::TabOrder(*window_, window_->Transferer),
            (std::vector<QString>{"Transferer", "Quitter", "Aide",
                                  "&Fichier dBase vers annuaire de WinFax"}));
  EXPECT_EQ(window_->CarnetsAdresses->ItemCount(), 6);
  EXPECT_EQ(window_->CarnetsAdresses->Item(5)->text(),
            QStringLiteral("Tab&leau CSV vers annuaire WinFax"));
  // The band under both groups, the buttons between them.
  EXPECT_GT(window_->PanneauInfos->geometry().right(),
            window_->CarnetsAdresses->geometry().right() - 1);
  // right() is the last column inside the group, 10 + 371 - 1 = 380 in design values, so the
  // button at 390 clears it.
  EXPECT_GT(window_->Transferer->x(), window_->TypeTransfert->geometry().right());
  EXPECT_LT(window_->Transferer->geometry().right(), window_->CarnetsAdresses->x());
  // With item 0 chosen in the first group and -1 here, the window starts with one choice over both
  // groups.
  EXPECT_EQ(window_->CarnetsAdresses->ItemIndex(), -1);
  // The controls of the three transfers carry no hints; the address books'
  // group has its own.
  for (const QWidget* child : window_->findChildren<QWidget*>()) {
    // Leaves out the group and its direct children, the radio items; findChildren goes down
    // through every level, so the other controls are reached wherever they are nested.
    if (child == window_->CarnetsAdresses || child->parent() == window_->CarnetsAdresses) continue;
    EXPECT_TRUE(child->toolTip().isEmpty()) << child->objectName().toStdString();
  }
  EXPECT_FALSE(window_->CarnetsAdresses->toolTip().isEmpty());
}

TEST_F(MainWindowTest, EnterOpensTheChosenTransferModallyAndItGoesWhenClosed) {
  // The key is sent to the window and not to a button, so this covers the default action with the
  // initial choice, item 0.
  const Opened first = OpenWith([&] { QTest::keyClick(window_.get(), Qt::Key_Return); });
  EXPECT_EQ(first.className, QStringLiteral("morvil::TDBFDAN5"));
  EXPECT_TRUE(first.modal);
  EXPECT_EQ(first.owner, window_.get());
  // The closed dialog must be gone from the window's children and not merely hidden, or dialogs
  // would pile up with each opening.
  EXPECT_TRUE(window_->findChildren<QDialog*>().isEmpty());

  // Item 0 comes last on purpose: it is the initial choice, so picking it after item 2 shows that
  // the click changed the transfer.
  const struct {
    int item;
    const char* className;
  } rows[] = {{1, "morvil::TDANDBF"}, {2, "morvil::TDANPKG"}, {0, "morvil::TDBFDAN5"}};
  for (const auto& row : rows) {
    QTest::mouseClick(window_->TypeTransfert->Item(row.item), Qt::LeftButton);
    const Opened opened = OpenWith([&] { QTest::mouseClick(window_->Transferer, Qt::LeftButton); });
    EXPECT_EQ(opened.className.toStdString(), row.className);
    EXPECT_TRUE(window_->findChildren<QDialog*>().isEmpty()) << row.className;
  }
}

TEST_F(MainWindowTest, AddressBookTransfersOpenTheirDialogsAndOneChoiceClearsTheOther) {
  // Item 5, the CSV table, opens the same dialog class as the dBase item of the other group.
  const struct {
    int item;
    const char* className;
  } rows[] = {{0, "morvil::TDANVCF"}, {1, "morvil::TDANCSV"}, {2, "morvil::TDBFVCF"},
              {3, "morvil::TDBFCSV"}, {4, "morvil::TVCFDAN"}, {5, "morvil::TDBFDAN5"}};
  for (const auto& row : rows) {
    QTest::mouseClick(window_->CarnetsAdresses->Item(row.item), Qt::LeftButton);
    // The first round sees the other group go from its initial 0 to -1; the later rounds check
    // that it stays cleared.
    EXPECT_EQ(window_->TypeTransfert->ItemIndex(), -1);
    const Opened opened = OpenWith([&] { QTest::mouseClick(window_->Transferer, Qt::LeftButton); });
    EXPECT_EQ(opened.className.toStdString(), row.className);
    EXPECT_TRUE(opened.modal);
    EXPECT_TRUE(window_->findChildren<QDialog*>().isEmpty()) << row.className;
  }
  // The opposite direction: a choice among the three transfers clears the address books, and the
  // button follows the new choice.
  QTest::mouseClick(window_->TypeTransfert->Item(1), Qt::LeftButton);
  EXPECT_EQ(window_->CarnetsAdresses->ItemIndex(), -1);
  const Opened back = OpenWith([&] { QTest::mouseClick(window_->Transferer, Qt::LeftButton); });
  EXPECT_EQ(back.className, QStringLiteral("morvil::TDANDBF"));
}

TEST_F(MainWindowTest, EachOpeningIsAFreshDialog) {
  const std::filesystem::path source = dir / "contacts.DAN";
  // One letter is enough, as this test looks at the path the dialog holds and not at the contents.
  testing::WriteText(source, "x");
  // Prepares the desk's reply to the file chooser, which the click on Source inside the dialog
  // will ask for.
  desk.Choose(source);
  QTest::mouseClick(window_->TypeTransfert->Item(1), Qt::LeftButton);
  // Set from inside the dialog and false until then, so the test fails if the inspection does not
  // get that far.
  bool chosen = false;
  const Opened first = OpenWith([&] { window_->TransfererClick(); },
                                [&](TTransferDialog& dialog) {
                                  QTest::mouseClick(dialog.Source, Qt::LeftButton);
                                  chosen = dialog.SourcePath() == source;
                                });
  // True even though a file was chosen in this dialog, because OpenWith looks at the source before
  // it runs the click.
  EXPECT_TRUE(first.sourceEmpty);
  EXPECT_TRUE(chosen);
  const Opened second = OpenWith([&] { window_->TransfererClick(); });
  // Nothing touches the second dialog, so a source found here would have been carried over from
  // the first.
  EXPECT_TRUE(second.sourceEmpty);
}

// A window manager may activate no window, or another program's, once a modal
// dialog has gone; the main window takes the keyboard back itself, so that
// Enter opens the next transfer without a click.
TEST_F(MainWindowTest, TheKeyboardComesBackWhenADialogCloses) {
  // Without a parent this widget is a top-level window of its own, able to take activation away
  // from the main window.
  QWidget elsewhere;
  elsewhere.setWindowTitle(QStringLiteral("another program"));
  const Opened opened = OpenWith([&] { QTest::keyClick(window_.get(), Qt::Key_Return); },
                                 [&](TTransferDialog&) {
                                   // Done while the dialog is still up, so that when Escape closes
                                   // it the active window is not the one that opened it.
                                   elsewhere.show();
                                   elsewhere.activateWindow();
                                 });
  EXPECT_EQ(opened.className, QStringLiteral("morvil::TDBFDAN5"));
  // Activation arrives through the window system's events, so it is waited for, up to one second,
  // instead of being read at once.
  EXPECT_TRUE(QTest::qWaitForWindowActive(window_.get(), 1000));
  EXPECT_EQ(QApplication::activeWindow(), window_.get());
  // This time the key goes to whatever holds the focus. It opens a dialog only if the keyboard
  // really is back in the main window.
  const Opened again =
      OpenWith([&] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); });
  EXPECT_EQ(again.className, QStringLiteral("morvil::TDBFDAN5"));
}

TEST(FileToOpen, TransferByExtensionAndFileFromArguments) {
  // None of these files is created, so the choice has to come from the name alone. In a
  // TransferChoice the first number is the item in TypeTransfert and the second the item in
  // CarnetsAdresses, with -1 for the group that has no choice: a CSV file gives {-1, 5}. The
  // "archive.dan/notes" row shows that a dot in a directory name does not count.
  const struct {
    const char* name;
    const char* file;
    std::optional<TransferChoice> choice;
  } rows[] = {
      {"phonebook", "/d/contacts.DAN", TransferChoice{1, -1}},
      {"phonebook_lower_case", "/d/contacts.dan", TransferChoice{1, -1}},
      {"dbase", "/d/CLIENTS.DBF", TransferChoice{0, -1}},
      {"dbase_mixed_case", "/d/clients.Dbf", TransferChoice{0, -1}},
      {"csv_table", "/d/export.csv", TransferChoice{-1, 5}},
      {"vcard", "/d/carnet.VCF", TransferChoice{-1, 4}},
      {"directory_dot_only", "/d/archive.dan/notes", std::nullopt},
      {"other_type", "/d/notes.txt", std::nullopt},
      {"side_file", "/d/contacts.CRT", std::nullopt},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(TransferForFile(row.file), row.choice) << row.name;
  }
  using Args = QStringList;
  // The first argument is the program's own name and is not taken for a file.
  EXPECT_EQ(FileFromArguments(Args{"morvil"}), std::nullopt);
  // The accented name must arrive in the encoding the file system uses, which is what
  // QFile::encodeName produces.
  EXPECT_EQ(FileFromArguments(Args{"morvil", "/d/Contacts été.DAN"}),
            std::filesystem::path(QFile::encodeName("/d/Contacts été.DAN").toStdString()));
  // An argument that begins with dashes is passed over, and the first of several files wins.
  EXPECT_EQ(FileFromArguments(Args{"morvil", "--verbeux", "a.DBF", "b.DBF"}),
            std::filesystem::path("a.DBF"));
  // After "--" a leading dash no longer marks an option, so such a file can still be named.
  EXPECT_EQ(FileFromArguments(Args{"morvil", "--", "-moins.DAN"}),
            std::filesystem::path("-moins.DAN"));
}

// `morvil FILE`, or FILE dropped on the window: the transfer that takes it is
// chosen and its dialog comes up on it (a dBase file with its fields listed).
TEST_F(MainWindowTest, AFileFromTheDesktopOpensTheTransferThatTakesIt) {
  testing::WritePhonebook5(dir / "contacts.DAN", {});
  // Two fields in the file, yet the dialog's list is expected to count 3: it holds one entry more
  // than the file has fields. The same goes for the two columns of the CSV table.
  testing::WriteDbf(dir / "CLIENTS.Dbf", {{"NOM", 'C', 20}, {"PRENOM", 'C', 20}},
                    {{testing::A("Dupont"), testing::A("Jean")}});
  testing::WriteText(dir / "export.csv", "Nom;Prénom\nDupont;Jean\n");
  testing::WriteText(
      dir / "carnet.vcf",
      "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Jean Dupont\r\nN:Dupont;Jean;;;\r\nEND:VCARD\r\n");
  const struct {
    const char* name;
    const char* file;
    const char* className;
    // The item expected in the first group afterwards; -1 means that the file's transfer belongs
    // to the address books.
    int typeTransfert;
    int fields;
  } rows[] = {
      {"phonebook", "contacts.DAN", "morvil::TDANDBF", 1, -1},
      {"dbase", "CLIENTS.Dbf", "morvil::TDBFDAN5", 0, 3},
      {"csv_table", "export.csv", "morvil::TDBFDAN5", -1, 3},
      {"vcard", "carnet.vcf", "morvil::TVCFDAN", -1, -1},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    // Another transfer chosen before: the file's own wins. A phonebook asks
    // which of its four; the first, dBase, is the one Enter takes.
    QTest::mouseClick(window_->TypeTransfert->Item(2), Qt::LeftButton);
    // Assigned anew in each round, which drops an answer the previous file did not use; of the
    // four files the phonebook alone asks a question.
    desk.answers = {kChoiceBase};
    const std::filesystem::path file = dir / row.file;
    const Opened opened = OpenWith([&] { window_->OpenFile(file); });
    EXPECT_EQ(opened.className.toStdString(), row.className);
    // OpenWith reads the source before acting on the dialog, so the path must have been set by the
    // opening itself.
    EXPECT_EQ(opened.source, file);
    EXPECT_EQ(opened.fields, row.fields);
    EXPECT_EQ(window_->TypeTransfert->ItemIndex(), row.typeTransfert);
    // The next round begins with a click on the window, so it waits until activation has returned
    // from the closed dialog.
    EXPECT_TRUE(QTest::qWaitForWindowActive(window_.get(), 1000));
  }
  // One message for four files: the dBase, CSV and vCard files went straight to their dialogs.
  ASSERT_EQ(desk.messages.size(), 1u);
  const MessageRequest& asked = desk.messages[0].request;
  EXPECT_EQ(asked.choices,
            (QStringList{"vers &dBase", "vers &WinPhone", "vers v&Card", "vers C&SV"}));
  EXPECT_TRUE(asked.text.contains(PathText(dir / "contacts.DAN")));
}

TEST_F(MainWindowTest, APhonebookFromTheDesktopOpensTheTransferThePersonChooses) {
  testing::WritePhonebook5(dir / "contacts.DAN", {});
  // The answer is kChoiceBase plus the position in the list of choices, so kChoiceBase + 2 is the
  // third, vCard. Position 0, dBase, is covered by the test above.
  const struct {
    int answer;
    const char* className;
  } rows[] = {{kChoiceBase + 1, "morvil::TDANPKG"},
              {kChoiceBase + 2, "morvil::TDANVCF"},
              {kChoiceBase + 3, "morvil::TDANCSV"}};
  for (const auto& row : rows) {
    desk.answers = {row.answer};
    const Opened opened = OpenWith([&] { window_->OpenFile(dir / "contacts.DAN"); });
    EXPECT_EQ(opened.className.toStdString(), row.className);
    EXPECT_EQ(opened.source, dir / "contacts.DAN");
    ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get(), 1000));
  }
  // Annuler opens nothing.
  desk.answers = {IDCANCEL};
  // Called without OpenWith because no dialog should appear: its queued inspection would find
  // nothing and report a failure.
  window_->OpenFile(dir / "contacts.DAN");
  EXPECT_TRUE(window_->findChildren<QDialog*>().isEmpty());
}

// A source chosen once is offered again from the context menu, after a
// restart too.
TEST_F(MainWindowTest, RecentFilesOpenTheirTransferAgain) {
  const std::filesystem::path source = dir / "contacts.DAN";
  testing::WritePhonebook5(source, {});
  desk.Choose(source);
  QTest::mouseClick(window_->TypeTransfert->Item(1), Qt::LeftButton);
  (void)OpenWith(
      [&] { window_->TransfererClick(); },
      [&](TTransferDialog& dialog) { QTest::mouseClick(dialog.Source, Qt::LeftButton); });
  // A second window on the same desk services stands for the program started again; the list has
  // to reach it by way of what the first window stored.
  Tboutons again(desk.Services());
  // Called directly, as the context menu that shows the list is not opened here.
  again.ListRecentFiles();
  ASSERT_FALSE(again.RecentFiles->actions().isEmpty());
  EXPECT_EQ(again.RecentFiles->actions().front()->text(), PathText(source));
}

TEST_F(MainWindowTest, AFileNoTransferTakesOrNoFileIsToldAndOpensNothing) {
  testing::WriteText(dir / "notes.txt", "x");
  // These calls need no OpenWith, since the desk records the messages and returns without a dialog
  // to close.
  window_->OpenFile(dir / "notes.txt");
  window_->OpenFile(dir / "absent.DAN");
  // The name has an extension that a transfer takes, so the refusal must come from noticing that
  // it is a directory.
  std::filesystem::create_directory(dir / "dossier.DAN");
  window_->OpenFile(dir / "dossier.DAN");
  EXPECT_TRUE(window_->findChildren<QDialog*>().isEmpty());
  const std::vector<QString> texts = desk.Texts();
  // One message for each call, in the order of the calls; the indexes below rely on it.
  ASSERT_EQ(texts.size(), 3u);
  EXPECT_TRUE(texts[0].startsWith(QStringLiteral("Morvil ouvre les annuaires WinFax (.DAN)")))
      << texts[0].toStdString();
  EXPECT_TRUE(texts[0].endsWith(PathText(dir / "notes.txt"))) << texts[0].toStdString();
  EXPECT_TRUE(texts[1].startsWith(QStringLiteral("Fichier non trouvé."))) << texts[1].toStdString();
  EXPECT_TRUE(texts[1].contains(PathText(dir / "absent.DAN"))) << texts[1].toStdString();
  // The command line's reason for a directory as source.
  EXPECT_TRUE(texts[2].startsWith(QStringLiteral("Est un répertoire."))) << texts[2].toStdString();
  EXPECT_TRUE(texts[2].contains(PathText(dir / "dossier.DAN"))) << texts[2].toStdString();
}

TEST_F(MainWindowTest, ADroppedFileOpensItsTransfer) {
  testing::WritePhonebook5(dir / "contacts.DAN", {});
  testing::WriteText(dir / "notes.txt", "x");
  // The caller keeps the returned object in a local for as long as the events are in use, because
  // a drag or drop event holds a bare pointer to its data.
  auto drag = [&](const std::vector<std::filesystem::path>& files) {
    auto* data = new QMimeData;
    QList<QUrl> urls;
    for (const auto& file : files) urls << QUrl::fromLocalFile(PathText(file));
    data->setUrls(urls);
    return std::unique_ptr<QMimeData>(data);
  };
  const QPointF at(window_->width() / 2.0, window_->height() / 2.0);
  // Sends the enter event that comes before a drop and says whether the window took it.
  auto entered = [&](const QMimeData& data) {
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window_.get(), &enter);
    return enter.isAccepted();
  };
  // Every drop is taken, and what cannot be opened is told.
  const auto two = drag({dir / "contacts.DAN", dir / "contacts.DAN"});
  // Two files are accepted on entry even though they will be turned down, because the person can
  // be told why only after a drop.
  ASSERT_TRUE(entered(*two));
  QDropEvent refused(at, Qt::CopyAction, two.get(), Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(window_.get(), &refused);
  // qWaitFor runs the event loop, so a message shown after the drop handler has returned is still
  // seen.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !desk.messages.empty(); }, 1000));
  // The same path was dropped twice, so it is the number of files that is judged and not the
  // number of different ones.
  ASSERT_EQ(desk.Texts(), std::vector<QString>{QString::fromUtf8(kOneFileAtATime)});
  // Needed before the next drop: a leftover message would end its wait at once and make the count
  // 2.
  desk.messages.clear();
  const auto notes = drag({dir / "notes.txt"});
  ASSERT_TRUE(entered(*notes));
  QDropEvent unknown(at, Qt::CopyAction, notes.get(), Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(window_.get(), &unknown);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !desk.messages.empty(); }, 1000));
  ASSERT_EQ(desk.messages.size(), 1u);
  EXPECT_TRUE(desk.messages[0].request.text.startsWith(QStringLiteral("Morvil ouvre les")));
  desk.messages.clear();
  const auto phonebook = drag({dir / "contacts.DAN"});
  ASSERT_TRUE(entered(*phonebook));
  // The answer has to be in place before the drop, as the phonebook's question comes up while
  // events are being run.
  desk.answers = {kChoiceBase};
  QDropEvent drop(at, Qt::CopyAction, phonebook.get(), Qt::LeftButton, Qt::NoModifier);
  // This must return before the dialog opens. A dialog opened inside the call would block here,
  // with no inspection queued to close it.
  QCoreApplication::sendEvent(window_.get(), &drop);
  EXPECT_TRUE(drop.isAccepted());
  // The dialog comes up once the drop has ended.
  const Opened opened = OpenWith([] { QCoreApplication::processEvents(); });
  EXPECT_EQ(opened.className, QStringLiteral("morvil::TDANDBF"));
  EXPECT_EQ(opened.source, dir / "contacts.DAN");
}

TEST_F(MainWindowTest, F1AndTheAboutBox) {
  QTest::keyClick(window_.get(), Qt::Key_F1);
  EXPECT_EQ(desk.helpTopics, std::vector<QString>{QStringLiteral("hc_boutons")});

  // The version is set after the window was built, so the box must read it when it is asked for.
  // It belongs to the whole process, which is why it is emptied again right after the trigger.
  QCoreApplication::setApplicationVersion(QStringLiteral("9.8.7"));
  auto* about = window_->findChild<QAction*>(QStringLiteral("APropos"));
  ASSERT_NE(about, nullptr);
  // With this policy Qt builds the context menu from the window's own actions, so the action can
  // be triggered without opening a menu.
  EXPECT_EQ(window_->contextMenuPolicy(), Qt::ActionsContextMenu);
  about->trigger();
  QCoreApplication::setApplicationVersion(QString());
  ASSERT_EQ(desk.messages.size(), 1u);
  const MessageRequest& box = desk.messages[0].request;
  EXPECT_EQ(box.caption, QStringLiteral("À propos de Morvil"));
  EXPECT_TRUE(box.text.startsWith(QStringLiteral("Morvil version 9.8.7\n")))
      << box.text.toStdString();
  EXPECT_TRUE(box.text.contains(QStringLiteral("GPL-3.0-or-later"))) << box.text.toStdString();
  EXPECT_EQ(box.buttons, MessageButtons::kOk);
}

// Enter presses Transferer wherever the focus is but on another button: the
// default frame is on the button Enter presses.
TEST_F(MainWindowTest, TheDefaultFrameIsOnTheButtonEnterPresses) {
  // Gathers the names instead of testing one button, so that no default button, or two at once,
  // would also show up as a difference.
  auto defaults = [&] {
    std::vector<QString> names;
    for (QPushButton* button : {window_->Transferer, window_->Quitter, window_->Aide}) {
      if (button->isDefault()) names.push_back(button->objectName());
    }
    return names;
  };
  const std::vector<QString> transferer{QStringLiteral("Transferer")};
  EXPECT_EQ(defaults(), transferer);
  window_->TypeTransfert->Item(1)->setFocus(Qt::TabFocusReason);
  EXPECT_EQ(defaults(), transferer);
  window_->Quitter->setFocus(Qt::TabFocusReason);
  EXPECT_EQ(defaults(), std::vector<QString>{QStringLiteral("Quitter")});
  window_->CarnetsAdresses->Item(0)->setFocus(Qt::TabFocusReason);
  EXPECT_EQ(defaults(), transferer);
  // Checks the way back from the third button as well: the frame must leave Aide when an item
  // takes the focus.
  window_->Aide->setFocus(Qt::TabFocusReason);
  window_->TypeTransfert->Item(0)->setFocus(Qt::TabFocusReason);
  EXPECT_EQ(defaults(), transferer);
  // And Enter there opens the transfer.
  const Opened opened =
      OpenWith([&] { QTest::keyClick(window_->TypeTransfert->Item(0), Qt::Key_Return); });
  EXPECT_EQ(opened.className, QStringLiteral("morvil::TDBFDAN5"));
}

// Tab, the arrows and Enter treat the two groups as the one choice they are:
// the focus never rests on an item Enter would not open.
TEST_F(MainWindowTest, TheTwoGroupsAreOneChoice) {
  TRadioGroup& transfers = *window_->TypeTransfert;
  TRadioGroup& books = *window_->CarnetsAdresses;
  // Radio items are named by their caption and other widgets by their object name; an empty string
  // means nothing has the focus.
  auto focused = [] {
    QWidget* focus = QApplication::focusWidget();
    if (auto* item = qobject_cast<QRadioButton*>(focus)) return item->text();
    return focus != nullptr ? focus->objectName() : QString();
  };
  // Aide is the last button before the choice in the tab order, so one Tab from it lands on the
  // checked item.
  window_->Aide->setFocus(Qt::TabFocusReason);
  QTest::keyClick(window_->Aide, Qt::Key_Tab);
  EXPECT_EQ(focused(), transfers.Item(0)->text());
  // Tab leaves the choice for the first button, never for an unchecked item.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  EXPECT_EQ(focused(), QStringLiteral("Transferer"));
  // Down from the last item of the first group checks the first of the other.
  transfers.Item(2)->setFocus(Qt::TabFocusReason);
  // The arrow crosses from one group to the other, and the old choice must be cleared as the new
  // one is set, or two items would be checked at once.
  QTest::keyClick(transfers.Item(2), Qt::Key_Down);
  EXPECT_EQ(books.ItemIndex(), 0);
  EXPECT_EQ(transfers.ItemIndex(), -1);
  EXPECT_EQ(focused(), books.Item(0)->text());
  // Shift+Tab from the button after it, and Tab from Aide, land on it again.
  window_->Aide->setFocus(Qt::TabFocusReason);
  QTest::keyClick(window_->Aide, Qt::Key_Tab);
  EXPECT_EQ(focused(), books.Item(0)->text());
  // Enter is sent to the focused item and opens the vCard transfer, which proves that focus and
  // choice moved together.
  const Opened opened =
      OpenWith([&] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); });
  EXPECT_EQ(opened.className, QStringLiteral("morvil::TDANVCF"));
  // The focus checks that follow need the window active again after the dialog.
  ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get(), 1000));
  // Up from the first item of the second group goes back.
  books.Item(0)->setFocus(Qt::TabFocusReason);
  QTest::keyClick(books.Item(0), Qt::Key_Up);
  EXPECT_EQ(transfers.ItemIndex(), 2);
  EXPECT_EQ(books.ItemIndex(), -1);
  // Fatal, as the key below goes to this item and would say nothing about the focus if it were
  // elsewhere.
  ASSERT_EQ(QApplication::focusWidget(), transfers.Item(2));
  const Opened back = OpenWith([&] { QTest::keyClick(transfers.Item(2), Qt::Key_Return); });
  EXPECT_EQ(back.className, QStringLiteral("morvil::TDANPKG"));
}

TEST_F(MainWindowTest, HelpAndQuit) {
  QTest::mouseClick(window_->Aide, Qt::LeftButton);
  EXPECT_EQ(desk.helpTopics, std::vector<QString>{QStringLiteral("hc_boutons")});
  // Escape on the main window closes it, as it does the dialogs.
  QTest::keyClick(window_.get(), Qt::Key_Escape);
  EXPECT_FALSE(window_->isVisible());
}

}  // namespace
}  // namespace morvil
