#include "platform/form_metrics.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QScreen>
#include <QVariant>
#include <QWidget>
#include <algorithm>
#include <cmath>

namespace morvil {

FormScale FormScale::ForScreen() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) return FormScale(kDesignDpi);
  return FormScale(static_cast<int>(std::lround(screen->logicalDotsPerInch())));
}

QRect FormScale::Rect(int left, int top, int width, int height) const {
  return QRect((*this)(left), (*this)(top), (*this)(width), (*this)(height));
}

QSize FormScale::Size(int width, int height) const {
  return QSize((*this)(width), (*this)(height));
}

namespace {

// The bold system font of the windows' design has characters 17 pixels high
// and 8 pixels wide on average; a sans-serif of today at that height is wider,
// and texts laid out for the old font would run past their controls. Among
// the faces at hand the narrower ones come first, and the width left over is
// taken off by a horizontal stretch.
constexpr int kFormAverageCharWidth = 8;
constexpr const char* kPreferredFamilies[] = {
    "Liberation Sans", "Arial", "Nimbus Sans", "Helvetica", "FreeSans", "DejaVu Sans", "Noto Sans"};

// Fontconfig names a family that several foundries make with its foundry
// ("Nimbus Sans [urw]"): the plain name must find it all the same.
QString InstalledFamily(const QStringList& installed, const QString& wanted) {
  for (const QString& family : installed) {
    if (family.compare(wanted, Qt::CaseInsensitive) == 0) return family;
    if (family.startsWith(wanted + QStringLiteral(" ["), Qt::CaseInsensitive)) return family;
  }
  return QString();
}

QString FormFamily() {
  const QStringList installed = QFontDatabase::families();
  for (const char* family : kPreferredFamilies) {
    const QString found = InstalledFamily(installed, QString::fromLatin1(family));
    if (!found.isEmpty()) return found;
  }
  return QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
}

}  // namespace

QFont FormFont(const FormScale& scale) {
  QFont font(FormFamily());
  font.setStyleHint(QFont::SansSerif, QFont::PreferDefault);
  font.setWeight(QFont::Bold);
  font.setPixelSize(scale(kFormFontHeight));
  static const QString kSample = QStringLiteral("abcdefghijklmnopqrstuvwxyz");
  const qreal average = QFontMetricsF(font).horizontalAdvance(kSample) / kSample.size();
  const qreal target = scale(kFormAverageCharWidth * 100) / 100.0;
  if (average > target) {
    font.setStretch(std::max(60, static_cast<int>(std::floor(100.0 * target / average))));
  }
  return font;
}

QFont DesktopFont() {
  QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
  font.setWeight(QFont::Normal);
  font.setStretch(QFont::Unstretched);
  return font;
}

void SetUpForm(QWidget& form, const FormScale& scale, int clientWidth, int clientHeight) {
  form.setFont(FormFont(scale));
  form.setFixedSize(scale.Size(clientWidth, clientHeight));
  CentreOnScreen(form);
}

void CentreOnScreen(QWidget& form) {
  const QScreen* screen = form.screen() ? form.screen() : QGuiApplication::primaryScreen();
  if (screen == nullptr) return;
  QRect frame = form.frameGeometry();
  frame.moveCenter(screen->availableGeometry().center());
  form.move(frame.topLeft());
}

void SetTag(QObject& control, int tag) { control.setProperty("Tag", tag); }

int Tag(const QObject& control) { return control.property("Tag").toInt(); }

}  // namespace morvil
