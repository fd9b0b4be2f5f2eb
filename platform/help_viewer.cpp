#include "platform/help_viewer.h"

#include <QKeySequence>
#include <QShortcut>

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

#include "platform/application.h"
#include "platform/form_metrics.h"

namespace morvil {

namespace {
constexpr char kContentsPage[] = "contents";
constexpr char kViewerName[] = "morvilHelpViewer";
}  // namespace

QString HelpBookRoot(const QString& helpFile) {
  return QStringLiteral(":/help/") + helpFile + QLatin1Char('/');
}

QUrl HelpTopicUrl(const QString& helpFile, const QString& topic) {
  return QUrl(QStringLiteral("qrc") + HelpBookRoot(helpFile) + topic + QStringLiteral(".html"));
}

bool HelpTopicExists(const QString& helpFile, const QString& topic) {
  return QFileInfo::exists(HelpBookRoot(helpFile) + topic + QStringLiteral(".html"));
}

HelpViewer::HelpViewer(QWidget* owner, const QString& helpFile)
    : QWidget(owner, Qt::Window), helpFile_(helpFile) {
  setObjectName(QString::fromLatin1(kViewerName));
  setWindowTitle(QStringLiteral("Aide de ") + ApplicationTitle());
  const FormScale scale = FormScale::ForScreen();

  browser_ = new QTextBrowser(this);
  browser_->setOpenLinks(true);
  browser_->setOpenExternalLinks(false);
  browser_->setSearchPaths({HelpBookRoot(helpFile)});
  // Pages read better in the regular weight; their headings and <b> stand out.
  QFont pageFont = FormFont(scale);
  pageFont.setWeight(QFont::Normal);
  browser_->setFont(pageFont);
  contents_ = new QPushButton(QStringLiteral("&Sommaire"), this);
  back_ = new QPushButton(QStringLiteral("&Précédent"), this);
  back_->setEnabled(false);
  QPushButton* close = new QPushButton(QStringLiteral("&Fermer"), this);
  status_ = new QLabel(this);
  status_->setWordWrap(true);
  status_->hide();

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(contents_);
  buttons->addWidget(back_);
  buttons->addStretch(1);
  buttons->addWidget(close);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(buttons);
  layout->addWidget(status_);
  layout->addWidget(browser_, 1);

  connect(contents_, &QPushButton::clicked, this, [this] {
    browser_->setSource(HelpTopicUrl(helpFile_, QString::fromLatin1(kContentsPage)));
  });
  connect(back_, &QPushButton::clicked, browser_, &QTextBrowser::backward);
  connect(browser_, &QTextBrowser::backwardAvailable, back_, &QPushButton::setEnabled);
  connect(close, &QPushButton::clicked, this, &QWidget::close);
  // Escape closes it, as it closes every other window of the program.
  auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
  escape->setContext(Qt::WindowShortcut);
  connect(escape, &QShortcut::activated, this, &QWidget::close);
  resize(scale(720), scale(600));
}

void HelpViewer::ShowTopic(const QString& topic) {
  if (!HelpTopicExists(helpFile_, QString::fromLatin1(kContentsPage))) {
    browser_->clear();
    status_->setText(QStringLiteral("Le fichier d'aide ") + helpFile_ +
                     QStringLiteral(" est introuvable."));
    status_->show();
    return;
  }
  browser_->setSource(HelpTopicUrl(helpFile_, QString::fromLatin1(kContentsPage)));
  if (HelpTopicExists(helpFile_, topic)) {
    status_->hide();
    browser_->setSource(HelpTopicUrl(helpFile_, topic));
  } else {
    status_->setText(QStringLiteral("La rubrique ") + topic +
                     QStringLiteral(" n'existe pas dans le fichier d'aide."));
    status_->show();
  }
}

QString HelpViewer::CurrentTopic() const {
  return QFileInfo(browser_->source().path()).completeBaseName();
}

HelpViewer* ShowHelpTopic(QWidget* owner, const QString& topic) {
  QWidget* window = owner ? owner->window() : nullptr;
  HelpViewer* viewer = window ? window->findChild<HelpViewer*>(QString::fromLatin1(kViewerName),
                                                               Qt::FindDirectChildrenOnly)
                              : nullptr;
  if (viewer == nullptr) {
    viewer = new HelpViewer(window, ApplicationHelpFile());
    if (window == nullptr) viewer->setAttribute(Qt::WA_DeleteOnClose);
  }
  viewer->ShowTopic(topic);
  viewer->show();
  viewer->raise();
  viewer->activateWindow();
  return viewer;
}

}  // namespace morvil
