#pragma once

#include "transfers/dialogs/transfer_dialog.h"

namespace morvil {

// The phonebook-to-dBase dialog: the user chooses a phonebook and launches the
// copy into a dBase file of the same name beside it.
class TDANDBF : public TTransferDialog {
  Q_OBJECT
 public:
  TDANDBF(QWidget* owner, DialogServices services);

  void FormCreate();
  void SourceClick();
  void LancerClick();
  void AideClick() { ShowHelp(); }

 protected:
  // The layout both phonebook dialogs share; `caption` and the meter's
  // starting count are theirs.
  TDANDBF(QWidget* owner, DialogServices services, const QString& caption,
          std::int32_t meterCompleted);
};

// The file-open dialog of a phonebook source.
[[nodiscard]] TOpenDialog PhonebookOpenDialog();

}  // namespace morvil
