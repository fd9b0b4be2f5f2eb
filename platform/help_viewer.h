// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#pragma once

#include <QString>
#include <QUrl>
#include <QWidget>

#include "language/language_choice.h"
#include "language/translate.h"

class QTextBrowser;
class QPushButton;
class QLabel;

namespace morvil {

// Where the topics of a help file live: a help book is shipped in the
// program's resources, one HTML page per topic, under ":/help/<help file>/"
// (French, the original) or ":/help/<language>/<help file>/" for another
// language, with "contents.html" as its table of contents. The book read is
// the interface language's; a language without its own book reads the French
// one rather than none.
[[nodiscard]] QString HelpBookRoot(const QString& helpFile,
                                   Language language = InterfaceLanguage());
[[nodiscard]] QUrl HelpTopicUrl(const QString& helpFile, const QString& topic,
                                Language language = InterfaceLanguage());
[[nodiscard]] bool HelpTopicExists(const QString& helpFile, const QString& topic,
                                   Language language = InterfaceLanguage());

// The help window: one page of the help book with its links, a button back to
// the contents and one to the previous page.
class HelpViewer : public QWidget {
  Q_OBJECT
 public:
  explicit HelpViewer(QWidget* owner, const QString& helpFile);

  // Opens the contents, then the topic, as the help jump does; an unknown
  // topic leaves the contents on screen and says so.
  void ShowTopic(const QString& topic);
  [[nodiscard]] QString CurrentTopic() const;
  [[nodiscard]] QTextBrowser* browser() const { return browser_; }

 private:
  QString helpFile_;
  QTextBrowser* browser_;
  QPushButton* contents_;
  QPushButton* back_;
  QLabel* status_;
};

// Places `window` (its frame) over the centre of `owner`, kept on its screen.
void CentreOn(QWidget& window, const QWidget& owner);

// The help jump of a window: shows `topic` of the application's help file in
// the help window of `owner` (made on first use, raised afterwards). The window
// belongs to `owner`, so it stays usable above a modal dialog and goes with it.
HelpViewer* ShowHelpTopic(QWidget* owner, const QString& topic);

}  // namespace morvil
