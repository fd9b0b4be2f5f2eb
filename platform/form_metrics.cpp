// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#include "platform/form_metrics.h"

#include <QApplication>
#include <QEvent>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QMargins>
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

namespace {

// The window manager's frame around a window: known once a window has been
// framed, and alike for every window of the program. Before its first
// showing a window has none yet, so another window's frame stands in.
QMargins FrameMargins(const QWidget& form) {
  auto margins = [](const QWidget& window) {
    const QRect frame = window.frameGeometry();
    const QRect inner = window.geometry();
    return QMargins(inner.left() - frame.left(), inner.top() - frame.top(),
                    frame.right() - inner.right(), frame.bottom() - inner.bottom());
  };
  if (form.isVisible()) return margins(form);
  for (const QWidget* window : QApplication::topLevelWidgets()) {
    if (window != &form && window->isVisible() && window->isWindow()) {
      const QMargins found = margins(*window);
      if (!found.isNull()) return found;
    }
  }
  return {};
}

// Centres the form once more when the window manager frames it: the first
// centring could only guess the frame.
class FramedCentring : public QObject {
 public:
  explicit FramedCentring(QWidget& form) : QObject(&form), form_(form) {}

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == &form_ && (event->type() == QEvent::Move || event->type() == QEvent::Show)) {
      // A window shown but not framed yet says nothing of its frame: the
      // guess from another window holds until the frame is there.
      const QMargins framed = form_.isVisible() ? FrameMargins(form_) : QMargins();
      if (!framed.isNull() && framed != guessed_) {
        guessed_ = framed;
        CentreOnScreen(form_);
      }
      // Once framed, the window stays where the person puts it.
      if (!framed.isNull()) deleteLater();
    }
    return false;
  }
  void Guessed(QMargins margins) { guessed_ = margins; }

 private:
  QWidget& form_;
  QMargins guessed_;
};

}  // namespace

void CentreOnScreen(QWidget& form) {
  const QScreen* screen = form.screen() ? form.screen() : QGuiApplication::primaryScreen();
  if (screen == nullptr) return;
  // A window's position is its frame's.
  QRect frame(QPoint(0, 0), form.size().grownBy(FrameMargins(form)));
  frame.moveCenter(screen->availableGeometry().center());
  form.move(frame.topLeft());
}

void SetUpForm(QWidget& form, const FormScale& scale, int clientWidth, int clientHeight) {
  form.setFont(FormFont(scale));
  form.setFixedSize(scale.Size(clientWidth, clientHeight));
  CentreOnScreen(form);
  auto* again = new FramedCentring(form);
  again->Guessed(FrameMargins(form));
  form.installEventFilter(again);
}

void SetTag(QObject& control, int tag) { control.setProperty("Tag", tag); }

int Tag(const QObject& control) { return control.property("Tag").toInt(); }

}  // namespace morvil
