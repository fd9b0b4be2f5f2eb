// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
// A transfer dialog while its records are transferred: Annuler reads
// "Arrêter" and stops between records (so do Alt+A and Escape), nothing is written,
// nothing else is taken; a record warning can be let go for the rest of the
// transfer; and a replacement is asked once.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QPushButton>
#include <QTimer>
#include <QtTest/QTest>
#include <functional>
#include <memory>

#include "components/feedback/neato_meter.h"
#include "platform/open_file_dialog.h"
#include "tests/app/scripted_desk.h"
#include "tests/support/temp_dir.h"
#include "tests/transfers/fixtures.h"
#include "transfers/dialogs/dantodbf.h"
#include "transfers/dialogs/dantopkg.h"

namespace morvil {
namespace {

using testing::A;

Phonebook5Values Named(const char* nom) {
  Phonebook5Values values{};
  values[kV5Nom] = A(nom);
  return values;
}

// The files of a directory, by name.
std::vector<std::string> Names(const std::filesystem::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

class RecordLoop : public ::testing::Test {
 protected:
  void TearDown() override {
    EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "the hourglass was left on";
  }

  template <typename Dialog>
  std::unique_ptr<Dialog> OpenOn(const std::filesystem::path& source) {
    auto dialog = std::make_unique<Dialog>(nullptr, desk.Services());
    dialog->show();
    dialog->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
    EXPECT_TRUE(dialog->OpenSource(source));
    return dialog;
  }

  testing::TempDir dir;
  testing::CurrentDirectory cwd{dir.path()};
  testing::ScriptedDesk desk;
};

TEST_F(RecordLoop, ArreterEscapeAndTheCloseBoxStopBetweenRecordsAndWriteNothing) {
  const std::filesystem::path source = dir.path() / "contacts.DAN";
  testing::WritePhonebook5(source, {Named("Martin"), Named("Durand"), Named("Petit")});
  const std::vector<std::string> before = Names(dir.path());
  const struct {
    const char* name;
    std::function<void(TDANDBF&)> stop;
  } ways[] = {
      {"Arrêter", [](TDANDBF& d) { QTest::mouseClick(d.Annuler, Qt::LeftButton); }},
      {"Alt+A", [](TDANDBF& d) { QTest::keyClick(&d, Qt::Key_A, Qt::AltModifier); }},
      {"Escape", [](TDANDBF& d) { QTest::keyClick(&d, Qt::Key_Escape); }},
      {"close box", [](TDANDBF& d) { d.close(); }},
  };
  for (const auto& way : ways) {
    SCOPED_TRACE(way.name);
    desk.messages.clear();
    auto dialog = OpenOn<TDANDBF>(source);
    QString caption;
    bool sourceTaken = true;
    // Comes while the first record is being transferred.
    QTimer::singleShot(0, dialog.get(), [&] {
      caption = dialog->Annuler->text();
      // Any other input is dropped meanwhile: no chooser opens.
      QTest::mouseClick(dialog->Source, Qt::LeftButton);
      sourceTaken = !desk.fileDialogs.empty();
      way.stop(*dialog);
    });
    dialog->LancerClick();
    EXPECT_EQ(caption, QStringLiteral("&Arrêter"));
    EXPECT_FALSE(sourceTaken);
    ASSERT_EQ(desk.messages.size(), 1u);
    EXPECT_EQ(desk.messages[0].request.text,
              QStringLiteral("Transfert arrêté : aucun fichier n'a été écrit"));
    EXPECT_EQ(desk.messages[0].request.caption, QStringLiteral("Information"));
    // Nothing written, no temporary file; the dialog is there for another try.
    EXPECT_EQ(Names(dir.path()), before);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->Annuler->text(), QStringLiteral("&Annuler"));
    // Annuler is Annuler again.
    QTest::mouseClick(dialog->Annuler, Qt::LeftButton);
    EXPECT_FALSE(dialog->isVisible());
  }
}

TEST_F(RecordLoop, WithoutAStopTheTransferGoesToItsEnd) {
  const std::filesystem::path source = dir.path() / "contacts.DAN";
  testing::WritePhonebook5(source, {Named("Martin"), Named("Durand")});
  auto dialog = OpenOn<TDANDBF>(source);
  dialog->LancerClick();
  ASSERT_EQ(desk.messages.size(), 1u);
  EXPECT_TRUE(desk.messages[0].request.text.startsWith(QStringLiteral("2 fiches")));
  EXPECT_TRUE(std::filesystem::exists(dir.path() / "contacts.DBF"));
  EXPECT_FALSE(dialog->isVisible());
}

// Four nameless records: the first box offers to let the rest go; ticked,
// the rest are counted in the closing message's details.
TEST_F(RecordLoop, NamelessRecordsAreToldOnceWhenThePersonSaysSo) {
  const std::filesystem::path source = dir.path() / "contacts.DAN";
  testing::WritePhonebook5(source, {Named(""), Named("Martin"), Named(""), Named(""), Named("")});
  auto dialog = OpenOn<TDANPKG>(source);
  desk.answers = {IDOK | kCheckBoxTicked};
  dialog->LancerClick();
  ASSERT_EQ(desk.messages.size(), 2u);
  const MessageRequest& warning = desk.messages[0].request;
  EXPECT_EQ(warning.text, QStringLiteral("Fiche sans nom ni société\n(fiche 1)"));
  EXPECT_EQ(warning.caption, QStringLiteral("Erreur"));
  EXPECT_EQ(warning.icon, MessageIcon::kExclamation);
  EXPECT_EQ(warning.checkBox, QStringLiteral("&Ne plus signaler pour ce transfert"));
  const MessageRequest& closing = desk.messages[1].request;
  EXPECT_EQ(closing.caption, QStringLiteral("Information"));
  EXPECT_TRUE(closing.details.contains(
      QStringLiteral("3 autres fiches sans nom ni société, non signalées :")))
      << closing.details.toStdString();
  for (const char* record : {"fiche 3 : ", "fiche 4 : ", "fiche 5 : "}) {
    EXPECT_TRUE(closing.details.contains(QString::fromLatin1(record) +
                                         QStringLiteral("Fiche sans nom ni société")))
        << record;
  }
  // Not ticked, each one has its box.
  testing::ScriptedDesk other;
  auto again = std::make_unique<TDANPKG>(nullptr, other.Services());
  again->show();
  ASSERT_TRUE(again->OpenSource(source));
  other.answers = {IDYES};
  again->LancerClick();
  int boxes = 0;
  for (const auto& shown : other.messages)
    boxes += shown.request.caption == QStringLiteral("Erreur");
  EXPECT_EQ(boxes, 4);
}

// The save dialog leaves the replacement to the transfer's own question.
TEST(SaveDialog, AsksNothingAboutAFileThatIsThere) {
  QFileDialog dialog;
  TOpenDialog request;
  request.options = ofSaveDialog | ofNoChangeDir;
  ConfigureFileDialog(dialog, request);
  EXPECT_TRUE(dialog.testOption(QFileDialog::DontConfirmOverwrite));
  TOpenDialog open;
  open.options = ofReadOnly | ofFileMustExist;
  QFileDialog chooser;
  ConfigureFileDialog(chooser, open);
  EXPECT_FALSE(chooser.testOption(QFileDialog::DontConfirmOverwrite));
}

}  // namespace
}  // namespace morvil
