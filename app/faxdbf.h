#pragma once

#include <QWidget>
#include <memory>

#include "platform/dialog_services.h"
#include "platform/form_metrics.h"

class QDialog;
class QFrame;
class QLabel;
class QPushButton;

namespace morvil {

class TBalloonHint;
class TRadioGroup;

// Help topic of the main window.
inline constexpr char kHelpTopicMainWindow[] = "hc_boutons";

// The main window: the user picks one of the transfers and opens it.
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
  // The transfers to and from today's address books, below the form of the
  // three: choosing in one group clears the other.
  TRadioGroup* CarnetsAdresses;
  QFrame* PanneauInfos;
  QLabel* Auteur;
  TBalloonHint* BalloonHint1;

  void TransfererClick();
  void QuitterClick();
  void AideClick();

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  // The dialog of the chosen transfer, or nothing when none is chosen.
  [[nodiscard]] std::unique_ptr<QDialog> MakeChosenDialog();

  const FormScale scale_;
  const DialogServices services_;
};

}  // namespace morvil
