// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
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

  [[nodiscard]] std::optional<Preview> MakePreview() override;

 protected:
  [[nodiscard]] std::filesystem::path UsualOutput() const override;
  void SourceTaken() override { RefreshPreview(); }
  // The transfer this dialog runs: the preview shows what it writes.
  TransferId transfer_ = TransferId::kDanToDbf;
  // What the dialog's own boxes change in the output, for the preview.
  virtual void PreviewChoices(PreviewRequest& request) const { (void)request; }

  // The layout the phonebook dialogs share; `caption`, the meter's starting
  // count and the help topic are theirs.
  TDANDBF(QWidget* owner, DialogServices services, const QString& caption,
          std::int32_t meterCompleted,
          const QString& helpTopic = HelpTopicOf(TransferId::kDanToDbf));
};

// The file-open dialog of a phonebook source.
[[nodiscard]] TOpenDialog PhonebookOpenDialog();

}  // namespace morvil
