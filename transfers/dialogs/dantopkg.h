// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#pragma once

#include "transfers/dialogs/dantodbf.h"

class QCheckBox;

namespace morvil {

// The phonebook-to-WinPhone dialog: the phonebook dialog's controls, and the
// choice to always join the second address line.
class TDANPKG : public TDANDBF {
  Q_OBJECT
 public:
  TDANPKG(QWidget* owner, DialogServices services);

  QCheckBox* SecondeLigne;

  void LancerClick();

 protected:
  void PreviewChoices(PreviewRequest& request) const override;
};

}  // namespace morvil
