// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
// The platform layer: message boxes, scaling, the VCL-like controls, the
// help viewer and the file-open dialog.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLabel>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTextBrowser>
#include <QTimer>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <algorithm>
#include <filesystem>
#include <set>

#include "formats/files/runtime_error.h"
#include "language/language_choice.h"
#include "language/translate.h"
#include "platform/application.h"
#include "platform/form_metrics.h"
#include "platform/help_viewer.h"
#include "platform/list_box.h"
#include "platform/message_dialogs.h"
#include "platform/open_file_dialog.h"
#include "platform/panel.h"
#include "platform/radio_group.h"
#include "tests/app/scripted_desk.h"
#include "tests/support/temp_dir.h"

namespace morvil {
namespace {

using testing::CurrentCursor;
using testing::ScriptedDesk;

// Exercises the platform helpers separately, from plain values up to live widgets. Message
// requests are first checked as data and then shown as real boxes; scaling, fonts and item layout
// are checked as arithmetic; the controls, help viewer, path panel and file dialog are driven with
// real events. A modal call blocks, so its test queues a zero timer beforehand that acts on the
// box or dialog from inside its event loop. Many expected texts are French and depend on the
// process-wide language, which SpokenLanguage sets back to French after a test that changes it.
TEST(MessageRequests, MessageDlgTypesHaveTheirCaptionIconAndSingleOk) {
  const struct {
    TMsgDlgType type;
    const char* caption;
    MessageIcon icon;
  } rows[] = {
      {mtWarning, "Avertissement", MessageIcon::kExclamation},
      {mtError, "Erreur", MessageIcon::kStop},
      {mtInformation, "Information", MessageIcon::kInformation},
      {mtConfirmation, "Confirmation", MessageIcon::kQuestion},
  };
  for (const auto& row : rows) {
    const MessageRequest request = MessageDlgRequest(QStringLiteral("texte"), row.type);
    EXPECT_EQ(request.caption.toStdString(), row.caption);
    EXPECT_EQ(request.icon, row.icon) << row.caption;
    EXPECT_EQ(request.buttons, MessageButtons::kOk) << row.caption;
    EXPECT_EQ(request.text, QStringLiteral("texte"));
  }
}

TEST(MessageRequests, MessageBoxFlagsAndTheStandardErrorBox) {
  // Buttons and icon arrive combined in one flags value and must be separated again: MB_YESNO
  // gives the buttons, MB_ICONQUESTION the icon.
  const MessageRequest question = MessageBoxRequest(
      QStringLiteral("q"), QStringLiteral("ATTENTION"), MB_YESNO | MB_ICONQUESTION);
  EXPECT_EQ(question.caption, QStringLiteral("ATTENTION"));
  EXPECT_EQ(question.icon, MessageIcon::kQuestion);
  EXPECT_EQ(question.buttons, MessageButtons::kYesNo);

  const MessageRequest warning =
      MessageBoxRequest(QStringLiteral("w"), QStringLiteral("Erreur"), MB_OK | MB_ICONEXCLAMATION);
  EXPECT_EQ(warning.icon, MessageIcon::kExclamation);
  EXPECT_EQ(warning.buttons, MessageButtons::kOk);

  // Built from the error itself: the text is the message for its code, and the caption is the
  // program's name rather than "Erreur" as in MessageDlg boxes.
  const MessageRequest error = ErrorBoxRequest(RuntimeError(kFileNotFound));
  EXPECT_EQ(error.text, QStringLiteral("Fichier non trouvé."));
  EXPECT_EQ(error.caption, QStringLiteral("Morvil"));
  EXPECT_EQ(error.icon, MessageIcon::kStop);
  EXPECT_EQ(error.buttons, MessageButtons::kOk);
}

// Acts on the message box that is about to open, once it is up.
void WithNextMessageBox(std::function<void(QMessageBox&)> act) {
  // This function returns before the box exists, so the action is moved into the timer's lambda,
  // which keeps it alive. Call it just before ExecMessage, whose loop fires the timer.
  QTimer::singleShot(0, [act = std::move(act)] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    // On failure this returns from the lambda alone; the test itself goes on.
    ASSERT_NE(box, nullptr);
    act(*box);
  });
}

// Sorted, so that comparisons do not depend on the order in which the box returns its buttons.
QStringList ButtonTexts(const QMessageBox& box) {
  QStringList texts;
  for (QAbstractButton* button : box.buttons()) texts.append(button->text());
  texts.sort();
  return texts;
}

TEST(ExecMessage, YesNoBoxSpeaksFrenchAndEscapeDeclines) {
  // The text uses the Windows line ending, CR and LF; the box is expected to show a plain LF, as
  // the check on shownText spells out.
  const MessageRequest question =
      MessageBoxRequest(QStringLiteral("Le fichier x existe déjà.\r\nVoulez-vous l'écraser ?"),
                        QStringLiteral("ATTENTION"), MB_YESNO | MB_ICONQUESTION);
  QStringList texts;
  QString shownText;
  // The texts are copied out here because the box no longer exists once ExecMessage has returned.
  WithNextMessageBox([&](QMessageBox& box) {
    texts = ButtonTexts(box);
    shownText = box.text();
    EXPECT_EQ(box.windowTitle(), QStringLiteral("ATTENTION"));
    EXPECT_EQ(box.icon(), QMessageBox::Question);
    QTest::keyClick(&box, Qt::Key_Escape);
  });
  // Escape gives the answer "no", so dismissing the question does not overwrite the file.
  EXPECT_EQ(ExecMessage(nullptr, question), IDNO);
  EXPECT_EQ(texts, (QStringList{QStringLiteral("&Non"), QStringLiteral("&Oui")}));
  EXPECT_EQ(shownText, QStringLiteral("Le fichier x existe déjà.\nVoulez-vous l'écraser ?"));

  // Enter, by contrast, accepts: "Oui" is the default button.
  WithNextMessageBox([](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Return); });
  EXPECT_EQ(ExecMessage(nullptr, question), IDYES);

