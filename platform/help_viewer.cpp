// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#include "platform/help_viewer.h"

#include <QKeySequence>
#include <QShortcut>

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTextBrowser>
#include <QVBoxLayout>
#include <algorithm>

#include "platform/about_box.h"
#include "platform/application.h"
#include "platform/form_metrics.h"
#include "platform/translated.h"

namespace morvil {

namespace {
// Finds the HTML page of a help topic in the program's resources and shows it in a window.
// ShowHelpTopic finds or makes the owner's viewer, lets it load the topic, then shows it and
// centres it the first time. Page URLs and existence checks both start from HelpBookRoot, so they
// agree on which language's book is read. A missing book or topic is reported in a label above the
// page.
constexpr char kContentsPage[] = "contents";
// The constructor gives the viewer this object name and ShowHelpTopic searches by it; if the two
// differed, each jump would open another window.
constexpr char kViewerName[] = "morvilHelpViewer";
}  // namespace

QString HelpBookRoot(const QString& helpFile, Language language) {
  const QString french = QStringLiteral(":/help/") + helpFile + QLatin1Char('/');
  if (language == Language::kFrench) return french;
  const std::string_view code = LanguageCode(language);
  const QString translated = QStringLiteral(":/help/") +
                             QString::fromLatin1(code.data(), static_cast<qsizetype>(code.size())) +
                             QLatin1Char('/') + helpFile + QLatin1Char('/');
  // A translated book counts as present when its contents page exists. The choice is made for the
  // whole book: one topic missing from it is not looked up in the French one.
  return QFileInfo::exists(translated + QString::fromLatin1(kContentsPage) +
                           QStringLiteral(".html"))
             ? translated
             : french;
}

// The root starts with ":/", so "qrc" in front makes a URL: French book "guide", topic "contents"
// gives qrc:/help/guide/contents.html. QFileInfo needs the path without "qrc", hence the separate
// test in HelpTopicExists.
QUrl HelpTopicUrl(const QString& helpFile, const QString& topic, Language language) {
  return QUrl(QStringLiteral("qrc") + HelpBookRoot(helpFile, language) + topic +
              QStringLiteral(".html"));
}

bool HelpTopicExists(const QString& helpFile, const QString& topic, Language language) {
  return QFileInfo::exists(HelpBookRoot(helpFile, language) + topic + QStringLiteral(".html"));
}

// Qt::Window makes this a window of its own even though it is a child of `owner`, which deletes it
// with its other children.
HelpViewer::HelpViewer(QWidget* owner, const QString& helpFile)
    : QWidget(owner, Qt::Window), helpFile_(helpFile) {
  setObjectName(QString::fromLatin1(kViewerName));
  setWindowTitle(QTr("Aide de ") + ApplicationTitle());
  const FormScale scale = FormScale::ForScreen();

  browser_ = new QTextBrowser(this);
  browser_->setOpenLinks(true);
  // The browser follows links within the book itself but does not hand outside addresses to the
  // desktop.
  browser_->setOpenExternalLinks(false);
  browser_->setSearchPaths({HelpBookRoot(helpFile)});
  // The desktop's font: pages read better in it, their headings and <b>
  // stand out, and the window is no form.
  setFont(DesktopFont());
  contents_ = new QPushButton(QTr("&Sommaire"), this);
  back_ = new QPushButton(QTr("&Précédent"), this);
  back_->setEnabled(false);
  // The program's About box, as a help menu would offer it.
  QPushButton* about = new QPushButton(QTr("À pro&pos"), this);
  about->setObjectName(QStringLiteral("APropos"));
  QPushButton* close = new QPushButton(QTr("&Fermer"), this);
  status_ = new QLabel(this);
  status_->setWordWrap(true);
  status_->hide();

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(contents_);
  buttons->addWidget(back_);
  buttons->addStretch(1);
  buttons->addWidget(about);
  buttons->addWidget(close);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(buttons);
  layout->addWidget(status_);
  layout->addWidget(browser_, 1);

  connect(contents_, &QPushButton::clicked, this, [this] {
    browser_->setSource(HelpTopicUrl(helpFile_, QString::fromLatin1(kContentsPage)));
  });
  connect(back_, &QPushButton::clicked, browser_, &QTextBrowser::backward);
  // The browser's history drives the button from here on, so it is enabled only while there is a
  // page to go back to.
  connect(browser_, &QTextBrowser::backwardAvailable, back_, &QPushButton::setEnabled);
  connect(close, &QPushButton::clicked, this, &QWidget::close);
  connect(about, &QPushButton::clicked, this, [this] { ExecMessage(this, AboutRequest()); });
  // Escape closes it, as it closes every other window of the program.
  auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
  escape->setContext(Qt::WindowShortcut);
  connect(escape, &QShortcut::activated, this, &QWidget::close);
  // Design pixels: on a 96 dpi screen 720 by 600 becomes 576 by 480.
  resize(scale(720), scale(600));
}

void HelpViewer::ShowTopic(const QString& topic) {
  // The contents page stands for the whole book: without it, no topic is tried, even if its own
  // page exists.
  if (!HelpTopicExists(helpFile_, QString::fromLatin1(kContentsPage))) {
    browser_->clear();
    status_->setText(QTr("Le fichier d'aide ") + helpFile_ + QTr(" est introuvable."));
    status_->show();
    return;
  }
  browser_->setSource(HelpTopicUrl(helpFile_, QString::fromLatin1(kContentsPage)));
  if (HelpTopicExists(helpFile_, topic)) {
    status_->hide();
    browser_->setSource(HelpTopicUrl(helpFile_, topic));
    // The page asked for is the first one: the contents the jump passed
    // through are no page the person saw.
    browser_->clearHistory();
    back_->setEnabled(false);
  } else {
    // The history is not cleared here, so the back button can still reach pages read before this
    // jump.
    status_->setText(QTr("La rubrique ") + topic + QTr(" n'existe pas dans le fichier d'aide."));
    status_->show();
  }
}

QString HelpViewer::CurrentTopic() const {
  // Only the last suffix is dropped, so "a.b.html" gives "a.b". After a jump to an unknown topic
  // this is the contents page.
  return QFileInfo(browser_->source().path()).completeBaseName();
}

void CentreOn(QWidget& window, const QWidget& owner) {
  QRect frame = window.frameGeometry();
  frame.moveCenter(owner.frameGeometry().center());
  // Whole on the owner's screen, even when the owner is near an edge.
  if (const QScreen* screen = owner.screen()) {
    const QRect area = screen->availableGeometry();
    // QRect::right() is left + width - 1, hence the + 1: on an area from 0 to 1919, a frame 700
    // wide may start at 1220 at most. std::clamp needs its upper bound no lower than its lower
    // one; std::max ensures that, and a frame wider than the area starts at its left edge.
    frame.moveLeft(std::clamp(frame.left(), area.left(),
                              std::max(area.left(), area.right() - frame.width() + 1)));
    frame.moveTop(std::clamp(frame.top(), area.top(),
                             std::max(area.top(), area.bottom() - frame.height() + 1)));
  }
  window.move(frame.topLeft());
}

HelpViewer* ShowHelpTopic(QWidget* owner, const QString& topic) {
  // Any control may ask: the viewer belongs to its top-level window, so all controls of one window
  // share one viewer.
  QWidget* window = owner ? owner->window() : nullptr;
  HelpViewer* viewer = window ? window->findChild<HelpViewer*>(QString::fromLatin1(kViewerName),
                                                               Qt::FindDirectChildrenOnly)
                              : nullptr;
  if (viewer == nullptr) {
    viewer = new HelpViewer(window, ApplicationHelpFile());
    // Without an owner nothing else would delete the viewer, so closing does. An owned one is only
    // hidden by closing, and the next jump finds it again.
    if (window == nullptr) viewer->setAttribute(Qt::WA_DeleteOnClose);
  }
  // Read before show(), after which isVisible() would be true and the first placing would be
  // missed.
  const bool first = !viewer->isVisible() && viewer->property("placed").isNull();
  viewer->ShowTopic(topic);
  viewer->show();
  // Placed once shown, when its size is settled; then where the person leaves it.
  if (first && window != nullptr) {
    CentreOn(*viewer, *window);
    viewer->setProperty("placed", true);
  }
  viewer->raise();
  viewer->activateWindow();
  return viewer;
}

}  // namespace morvil
