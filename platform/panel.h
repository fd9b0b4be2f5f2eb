// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#pragma once

#include <QLabel>

class QFontMetrics;

namespace morvil {

// `text` shortened to `width` pixels by an ellipsis in its middle. A path keeps
// its file name whole as long as the name and an ellipsis fit: the directories
// give way first.
[[nodiscard]] QString ElidePath(const QString& text, const QFontMetrics& metrics, int width);

// A flat panel with a lowered bevel that shows one line of text. A caption
// wider than the panel is shortened in its middle (ElidePath) and shows whole
// in the panel's tooltip, after the hint the form gave it.
class TPanel : public QLabel {
  Q_OBJECT
 public:
  explicit TPanel(QWidget* parent = nullptr);

  void SetCaption(const QString& caption);
  // A caption that starts with a label ("Sortie : "): the label stays whole,
  // only the path after it gives way.
  void SetCaption(const QString& label, const QString& path);
  // The whole caption, as it was set.
  [[nodiscard]] QString Caption() const { return label_ + caption_; }
  // The text on screen.
  [[nodiscard]] QString Shown() const { return text(); }

 protected:
  bool event(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void Fit();

  QString label_;
  QString caption_;
  QString hint_;
  bool settingTip_ = false;
};

}  // namespace morvil
