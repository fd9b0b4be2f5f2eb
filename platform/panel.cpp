// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#include "platform/panel.h"

#include <QEvent>
#include <QFontMetrics>

namespace morvil {

QString ElidePath(const QString& text, const QFontMetrics& metrics, int width) {
  if (metrics.horizontalAdvance(text) <= width) return text;
  const qsizetype slash = text.lastIndexOf(QLatin1Char('/'));
  if (slash > 0) {
    const QString name = text.mid(slash);
    const int room = width - metrics.horizontalAdvance(name);
    const QString head = metrics.elidedText(text.left(slash), Qt::ElideMiddle, room);
    // elidedText gives up to nothing when not even the ellipsis fits.
    if (!head.isEmpty() && metrics.horizontalAdvance(head + name) <= width) return head + name;
  }
  return metrics.elidedText(text, Qt::ElideMiddle, width);
}

TPanel::TPanel(QWidget* parent) : QLabel(parent) {
  setFrameStyle(QFrame::Panel | QFrame::Sunken);
  setLineWidth(1);
  setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  setIndent(4);
  setTextFormat(Qt::PlainText);
  // A long path is shortened rather than the window resized.
  setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
}

void TPanel::SetCaption(const QString& caption) { SetCaption(QString(), caption); }

void TPanel::SetCaption(const QString& label, const QString& path) {
  label_ = label;
  caption_ = path;
  Fit();
}

bool TPanel::event(QEvent* event) {
  // A tooltip set from outside is the form's hint; the panel adds the caption
  // to it only while the caption is cut.
  if (event->type() == QEvent::ToolTipChange && !settingTip_) {
    hint_ = toolTip();
    const bool handled = QLabel::event(event);
    Fit();
    return handled;
  }
  return QLabel::event(event);
}

void TPanel::resizeEvent(QResizeEvent* event) {
  QLabel::resizeEvent(event);
  Fit();
}

void TPanel::Fit() {
  const int width = contentsRect().width() - 2 * indent() - fontMetrics().horizontalAdvance(label_);
  const QString shown = label_ + ElidePath(caption_, fontMetrics(), width);
  setText(shown);
  const QString whole = Caption();
  QString tip = hint_;
  if (shown != whole) tip = hint_.isEmpty() ? whole : hint_ + QLatin1Char('\n') + whole;
  if (tip == toolTip()) return;
  settingTip_ = true;
  setToolTip(tip);
  settingTip_ = false;
}

}  // namespace morvil
