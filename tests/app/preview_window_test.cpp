// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
// The "Aperçu" window: the records the transfer writes (deleted ones left out
// when the box says so, marked when they are written), its legend, its size
// and place, and where the user had scrolled when the assignment changes.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTableWidget>
#include <QtTest/QTest>
#include <memory>

#include "platform/list_box.h"
#include "platform/radio_group.h"
#include "tests/app/scripted_desk.h"
#include "tests/support/temp_dir.h"
#include "tests/transfers/fixtures.h"
#include "transfers/dialogs/address_book_dialogs.h"
#include "transfers/dialogs/dantopkg.h"
#include "transfers/dialogs/dbftodan.h"
#include "transfers/dialogs/preview_window.h"

namespace morvil {
namespace {

using testing::A;

// Checks what the preview window shows, by driving real Qt dialogs against small source files. One
// table test calls PreviewLegend directly; the fixture tests write a source into a temporary
// directory that is also the current one, open a dialog on it and click BoutonApercu. They then
// read the table and legend through the dialog's Apercu pointer, which must be non-null first.
// Settings, where a test has them, are written before the dialog is opened.
TEST(PreviewLegend, SaysWhenEveryRecordIsShown) {
  const struct {
    // The wording turns on shown against count: equal gives "(toutes)", as for 8 of 8 and 0 of 0,
    // and fewer gives "premières", as for 10 of 250. A single record is the exception, singular
    // and without "(toutes)".
    std::size_t shown;
    std::int32_t count;
    const char* legend;
  } rows[] = {
      {8, 8, "8 fiches (toutes)."},
      {10, 250, "10 premières fiches sur 250."},
      {1, 1, "1 fiche."},
      {0, 0, "0 fiches (toutes)."},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(PreviewLegend(row.shown, row.count).toStdString(), row.legend);
  }
}

class PreviewWindow : public ::testing::Test {
 protected:
  // Expects the source and any morvil.ini to be on disk already. The caller owns the dialog, which
  // has no parent, and as a local of the test body it is destroyed before the fixture's desk whose
  // services it was given.
  template <typename Dialog>
  std::unique_ptr<Dialog> Open(const std::filesystem::path& source) {
    auto dialog = std::make_unique<Dialog>(nullptr, desk.Services());
    dialog->show();
    // EXPECT and not ASSERT, because a fatal assertion needs a function returning void. A failed
    // opening is therefore reported, and the test still goes on with the dialog.
    EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    EXPECT_TRUE(dialog->OpenSource(source));
    return dialog;
  }

