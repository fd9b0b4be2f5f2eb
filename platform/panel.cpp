#include "platform/panel.h"

namespace morvil {

TPanel::TPanel(QWidget* parent) : QLabel(parent) {
  setFrameStyle(QFrame::Panel | QFrame::Sunken);
  setLineWidth(1);
  setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  setIndent(4);
  setTextFormat(Qt::PlainText);
  // A long path runs past the edge rather than resizing the window.
  setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
}

}  // namespace morvil
