// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

#include <QString>

#include "formats/files/transfer_user.h"
#include "platform/dialog_services.h"
#include "platform/wait_cursor.h"

class QWidget;

namespace morvil {

// A transfer's user as a dialog serves it: the replacement question and the
// record warning as message boxes, messages as message dialogs, the progress
// on the dialog's meter, the hourglass as the application's cursor.
class DialogTransferUser final : public TransferUser {
 public:
  struct Meter {
    std::function<void(std::int32_t total)> show;
    std::function<void(std::int32_t completed)> advance;
  };

  DialogTransferUser(QWidget* owner, const DialogServices& services, Meter meter);
  // Gives the cursor back if a transfer left it busy.
  ~DialogTransferUser() override = default;
  DialogTransferUser(const DialogTransferUser&) = delete;
  DialogTransferUser& operator=(const DialogTransferUser&) = delete;

  // The closing message (an information message) is kept, not shown: the
  // dialog shows it once the transfer has returned, with its report.
  [[nodiscard]] const std::optional<QString>& closingMessage() const noexcept {
    return closingMessage_;
  }
  // The notes about single records, "fiche N : text", in order (at most
  // kNotesKept; the others are counted).
  [[nodiscard]] const std::vector<QString>& notes() const noexcept { return notes_; }
  [[nodiscard]] std::int32_t notesLeftOut() const noexcept { return notesLeftOut_; }
  static constexpr std::size_t kNotesKept = 200;

  bool AskYesNo(const std::string& caption, const std::string& text) override;
  void ShowMessage(MessageType type, const std::string& text) override;
  void WarnRecord(std::int32_t recordNumber, const std::string& caption,
                  const std::string& text) override;
  void NoteRecord(std::int32_t recordNumber, const std::string& text) override;
  void ShowProgress(std::int32_t total) override;
  void SetProgress(std::int32_t completed) override;
  void SetBusy(bool busy) override;

 private:
  int Show(const MessageRequest& request);

  QWidget* owner_;
  const DialogServices& services_;
  Meter meter_;
  // One hourglass per SetBusy(true) not yet ended.
  std::deque<WaitCursor> busy_;
  std::optional<QString> closingMessage_;
  std::vector<QString> notes_;
  std::int32_t notesLeftOut_ = 0;
};

[[nodiscard]] TMsgDlgType ToMsgDlgType(MessageType type);

}  // namespace morvil
