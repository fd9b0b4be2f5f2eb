#include "platform/application.h"

#include <QCoreApplication>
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

}  // namespace morvil
