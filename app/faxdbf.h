#pragma once

#include <QWidget>

#include "platform/dialog_services.h"
#include "platform/form_metrics.h"

class QFrame;
class QLabel;
class QPushButton;

namespace morvil {

class TBalloonHint;
class TRadioGroup;

// Help topic of the main window.
inline constexpr char kHelpTopicMainWindow[] = "hc_boutons";

// The main window: the user picks one of the three transfers and opens it.
// Each opening makes a fresh modal dialog, destroyed when it closes, so that
// nothing of a previous dialog survives.
class Tboutons : public QWidget {
  Q_OBJECT
 public:
  explicit Tboutons(DialogServices services, QWidget* parent = nullptr);

  QPushButton* Transferer;
  QPushButton* Quitter;
  QPushButton* Aide;
  TRadioGroup* TypeTransfert;
  QFrame* PanneauInfos;
  QLabel* Auteur;
  TBalloonHint* BalloonHint1;

  void TransfererClick();
  void QuitterClick();
  void AideClick();

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  const FormScale scale_;
  const DialogServices services_;
};

}  // namespace morvil
