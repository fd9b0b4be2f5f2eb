// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#include "transfers/dialogs/dantopkg.h"

#include <QCheckBox>
#include <QPushButton>

#include "platform/translated.h"
#include "transfers/drivers/transfers.h"
#include "transfers/engine/run_transfer.h"

namespace morvil {

// Turns the phonebook dialog into the WinPhone one by adding a check box for the second address
// line. The box's state reaches the preview through PreviewChoices and the transfer through
// LancerClick, so a new choice must be passed in both.
TDANPKG::TDANPKG(QWidget* owner, DialogServices services)
    : TDANDBF(owner, std::move(services), TitleOf(TransferId::kDanToPkg), 0) {
  setObjectName(QStringLiteral("DANPKG"));
  // The base starts with kDanToDbf; without this the preview would show the dBase transfer.
  transfer_ = TransferId::kDanToPkg;
  SecondeLigne = new QCheckBox(QTr("Seconde ligne d'adresse systématique"), this);
  SecondeLigne->setObjectName(QStringLiteral("SecondeLigne"));
  // Fits the gap between the meter, which ends at 86, and Destination, which starts at 183.
  SecondeLigne->setGeometry(scale_.Rect(10, 150, 361, 21));
  SecondeLigne->setChecked(false);
  // Puts the box between Aide and BoutonApercu, which the base had made neighbours.
  setTabOrder(Aide, SecondeLigne);
  connect(SecondeLigne, &QCheckBox::toggled, this, [this] { RefreshPreview(); });
  connect(Lancer, &QPushButton::clicked, this, &TDANPKG::LancerClick);
  FormCreate();
}

void TDANPKG::PreviewChoices(PreviewRequest& request) const {
  request.secondLine = SecondeLigne->isChecked();
}

void TDANPKG::LancerClick() {
  // Read once: the box cannot change while the transfer runs anyway.
  const bool secondLine = SecondeLigne->isChecked();
  Launch([this, secondLine](TransferUser& user) {
    return RunTransfer(TransferId::kDanToPkg, {.source = SourcePath(), .secondLine = secondLine},
                       user, Options());
  });
}

}  // namespace morvil
