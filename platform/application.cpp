// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#include "platform/application.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <QVariant>

namespace morvil {

namespace {
constexpr char kHelpFileProperty[] = "morvilHelpFile";
}

void SetApplicationTitle(const QString& title) {
  // The application name, not the display name: Qt appends a display name to
  // every window title, and the windows carry their own captions.
  QCoreApplication::setApplicationName(title);
}

QString ApplicationTitle() { return QCoreApplication::applicationName(); }

void SetApplicationHelpFile(const QString& fileName) {
  if (QCoreApplication* app = QCoreApplication::instance()) {
    app->setProperty(kHelpFileProperty, fileName);
  }
}

QString ApplicationHelpFile() {
  const QCoreApplication* app = QCoreApplication::instance();
  return app ? app->property(kHelpFileProperty).toString() : QString();
}

bool InstallFrenchQtTexts() {
  QCoreApplication* app = QCoreApplication::instance();
  if (app == nullptr) return false;
  // Owned by the application, so the texts live as long as it does.
  auto* translator = new QTranslator(app);
  if (!translator->load(QLocale(QLocale::French, QLocale::France), QStringLiteral("qtbase"),
                        QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    delete translator;
    return false;
  }
  return QCoreApplication::installTranslator(translator);
}

bool InstallQtTexts(Language language) {
  if (language == Language::kEnglish) {
    // An English system locale keeps its own dates (en_GB, en_AU); any other
    // would show English words in another language's formats.
    const QLocale system = QLocale::system();
    QLocale::setDefault(system.language() == QLocale::English
                            ? system
                            : QLocale(QLocale::English, QLocale::UnitedStates));
    return true;
  }
  QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
  return InstallFrenchQtTexts();
}

}  // namespace morvil
