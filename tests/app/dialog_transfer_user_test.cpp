// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
// The transfer user of the dialogs: boxes, meter and cursor.
#include "transfers/dialogs/dialog_transfer_user.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>
#include <QtTest/QTest>
#include <cstdint>
#include <vector>

#include "tests/app/scripted_desk.h"

namespace morvil {
namespace {

using testing::CurrentCursor;
using testing::ScriptedDesk;

// A widget that counts its paintings.
class PaintCounter : public QWidget {
 public:
  int paints = 0;

 protected:
  void paintEvent(QPaintEvent*) override { ++paints; }
};

// The record loop after "Oui" lets no paint through: the dialog is painted
// before the answer goes back, where the box stood.
TEST(DialogTransferUser, TheWindowIsPaintedAgainBeforeTheTransferGoesOn) {
  PaintCounter dialog;
  dialog.resize(200, 100);
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  QCoreApplication::processEvents();
  ScriptedDesk desk;
  desk.answers = {IDYES};
  DialogServices services = desk.Services();
  int paintsWhileAsked = -1;
  const auto ask = services.showMessage;
  services.showMessage = [&](QWidget* owner, const MessageRequest& request) {
    paintsWhileAsked = dialog.paints;
    return ask(owner, request);
  };
  DialogTransferUser user(&dialog, services, {});
  user.SetBusy(true);
  EXPECT_TRUE(user.AskYesNo("ATTENTION", "remplacer ?"));
  EXPECT_GT(dialog.paints, paintsWhileAsked);
  user.SetBusy(false);
}

TEST(DialogTransferUser, AnswersThroughBoxesMeterAndCursor) {
  ScriptedDesk desk;
  desk.answers = {IDYES, IDNO};
  const DialogServices services = desk.Services();
  std::vector<std::int32_t> shown;
  std::vector<std::int32_t> advanced;
  {
    DialogTransferUser user(nullptr, services,
                            {[&](std::int32_t total) { shown.push_back(total); },
                             [&](std::int32_t completed) { advanced.push_back(completed); }});
    user.SetBusy(true);
    EXPECT_EQ(CurrentCursor(), Qt::WaitCursor);
    EXPECT_TRUE(user.AskYesNo("ATTENTION", "remplacer ?"));
    EXPECT_FALSE(user.AskYesNo("ATTENTION", "remplacer ?"));
    user.WarnRecord(3, "Erreur", "Fiche sans nom ni société");
    user.ShowProgress(12);
    user.SetProgress(1);
    user.SetProgress(12);
    user.SetBusy(false);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    // The closing message waits for the dialog, which adds the report; the
    // notes about records gather for its details.
    user.ShowMessage(MessageType::kInformation, "12 fiches");
    EXPECT_EQ(user.closingMessage(), QStringLiteral("12 fiches"));
    user.NoteRecord(4, "« œ » écrit oe");
    EXPECT_EQ(user.notes(), std::vector<QString>{QStringLiteral("fiche 4 : « œ » écrit oe")});
    user.ShowMessage(MessageType::kError, "L'annuaire n'est pas dans un format reconnu.");
    // A transfer that stops on an error leaves its scope busy.
    user.SetBusy(true);
  }
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);

  ASSERT_EQ(desk.messages.size(), 4u);
  const MessageRequest& ask = desk.messages[0].request;
  EXPECT_EQ(ask.caption, QStringLiteral("ATTENTION"));
  EXPECT_EQ(ask.buttons, MessageButtons::kYesNo);
  EXPECT_EQ(ask.icon, MessageIcon::kQuestion);
  const MessageRequest& warn = desk.messages[2].request;
  EXPECT_EQ(warn.caption, QStringLiteral("Erreur"));
  EXPECT_EQ(warn.text, QStringLiteral("Fiche sans nom ni société\n(fiche 3)"));
  EXPECT_EQ(warn.icon, MessageIcon::kExclamation);
  EXPECT_EQ(warn.buttons, MessageButtons::kOk);
  const MessageRequest& error = desk.messages[3].request;
  EXPECT_EQ(error.icon, MessageIcon::kStop);
  // Boxes asked in the middle of a transfer show the pointer, not the hourglass.
  for (const auto& message : desk.messages) EXPECT_EQ(message.cursor, Qt::ArrowCursor);
  EXPECT_EQ(shown, std::vector<std::int32_t>{12});
  EXPECT_EQ(advanced, (std::vector<std::int32_t>{1, 12}));
}

}  // namespace
}  // namespace morvil