  // The stop icon of a request appears as Qt's Critical icon, and with a single button Enter
  // returns IDOK.
  WithNextMessageBox([&](QMessageBox& box) {
    texts = ButtonTexts(box);
    EXPECT_EQ(box.icon(), QMessageBox::Critical);
    QTest::keyClick(&box, Qt::Key_Return);
  });
  EXPECT_EQ(ExecMessage(nullptr, ErrorBoxRequest(RuntimeError(kDiskFull))), IDOK);
  EXPECT_EQ(texts, QStringList{QStringLiteral("&OK")});
}

TEST(FormScale, ScalesEachValueRoundingHalvesUp) {
  // The expected value is design * dpi / 120, rounded to the nearest integer: 17 at 96 dpi is
  // 13.6, so 14; 3 at 96 dpi is 2.4, so 2; 3 at 100 dpi is exactly 2.5 and goes up to 3.
  const struct {
    int dpi;
    int design;
    int expected;
  } rows[] = {
      {120, 550, 550}, {96, 550, 440},  {96, 17, 14}, {96, 3, 2}, {100, 3, 3},  // 2.5 rounds up
      {144, 17, 20},   {192, 274, 438}, {0, 42, 42},  // an unknown resolution is taken as the
                                                      // design's
  };
  for (const auto& row : rows) {
    EXPECT_EQ(FormScale(row.dpi)(row.design), row.expected) << row.dpi << " " << row.design;
  }
  // The four values are scaled one by one: 10 gives 8, 45 gives 36, 321 gives 256.8 and so 257,
  // 346 gives 276.8 and so 277.
  EXPECT_EQ(FormScale(96).Rect(10, 45, 321, 346), QRect(8, 36, 257, 277));
}

TEST(FormFont, IsABoldSansSerifAtTheWindowsCharacterHeight) {
  // At 120 dpi a design value equals its pixels, so the 17 below is the design height itself.
  const FormScale scale(120);
  const QFont font = FormFont(scale);
  EXPECT_EQ(font.pixelSize(), 17);
  EXPECT_EQ(font.weight(), QFont::Bold);
  // Narrow enough for the captions laid out for the old system font.
  const QString widest = QStringLiteral("Annuaire de WinFax vers WinPhone Suite");
  // The caption has to fit in 371 - 10 - 30 = 331 pixels. A wider substitute font would fail here
  // before it cut a caption on the form.
  EXPECT_LE(QFontMetrics(font).horizontalAdvance(widest), 371 - 10 - 30);
}