  // The order of these members matters: cwd is built from dir.path(), and being destroyed in
  // reverse order it goes before the directory does.
  testing::TempDir dir;
  testing::CurrentDirectory cwd{dir.path()};
  testing::ScriptedDesk desk;
};

TEST_F(PreviewWindow, DeletedRecordsAreMarkedOrLeftOutAsTheBoxSays) {
  const std::filesystem::path source = dir.path() / "clients.dbf";
  testing::DbfLayout layout;
  // Counted from 0, so this marks "Supprimé", the second record, whose row header reads "2
  // (supprimée)".
  layout.deleted = {1};
  testing::WriteDbf(source, {{"NOM", 'C', 20}}, {{A("Dupont")}, {A("Supprimé")}, {A("Durand")}},
                    layout);
  // Each pair is a destination item counted from 0, then a source field counted from 1. Here item
  // 2 takes NOM, the file's only field.
  testing::WriteSettings(dir.path() / "morvil.ini", {{2, 1}});
  auto dialog = Open<TDBFDAN5>(source);
  QTest::mouseClick(dialog->BoutonApercu, Qt::LeftButton);
  ASSERT_NE(dialog->Apercu, nullptr);
  QTableWidget& table = *dialog->Apercu->Table;
  // Reads the row headers afresh at each call, so the same lambda serves before and after the box
  // is ticked.
  auto numbers = [&] {
    std::vector<QString> shown;
    for (int r = 0; r < table.rowCount(); ++r) shown.push_back(table.verticalHeaderItem(r)->text());
    return shown;
  };
  EXPECT_EQ(numbers(), (std::vector<QString>{"1", "2 (supprimée)", "3"}));
  // The mark is also kept as item data under kDeletedRole, apart from the header text.
  EXPECT_TRUE(table.item(1, 0)->data(TPreviewWindow::kDeletedRole).toBool());
  EXPECT_FALSE(table.item(0, 0)->data(TPreviewWindow::kDeletedRole).toBool());
  EXPECT_TRUE(dialog->Apercu->Legende->text().startsWith(QStringLiteral("3 fiches (toutes).")))
      << dialog->Apercu->Legende->text().toStdString();
  EXPECT_TRUE(dialog->Apercu->Legende->text().contains(QStringLiteral("supprimées")));
  // Ticked, the preview shows the two records the transfer will write.
  dialog->SansSupprimees->setChecked(true);
  // The header carries the record's number in the file, not its row: Durand moves up to row 1 and
  // is still "3".
  EXPECT_EQ(numbers(), (std::vector<QString>{"1", "3"}));
  EXPECT_EQ(table.item(1, 0)->text(), QStringLiteral("Durand"));
  // What is left out is counted, so that no record seems lost.
  EXPECT_EQ(dialog->Apercu->Legende->text(),
            QStringLiteral("2 fiches (toutes). 1 fiche supprimée laissée de côté."));
}

TEST_F(PreviewWindow, SizedToItsCellsBesideTheDialogAndTheScrollKept) {
  const std::filesystem::path source = dir.path() / "wide.dbf";
  std::vector<testing::DbfFieldDef> fields;
  std::vector<AnsiString> record;
  // 22 columns of long text make the table wider than the window may grow, which the scrolling
  // check below depends on.
  for (int i = 1; i <= 22; ++i) {
    fields.push_back({"CHAMP" + std::to_string(i), 'C', 40});
    record.push_back(A("une valeur assez longue pour la colonne ") + std::to_string(i));
  }
  testing::WriteDbf(source, fields, std::vector<std::vector<AnsiString>>(30, record));
  std::vector<std::pair<int, int>> all;
  // Item 0 takes field 1, and so on up to item 21 with field 22, so that all the columns are
  // filled.
  for (int item = 0; item < 22; ++item) all.emplace_back(item, item + 1);
  testing::WriteSettings(dir.path() / "morvil.ini", all);
  auto dialog = Open<TDBFDAN5>(source);
  QTest::mouseClick(dialog->BoutonApercu, Qt::LeftButton);
  ASSERT_NE(dialog->Apercu, nullptr);
  TPreviewWindow& preview = *dialog->Apercu;
  const QRect room = preview.screen()->availableGeometry();
  EXPECT_TRUE(room.contains(preview.frameGeometry().topLeft())) << room.width();
  EXPECT_LE(preview.width(), room.width());
  EXPECT_LE(preview.height(), room.height());
  // Larger than the window that was fixed at 660 x 280 whatever it showed.
  EXPECT_GT(preview.width() * preview.height(), 660 * 280);
  // Scrolled, then an assignment changes: the view stays.
  QScrollBar& across = *preview.Table->horizontalScrollBar();
  // Fatal, because with a maximum of 0 the position would be 0 before and after, and the last
  // check would pass without proving anything.
  ASSERT_GT(across.maximum(), 0);
  // Halfway along, so that a jump back to the start or on to the end would both be noticed.
  across.setValue(across.maximum() / 2);
  const int at = across.value();
  // The destination is picked first, then its source field. Setting an index is followed by a
  // direct call of the click handler, as a user's click would do. Item 3 had field 4 from the
  // settings, so this is a real change.
  dialog->ChampsWinfax->SetItemIndex(3);
  dialog->ChampsWinfaxClick();
  dialog->ListeChamps->SetItemIndex(5);
  dialog->ListeChampsClick();
  EXPECT_EQ(across.value(), at);
}

// Too wide to sit beside the dialog and a little too tall for the room
// under it: the table scrolls, the dialog's last rows stay in view.
TEST_F(PreviewWindow, AWideTableUnderTheDialogLeavesItUncovered) {
  const std::filesystem::path source = dir.path() / "wide.dbf";
  std::vector<testing::DbfFieldDef> fields;
  std::vector<AnsiString> record;
  for (int i = 1; i <= 22; ++i) {
    fields.push_back({"CHAMP" + std::to_string(i), 'C', 40});
    record.push_back(A("une valeur assez longue pour la colonne ") + std::to_string(i));
  }
  // Five records where the scrolling test has thirty, which keeps the table short while it stays
  // just as wide.
  testing::WriteDbf(source, fields, std::vector<std::vector<AnsiString>>(5, record));
  std::vector<std::pair<int, int>> all;
  for (int item = 0; item < 22; ++item) all.emplace_back(item, item + 1);
  testing::WriteSettings(dir.path() / "morvil.ini", all);
  auto dialog = Open<TDBFDAN5>(source);
  QTest::mouseClick(dialog->BoutonApercu, Qt::LeftButton);
  ASSERT_NE(dialog->Apercu, nullptr);
  const TPreviewWindow& preview = *dialog->Apercu;
  // frameGeometry counts the title bar and borders, so even the window frames may not overlap.
  EXPECT_FALSE(preview.frameGeometry().intersects(dialog->frameGeometry()))
      << preview.frameGeometry().y() << " " << dialog->frameGeometry().bottom();
  EXPECT_TRUE(preview.screen()->availableGeometry().contains(preview.frameGeometry()))
      << preview.frameGeometry().bottom() << " " << preview.frameGeometry().right() << " "
      << preview.screen()->availableGeometry().bottom();
}

TEST_F(PreviewWindow, AVcardSourceHasItsPreview) {
  const std::filesystem::path source = dir.path() / "carnet.vcf";
  // N lists the family name before the given name, so "Dupont" is what the Nom column must hold;
  // FN has the full name and would not match exactly.
  testing::WriteText(source,
                     "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Jean Dupont\r\nN:Dupont;Jean;;;\r\n"
                     "END:VCARD\r\n");
  auto dialog = Open<TVCFDAN>(source);
  EXPECT_TRUE(dialog->BoutonApercu->isVisible());
  QTest::mouseClick(dialog->BoutonApercu, Qt::LeftButton);
  ASSERT_NE(dialog->Apercu, nullptr);
  QTableWidget& table = *dialog->Apercu->Table;
  ASSERT_EQ(table.rowCount(), 1);
  bool named = false;
  for (int c = 0; c < table.columnCount(); ++c) {
    // Header and cell must agree in the same column; the two texts found in different columns do
    // not count.
    named = named || (table.horizontalHeaderItem(c)->text() == QStringLiteral("Nom") &&
                      table.item(0, c)->text() == QStringLiteral("Dupont"));
  }
  EXPECT_TRUE(named);
  // The desk records the message boxes asked for, so an empty list means the preview raised none.
  EXPECT_TRUE(desk.messages.empty());
}

TEST_F(PreviewWindow, WinPhonesJoinedAddressIsShownOnTwoLines) {
  const std::filesystem::path source = dir.path() / "contacts.DAN";
  Phonebook5Values values;
  values[kV5Nom] = A("Peeters");
  values[kV5Adresse1] = A("rue Haute 3");
  values[kV5Adresse2] = A("boîte 2");
  testing::WritePhonebook5(source, {values});
  auto dialog = Open<TDANPKG>(source);
  QTest::mouseClick(dialog->BoutonApercu, Qt::LeftButton);
  ASSERT_NE(dialog->Apercu, nullptr);
  QTableWidget& table = *dialog->Apercu->Table;
  // Stays -1 when no header matches, and the fatal check after the loop then stops the test before
  // a cell that does not exist is dereferenced.
  int address = -1;
  for (int c = 0; c < table.columnCount(); ++c) {
    if (table.horizontalHeaderItem(c)->text() == QStringLiteral("ADRESSE")) address = c;
  }
  ASSERT_GE(address, 0);
  EXPECT_EQ(table.item(0, address)->text(), QStringLiteral("rue Haute 3\nboîte 2"));
  // The row is as tall as its two lines.
  EXPECT_GE(table.rowHeight(0), 2 * table.fontMetrics().height());
}

TEST_F(PreviewWindow, TheNotesOfTheRunAreInTheLegend) {
  const std::filesystem::path source = dir.path() / "clients.dbf";
  testing::WriteDbf(source, {{"NOM", 'C', 20}}, {{A("Dupont")}});
  // A .cpg file beside a DBF names its character encoding. This name is no known encoding, and the
  // legend must quote it.
  testing::WriteText(dir.path() / "clients.cpg", "KLINGON");
  // Prénom names a field the file lacks.
  testing::WriteSettings(dir.path() / "morvil.ini", {{2, 1}, {1, 7}});
  auto dialog = Open<TDBFDAN5>(source);
  QTest::mouseClick(dialog->BoutonApercu, Qt::LeftButton);
  ASSERT_NE(dialog->Apercu, nullptr);
  const QString legend = dialog->Apercu->Legende->text();
  // Only the telling word is looked for, so the rest of the note can be reworded without touching
  // this test.
  EXPECT_TRUE(legend.contains(QStringLiteral("KLINGON"))) << legend.toStdString();
  EXPECT_TRUE(legend.contains(QStringLiteral("Prénom"))) << legend.toStdString();
}

TEST_F(PreviewWindow, AnAssignmentThatTakesNothingYetShowsNoRefusal) {
  const std::filesystem::path source = dir.path() / "clients.dbf";
  // Names that propose nothing, and settings that assign nothing.
  testing::WriteDbf(source, {{"XQZ", 'C', 20}}, {{A("Dupont")}});
  testing::WriteSettings(dir.path() / "morvil.ini", {});
  auto dialog = Open<TDBFDAN5>(source);
  QTest::mouseClick(dialog->BoutonApercu, Qt::LeftButton);
  ASSERT_NE(dialog->Apercu, nullptr);
  EXPECT_TRUE(desk.messages.empty());
  // With nothing assigned the window still opens, with no rows, and the legend gives the reason
  // where a message box might have.
  EXPECT_EQ(dialog->Apercu->Table->rowCount(), 0);
  EXPECT_EQ(dialog->Apercu->Legende->text(), QStringLiteral("Aucun champ n'est affecté."));
  // The first field assigned: the records come.
  dialog->ChampsWinfax->SetItemIndex(2);
  dialog->ChampsWinfaxClick();
  dialog->ListeChamps->SetItemIndex(1);
  dialog->ListeChampsClick();
  // Fatal, since item(0, 0) is null in a table without rows. The preview already open has to
  // refresh itself here, as the button is not clicked again.
  ASSERT_EQ(dialog->Apercu->Table->rowCount(), 1);
  EXPECT_EQ(dialog->Apercu->Table->item(0, 0)->text(), QStringLiteral("Dupont"));
}

}  // namespace
}  // namespace morvil
