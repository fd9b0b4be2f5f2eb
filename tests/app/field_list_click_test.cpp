// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
// A click in the dBase field list assigns the item under the pointer, whatever
// held the focus and wherever the list was scrolled.
#include <gtest/gtest.h>

#include <QApplication>
#include <QRadioButton>
#include <QScrollBar>
#include <QtTest/QTest>
#include <memory>
#include <string>

#include "platform/list_box.h"
#include "platform/radio_group.h"
#include "tests/app/scripted_desk.h"
#include "tests/support/temp_dir.h"
#include "tests/transfers/fixtures.h"
#include "transfers/dialogs/dbftodan.h"

namespace morvil {
namespace {

using testing::A;

class FieldListClick : public ::testing::Test {
 protected:
  // Forty fields F01..F40: more than the list shows at once.
  std::filesystem::path WriteWideDbf() {
    std::vector<testing::DbfFieldDef> fields;
    std::vector<AnsiString> record;
    for (int i = 1; i <= 40; ++i) {
      fields.push_back({(i < 10 ? "F0" : "F") + std::to_string(i), 'C', 8});
      record.push_back(A("v") + std::to_string(i));
    }
    const std::filesystem::path path = dir.path() / "large.dbf";
    testing::WriteDbf(path, fields, {record});
    return path;
  }

  std::unique_ptr<TDBFDAN5> Open() {
    auto dialog = std::make_unique<TDBFDAN5>(nullptr, desk.Services());
    dialog->show();
    dialog->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
    desk.Choose(WriteWideDbf());
    dialog->SourceClick();
    return dialog;
  }

  testing::TempDir dir;
  testing::CurrentDirectory cwd{dir.path()};
  testing::ScriptedDesk desk;
};

TEST_F(FieldListClick, ScrolledListAssignsTheClickedItemWhenTheFocusWasInTheGroup) {
  auto dialog = Open();
  TRadioGroup& group = *dialog->ChampsWinfax;
  TListBox& list = *dialog->ListeChamps;
  ASSERT_EQ(list.Count(), 41);
  struct Case {
    const char* name;
    int item;        // of the group
    int previously;  // the field it had before the click
    int clicked;     // the list's item clicked after scrolling to the end
  };
  const Case cases[] = {
      {"unassigned item, list scrolled to the end", 17, 0, 40},
      {"assigned item near the top, list scrolled to the end", 2, 3, 39},
      {"assigned item near the end, list scrolled to the top", 8, 38, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    group.SetItemIndex(c.item);
    dialog->ChampsWinfaxClick();
    if (c.previously != 0) {
      list.SetItemIndex(c.previously);
      dialog->ListeChampsClick();
    }
    QTest::mouseClick(group.Item(c.item), Qt::LeftButton);
    ASSERT_TRUE(group.Item(c.item)->hasFocus());
    // The wheel scrolls without choosing.
    QScrollBar& bar = *list.verticalScrollBar();
    bar.setValue(c.clicked > 20 ? bar.maximum() : bar.minimum());
    const QRect target = list.visualItemRect(list.item(c.clicked));
    ASSERT_TRUE(list.viewport()->rect().contains(target.center()));
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, target.center());
    EXPECT_EQ(dialog->fieldMap().Entry(c.item), c.clicked);
    EXPECT_EQ(list.ItemIndex(), c.clicked);
    EXPECT_TRUE(list.hasFocus());
  }
}

// The keyboard gets there as it did: Tab into the list, then the arrows.
TEST_F(FieldListClick, KeyboardStillAssigns) {
  auto dialog = Open();
  TRadioGroup& group = *dialog->ChampsWinfax;
  TListBox& list = *dialog->ListeChamps;
  QTest::mouseClick(group.Item(5), Qt::LeftButton);
  list.setFocus(Qt::TabFocusReason);
  QTest::keyClick(&list, Qt::Key_End);
  EXPECT_EQ(dialog->fieldMap().Entry(5), 40);
}

}  // namespace
}  // namespace morvil