TEST(RadioGroupItemRects, FillsTheFirstColumnThenTheNext) {
  // 22 items in 2 columns make 11 rows, so item i and item i + 11 stand side by side: 0 beside 11,
  // 10 beside 21.
  const std::vector<QRect> rects = RadioGroupItemRects(22, 2, QSize(321, 346), 17);
  ASSERT_EQ(rects.size(), 22u);
  for (int i = 0; i < 11; ++i) {
    EXPECT_EQ(rects[i].left(), rects[0].left()) << i;
    EXPECT_EQ(rects[i + 11].left(), rects[11].left()) << i;
    EXPECT_EQ(rects[i + 11].top(), rects[i].top()) << i;
    // bottom() is the last row inside a rectangle, so bottom() + 1 means that neighbouring items
    // touch without a gap or an overlap.
    if (i > 0) {
      EXPECT_EQ(rects[i].top(), rects[i - 1].bottom() + 1) << i;
    }
  }
  EXPECT_GE(rects[11].left(), rects[0].right());
  // Both columns stay inside the group, below its caption.
  EXPECT_GT(rects[0].top(), 17);
  // Items 10 and 21 are the last of their columns, so checking them bounds the rest.
  EXPECT_LE(rects[10].bottom(), 346);
  EXPECT_LE(rects[21].right(), 321);
}

// Puts a radio group, a list and a plain button in one active window. The program's own changes
// must stay silent while the user's are signalled, and the button gives the focus somewhere to go
// when it leaves a control.
class ControlsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window_.resize(400, 300);
    group_ = new TRadioGroup(&window_);
    group_->setGeometry(0, 0, 200, 150);
    group_->SetItems({QStringLiteral("un"), QStringLiteral("deux"), QStringLiteral("trois")});
    list_ = new TListBox(&window_);
    list_->setGeometry(210, 0, 150, 150);
    // Index 0 is the "< Aucun >" entry, so the names start at 1 and VILLE is 3.
    for (const char* text : {"< Aucun >", "NOM", "PRENOM", "VILLE"}) {
      list_->AddItem(QString::fromLatin1(text));
    }
    other_ = new QPushButton(QStringLiteral("autre"), &window_);
    other_->setGeometry(0, 200, 100, 30);
    window_.show();
    window_.activateWindow();
    // Focus changes, and with them the Exit signal, need an active window.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window_));
  }

  // Owns the three widgets below through Qt's parent link, so the pointers need no delete and are
  // valid as long as the window.
  QWidget window_;
  TRadioGroup* group_ = nullptr;
  TListBox* list_ = nullptr;
  QPushButton* other_ = nullptr;
};

TEST_F(ControlsTest, RadioGroupTellsUserChoicesAndExitsFromProgramChoices) {
  QSignalSpy clicks(group_, &TRadioGroup::Click);
  QSignalSpy exits(group_, &TRadioGroup::Exit);
  group_->SetItemIndex(0);
  EXPECT_EQ(group_->ItemIndex(), 0);
  // A choice made by the program sends no Click, so code may set an index without setting off its
  // own handler.
  EXPECT_EQ(clicks.count(), 0);

  QTest::mouseClick(group_->Item(2), Qt::LeftButton);
  EXPECT_EQ(group_->ItemIndex(), 2);
  EXPECT_EQ(clicks.count(), 1);
  // An arrow key moves the choice from 2 to 1 and counts as a choice by the user, like a mouse
  // click.
  QTest::keyClick(group_->Item(2), Qt::Key_Up);
  EXPECT_EQ(group_->ItemIndex(), 1);
  EXPECT_EQ(clicks.count(), 2);

  // The click and the arrow moved within the group, which is not an exit; the focus going to the
  // other button is.
  EXPECT_EQ(exits.count(), 0);
  other_->setFocus();
  EXPECT_EQ(exits.count(), 1);
  // -1 clears the choice, leaving no item checked.
  group_->SetItemIndex(-1);
  EXPECT_EQ(group_->ItemIndex(), -1);
}

