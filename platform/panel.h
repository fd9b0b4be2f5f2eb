#pragma once

#include <QLabel>

namespace morvil {

// A flat panel with a lowered bevel that shows one line of text.
class TPanel : public QLabel {
  Q_OBJECT
 public:
  explicit TPanel(QWidget* parent = nullptr);

  void SetCaption(const QString& caption) { setText(caption); }
  [[nodiscard]] QString Caption() const { return text(); }
};

}  // namespace morvil