TEST_F(ControlsTest, ListBoxClicksAreTheUsersOnly) {
  QSignalSpy clicks(list_, &TListBox::Click);
  // Silent like the radio group: setting the index from code changes the choice without a Click.
  list_->SetItemIndex(2);
  EXPECT_EQ(list_->ItemIndex(), 2);
  EXPECT_EQ(clicks.count(), 0);

  // Coming into the list marks an item current without choosing it.
  list_->SetItemIndex(-1);
  list_->setFocus();
  EXPECT_EQ(list_->ItemIndex(), -1);
  EXPECT_EQ(clicks.count(), 0);

  // visualItemRect works in the viewport's coordinates, which is why the click is sent to
  // viewport() and not to the list itself.
  const QRect third = list_->visualItemRect(list_->item(3));
  QTest::mouseClick(list_->viewport(), Qt::LeftButton, {}, third.center());
  EXPECT_EQ(list_->ItemIndex(), 3);
  EXPECT_EQ(clicks.count(), 1);
  // A click on the chosen item is a click as well.
  QTest::mouseClick(list_->viewport(), Qt::LeftButton, {}, third.center());
  EXPECT_EQ(clicks.count(), 2);

  // The keyboard chooses as well as moves: Up goes from 3 to 2 and Home to 0, with one Click for
  // each key.
  QTest::keyClick(list_, Qt::Key_Up);
  EXPECT_EQ(list_->ItemIndex(), 2);
  EXPECT_EQ(clicks.count(), 3);
  QTest::keyClick(list_, Qt::Key_Home);
  EXPECT_EQ(list_->ItemIndex(), 0);
  EXPECT_EQ(clicks.count(), 4);
}

TEST(HelpBook, EveryTopicOfTheWindowsExistsAndEveryLinkLeadsSomewhere) {
  const QString helpFile = QStringLiteral("MORVIL.HLP");
  for (const Language language : {Language::kFrench, Language::kEnglish}) {
    SCOPED_TRACE(std::string(LanguageCode(language)));
    // These are names that code asks for, such as the main window's hc_boutons, so renaming a page
    // means changing both books and the callers.
    for (const char* topic :
         {"contents", "hc_boutons", "hc_DBFDAN5", "hc_DANDBF", "hc_CARNETS", "messages"}) {
      EXPECT_TRUE(HelpTopicExists(helpFile, QString::fromLatin1(topic), language)) << topic;
    }
  }
  // Each book is whole: a page of one language only would send the other
  // language's readers to a missing page, or to a French one among English.
  const QDir french(HelpBookRoot(helpFile, Language::kFrench));
  const QDir english(HelpBookRoot(helpFile, Language::kEnglish));
  // If both languages led to the same directory, the comparison of page lists below would pass
  // without proving anything.
  EXPECT_NE(french.path(), english.path());
  EXPECT_EQ(french.entryList({QStringLiteral("*.html")}),
            english.entryList({QStringLiteral("*.html")}));
  for (const Language language : {Language::kFrench, Language::kEnglish}) {
    const QDir book(HelpBookRoot(helpFile, language));
    const QStringList pages = book.entryList({QStringLiteral("*.html")});
    // Guards against an empty or misplaced book, for which the loop below would check nothing and
    // still pass.
    ASSERT_GE(pages.size(), 4);
    // Captures the target of a link without a fragment: href="messages.html" gives messages.html,
    // which must be a page of the same book.
    const QRegularExpression link(QStringLiteral("href=\"([^\"#]+)\""));
    for (const QString& page : pages) {
      QFile file(book.filePath(page));
      ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << page.toStdString();
      const QString html = QString::fromUtf8(file.readAll());
      for (const auto& match : link.globalMatch(html)) {
        EXPECT_TRUE(book.exists(match.captured(1)))
            << page.toStdString() << " -> " << match.captured(1).toStdString();
      }
    }
  }
}

// The language is the process's; a test that speaks another restores French
// for the tests after it, which read the French texts.
class SpokenLanguage {
 public:
  // Affects the whole process from here on, not just the widgets of the test.
  explicit SpokenLanguage(Language language) {
    UseLanguage(language, std::filesystem::path("nowhere"), {});
  }
  // Being in the destructor, the return to French also happens when a fatal check leaves the test
  // early.
  ~SpokenLanguage() { UseLanguage(Language::kFrench, std::filesystem::path("nowhere"), {}); }
  // Not copyable, because the end of a copy would switch back to French while the test still needs
  // the other language.
  SpokenLanguage(const SpokenLanguage&) = delete;
  SpokenLanguage& operator=(const SpokenLanguage&) = delete;
};

TEST(HelpViewer, OpensTheBookOfTheInterfaceLanguage) {
  struct Case {
    Language language;
    const char* prefix;
    const char* heading;
    const char* messages;
  };
  for (const Case& row :
       {Case{Language::kFrench, ":/help/MORVIL.HLP/", "Transfert de WinFax", "Les messages"},
        Case{Language::kEnglish, ":/help/en/MORVIL.HLP/", "WinFax to dBase", "The messages"}}) {
    SCOPED_TRACE(row.prefix);
    // Set before the viewer opens, and declared before the owner so that the owner and its viewer
    // are destroyed while this language is still in force.
    const SpokenLanguage spoken(row.language);
    QWidget owner;
    owner.show();
    HelpViewer* viewer = ShowHelpTopic(&owner, QStringLiteral("hc_DANDBF"));
    ASSERT_NE(viewer, nullptr);
    EXPECT_EQ(viewer->CurrentTopic(), QStringLiteral("hc_DANDBF"));
    // The page's URL path starts at "/help/"; a colon in front turns it into the form in which Qt
    // names resource files, ready to compare with the prefix.
    EXPECT_EQ(QLatin1Char(':') + viewer->browser()->source().path(),
              QString::fromLatin1(row.prefix) + QStringLiteral("hc_DANDBF.html"));
    EXPECT_TRUE(viewer->browser()->toPlainText().contains(QString::fromUtf8(row.heading)));
    // A link followed stays in the same language's book.
    viewer->browser()->setSource(QUrl(QStringLiteral("messages.html")));
    // The link was a bare page name, so it is resolved against the page on show. The heading
    // proves which language's book it reached.
    EXPECT_TRUE(viewer->browser()->toPlainText().contains(QString::fromUtf8(row.messages)));
    viewer->close();
  }
}

TEST(HelpViewer, JumpsToTheTopicInAWindowOfItsOwner) {
  QWidget owner;
  owner.show();
  HelpViewer* viewer = ShowHelpTopic(&owner, QStringLiteral("hc_DBFDAN5"));
  ASSERT_NE(viewer, nullptr);
  // As a child of the owner, the viewer is destroyed with it.
  EXPECT_EQ(viewer->parentWidget(), &owner);
  EXPECT_TRUE(viewer->isVisible());
  EXPECT_EQ(viewer->CurrentTopic(), QStringLiteral("hc_DBFDAN5"));
  EXPECT_TRUE(viewer->browser()->toPlainText().contains(QStringLiteral("dBase vers WinFax")));

  // The same window serves the next jump.
  EXPECT_EQ(ShowHelpTopic(&owner, QStringLiteral("hc_DANDBF")), viewer);
  EXPECT_EQ(viewer->CurrentTopic(), QStringLiteral("hc_DANDBF"));

  // An unknown topic leaves the contents and says so.
  ShowHelpTopic(&owner, QStringLiteral("hc_inconnu"));
  // The unknown name is not kept as the current topic; the viewer falls back to the contents page
  // and the status label carries the name.
  EXPECT_EQ(viewer->CurrentTopic(), QStringLiteral("contents"));
  const QLabel* status = viewer->findChild<QLabel*>();
  ASSERT_NE(status, nullptr);
  EXPECT_TRUE(status->text().contains(QStringLiteral("hc_inconnu")));

  // Escape closes it like every other window.
  QApplication::setActiveWindow(viewer);
  // The key press has to reach the viewer's window, so the test waits until it is active.
  ASSERT_TRUE(QTest::qWaitForWindowActive(viewer));
  QTest::keyClick(viewer, Qt::Key_Escape);
  EXPECT_FALSE(viewer->isVisible());
}

// Compares the whole text, including the "&" that marks the shortcut letter. Returns null when no
// button matches, so callers check first.
QPushButton* ButtonCalled(QWidget& window, const QString& text) {
  for (QPushButton* button : window.findChildren<QPushButton*>()) {
    if (button->text() == text) return button;
  }
  return nullptr;
}

TEST(HelpViewer, OpensOverItsOwnerWithNothingToGoBackTo) {
  QWidget owner;
  // Gives the owner the form's bold font, so that a viewer which inherited it would be noticed
  // below.
  owner.setFont(FormFont(FormScale::ForScreen()));
  const QRect whole = QGuiApplication::primaryScreen()->availableGeometry();
  // Half of 300 by 200 is taken from the centre, which puts the owner in the middle of the screen,
  // away from the corner a badly placed viewer might land in.
  owner.setGeometry(QRect(whole.center() - QPoint(150, 100), QSize(300, 200)));
  owner.show();
  HelpViewer* viewer = ShowHelpTopic(&owner, QStringLiteral("hc_DBFDAN5"));
  ASSERT_NE(viewer, nullptr);
  const QRect screen = owner.screen()->availableGeometry();
  // The viewer is centred on its owner, then pushed back inside the screen. right() is the last
  // column, hence the + 1: on a screen of columns 0 to 1919 a viewer 800 wide may start at 1120 at
  // most and then ends at 1919.
  const QPoint expected(
      std::clamp(owner.frameGeometry().center().x() - viewer->frameGeometry().width() / 2,
                 screen.left(), screen.right() - viewer->frameGeometry().width() + 1),
      std::clamp(owner.frameGeometry().center().y() - viewer->frameGeometry().height() / 2,
                 screen.top(), screen.bottom() - viewer->frameGeometry().height() + 1));
  // manhattanLength() adds the horizontal and vertical distances, so the position may be off by
  // two pixels in total.
  EXPECT_LE((viewer->frameGeometry().topLeft() - expected).manhattanLength(), 2);
  EXPECT_NE(viewer->frameGeometry().topLeft(), QPoint(0, 0));
  // The desktop's font, not the owner's condensed bold.
  EXPECT_EQ(viewer->font().family(), DesktopFont().family());
  EXPECT_EQ(viewer->font().weight(), QFont::Normal);

  QPushButton* back = ButtonCalled(*viewer, QStringLiteral("&Précédent"));
  ASSERT_NE(back, nullptr);
  // The page it opens on is the start of the history, so there is nothing before it.
  EXPECT_FALSE(back->isEnabled());
  // A page further on has one to go back to.
  viewer->browser()->setSource(HelpTopicUrl(ApplicationHelpFile(), QStringLiteral("contents")));
  EXPECT_TRUE(back->isEnabled());
  QTest::mouseClick(back, Qt::LeftButton);
  EXPECT_EQ(viewer->CurrentTopic(), QStringLiteral("hc_DBFDAN5"));
  // Going back returns to the first page and uses up the history behind it.
  EXPECT_FALSE(back->isEnabled());
  // A new jump starts over.
  ShowHelpTopic(&owner, QStringLiteral("hc_DANDBF"));
  // Without clearing the history, the page shown before this jump would count as one to go back to
  // and the button would be enabled.
  EXPECT_FALSE(back->isEnabled());
  viewer->close();
}

TEST(ExecMessage, BoxesSpeakInTheDesktopsFontOverAForm) {
  QWidget form;
  form.setFont(FormFont(FormScale::ForScreen()));
  form.show();
  QFont seen;
  // Queued before ExecMessage below, which blocks until accept() ends the box.
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    const auto labels = box->findChildren<QLabel*>();
    for (const QLabel* label : labels) {
      // A box may hold several labels, so the message is picked out by its first word.
      if (label->text().startsWith(QStringLiteral("Fichier"))) seen = label->font();
    }
    box->accept();
  });
  ExecMessage(&form, MessageBoxRequest(QStringLiteral("Fichier non trouvé."),
                                       QStringLiteral("Morvil"), MB_OK | MB_ICONSTOP));
  EXPECT_EQ(seen.family(), DesktopFont().family());
  EXPECT_EQ(seen.weight(), QFont::Normal);
  // The form's own font is bold, so a normal weight in the box shows that it was not inherited.
  EXPECT_NE(seen.weight(), form.font().weight());
}

TEST(PathPanel, LongPathsLoseTheirMiddleAndKeepTheFileName) {
  // The font is fixed so that the result does not depend on the desktop's; the first three widths
  // are measured from the text rather than written as pixels.
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setPixelSize(14);
  const QFontMetrics metrics(font);
  // The name alone fits in half of this path's width, which the second row relies on.
  const QString deep = QStringLiteral("/home/utilisateur/Documents/Clients/2026/Région Ouest/") +
                       QStringLiteral("Annuaire des fournisseurs.DAN");
  const QString name = QStringLiteral("/Annuaire des fournisseurs.DAN");
  const QChar ellipsis(0x2026);
  // The widths step down: the full path fits; half of it keeps the name and shortens the
  // directories; half of the name's own width cuts the name too; and a text without a directory is
  // cut like any other.
  const struct {
    const char* name;
    QString text;
    int width;
    bool whole;      // shown as it is
    bool keepsName;  // ends with the file name
  } rows[] = {
      {"fits", deep, metrics.horizontalAdvance(deep), true, true},
      {"directories_give_way", deep, metrics.horizontalAdvance(deep) / 2, false, true},
      {"name_alone_is_too_wide", deep, metrics.horizontalAdvance(name) / 2, false, false},
      {"no_directory", QStringLiteral("Annuaire des fournisseurs.DAN"), 60, false, false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const QString shown = ElidePath(row.text, metrics, row.width);
    // The ellipsis counts towards the limit, as the width is measured on the final text.
    EXPECT_LE(metrics.horizontalAdvance(shown), row.width) << shown.toStdString();
    EXPECT_EQ(shown == row.text, row.whole) << shown.toStdString();
    // `name` starts with the slash, so the check also shows that the cut stayed clear of the file
    // name's beginning. The row without a directory has no slash and cannot match.
    EXPECT_EQ(shown.endsWith(name), row.keepsName) << shown.toStdString();
    if (!row.whole) {
      EXPECT_TRUE(shown.contains(ellipsis)) << shown.toStdString();
      // Cut in the middle: both ends of the text are still there.
      EXPECT_EQ(shown.front(), row.text.front()) << shown.toStdString();
      EXPECT_EQ(shown.back(), row.text.back()) << shown.toStdString();
    }
  }
}

TEST(PathPanel, ACutCaptionShowsWholeInTheTooltipAfterTheFormsHint) {
  QWidget form;
  auto* panel = new TPanel(&form);
  panel->setGeometry(0, 0, 200, 30);
  // The form's hint is set before any caption. The panel has to remember it apart from the text it
  // adds for a cut caption.
  panel->setToolTip(QStringLiteral("Chemin du fichier source."));
  form.show();
  const QString path = QStringLiteral("/home/utilisateur/Documents/Clients/2026/Région Ouest/") +
                       QStringLiteral("contacts.DAN");
  panel->SetCaption(path);
  // Caption() keeps the full path for the program to read; what was shortened for display is
  // returned by Shown().
  EXPECT_EQ(panel->Caption(), path);
  EXPECT_NE(panel->Shown(), path);
  EXPECT_TRUE(panel->Shown().endsWith(QStringLiteral("/contacts.DAN")))
      << panel->Shown().toStdString();
  // The hint comes first, then the whole path on a line of its own.
  EXPECT_EQ(panel->toolTip(), QStringLiteral("Chemin du fichier source.\n") + path);

  // Wide enough again: the caption shows whole and the hint is the form's.
  panel->resize(2000, 30);
  // The resize alone must work out the shown text again, from the full caption and not from the
  // shortened one.
  EXPECT_EQ(panel->Shown().toStdString(), path.toStdString());
  EXPECT_EQ(panel->toolTip(), QStringLiteral("Chemin du fichier source."));

  // Without a hint of its own, the cut caption is the tooltip.
  auto* bare = new TPanel(&form);
  // Added after the form was shown, this panel stays hidden, so its tooltip must follow from
  // setting the caption and not from painting.
  bare->setGeometry(0, 40, 200, 30);
  bare->SetCaption(path);
  EXPECT_EQ(bare->toolTip(), path);
  bare->SetCaption(QStringLiteral("/tmp/a.DAN"));
  // A caption that fits needs no tooltip, and the one left by the longer caption must go.
  EXPECT_TRUE(bare->toolTip().isEmpty());
}

TEST(QtTexts, TheFileDialogAndStandardButtonsSpeakFrench) {
  // Fatal, because without the translations the checks below would compare English with English.
  ASSERT_TRUE(InstallFrenchQtTexts());
  // translate() returns the source text when it finds no translation, so any different result
  // shows that one was found.
  EXPECT_NE(QCoreApplication::translate("QFileDialog", "Look in:"), QStringLiteral("Look in:"));
  EXPECT_NE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancel"));
}

// Names the file dialog offers (enabled rows) in `dir`, once it has read it.
std::set<QString> OfferedNames(QFileDialog& dialog, const QString& dir) {
  // These children belong to Qt's own file dialog widget. Without them the empty set returned
  // below makes the caller's comparison fail.
  auto* model = dialog.findChild<QFileSystemModel*>();
  auto* view = dialog.findChild<QListView*>(QStringLiteral("listView"));
  if (model == nullptr || view == nullptr) return {};
  dialog.setDirectory(dir);
  // QFileSystemModel reads a directory in the background, so rows appear some time after
  // setDirectory; five seconds is the limit.
  EXPECT_TRUE(QTest::qWaitFor([&] { return model->rowCount(model->index(dir)) > 0; }, 5000));
  // The first row may come before the others and before the name filter has been applied, so the
  // list gets a moment to settle.
  QTest::qWait(50);
  std::set<QString> names;
  // Rows are read through the view's own model and root, because the view may show another model
  // than the file system model found above.
  const QModelIndex root = view->rootIndex();
  for (int row = 0; row < view->model()->rowCount(root); ++row) {
    const QModelIndex index = view->model()->index(row, 0, root);
    if (view->isRowHidden(row)) continue;
    // A name that the filter rejects can remain in the list greyed out; being enabled is what
    // makes it an offer.
    if ((view->model()->flags(index) & Qt::ItemIsEnabled) == 0) continue;
    names.insert(index.data().toString());
  }
  return names;
}

TEST(OpenFileDialog, FiltersIgnoreCase) {
  testing::TempDir dir;
  // Lower, upper and mixed case against the filter "*.DBF", plus one file that must be left out.
  for (const char* name : {"clients.dbf", "OTHER.DBF", "Mixed.Dbf", "notes.txt"}) {
    testing::WriteText(dir / name, "x");
  }
  QFileDialog dialog;
  ConfigureFileDialog(dialog,
                      {QStringLiteral("Ouvrir le fichier dBase"),
                       {QStringLiteral("dBase (*.DBF)"), QStringLiteral("Tous les fichiers (*.*)")},
                       QStringLiteral("DBF"),
                       ofReadOnly | ofNoChangeDir | ofPathMustExist | ofFileMustExist,
                       {}});
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Ouvrir le fichier dBase"));
  EXPECT_EQ(dialog.fileMode(), QFileDialog::ExistingFile);
  EXPECT_EQ(dialog.defaultSuffix(), QStringLiteral("DBF"));
  const QString path = QString::fromStdString(dir.path().string());
  EXPECT_EQ(OfferedNames(dialog, path),
            (std::set<QString>{QStringLiteral("clients.dbf"), QStringLiteral("Mixed.Dbf"),
                               QStringLiteral("OTHER.DBF")}));
}

TEST(OpenFileDialog, GivesTheAbsolutePathInItsCaseAndLeavesTheCurrentDirectory) {
  testing::TempDir dir;
  std::filesystem::create_directories(dir / "Sous.Rep");
  testing::WriteText(dir / "Sous.Rep" / "Clients.Dbf", "x");
  // Kept to show later that moving about in the dialog does not move the process, whose relative
  // paths would otherwise change meaning.
  const std::filesystem::path before = std::filesystem::current_path();
  const QString chosen = QString::fromStdString((dir / "Sous.Rep" / "Clients.Dbf").string());

  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    // Takes the dialog to a directory other than the current one, without which the last check on
    // the current directory would prove little.
    dialog->setDirectory(QString::fromStdString((dir / "Sous.Rep").string()));
    dialog->selectFile(QStringLiteral("Clients.Dbf"));
    // accept() is protected in QFileDialog, so it is invoked by name as a slot, which has the same
    // effect as the button.
    QMetaObject::invokeMethod(dialog, "accept");
  });
  const std::optional<QString> result = ExecOpenDialog(nullptr, {QStringLiteral("Ouvrir"),
                                                                 {QStringLiteral("dBase (*.DBF)")},
                                                                 QStringLiteral("DBF"),
                                                                 ofNoChangeDir | ofFileMustExist,
                                                                 {}});
  // Fatal, since the next line reads the value.
  ASSERT_TRUE(result.has_value());
  // Compared exactly: the mixed case of both the directory and the file must come through
  // unchanged.
  EXPECT_EQ(*result, chosen);
  EXPECT_EQ(std::filesystem::current_path(), before);

  // Closing the dialog is a cancellation and gives an empty optional, which callers can tell apart
  // from a path.
  QTimer::singleShot(0, [] { QApplication::activeModalWidget()->close(); });
  EXPECT_FALSE(ExecOpenDialog(nullptr, {QStringLiteral("Ouvrir"), {}, {}, 0, {}}).has_value());
}

}  // namespace
}  // namespace morvil
