// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QString>

#include "platform/dialog_services.h"
#include "platform/record_loop_events.h"
#include "platform/wait_cursor.h"
#include "transfers/engine/transfer_user.h"

class QAbstractButton;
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

  // `stop`, when given, is the button that stops the record loop; from the
  // loop's first record to the transfer's end it is the only input taken.
  DialogTransferUser(QWidget* owner, const DialogServices& services, Meter meter,
                     QAbstractButton* stop = nullptr);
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
  // The notes about the transfer as a whole (its page, its assignment, a
  // side file), in order: few, and each one says what was written otherwise.
  [[nodiscard]] const std::vector<QString>& transferNotes() const noexcept {
    return transferNotes_;
  }
  static constexpr std::size_t kNotesKept = 200;
  // The record warnings the person asked not to be shown again ("Ne plus
  // signaler pour ce transfert"), kept as notes and counted.
  [[nodiscard]] std::int32_t warningsSilenced() const noexcept { return warningsSilenced_; }
  // The record loop under way, null before its first record.
  [[nodiscard]] RecordLoopEvents* recordLoop() const noexcept { return loop_.get(); }

  bool AskYesNo(const std::string& caption, const std::string& text) override;
  void ShowMessage(MessageType type, const std::string& text) override;
  void WarnRecord(std::int32_t recordNumber, const std::string& caption,
                  const std::string& text) override;
  void NoteRecord(std::int32_t recordNumber, const std::string& text) override;
  void Note(const std::string& text) override;
  void ShowProgress(std::int32_t total) override;
  void SetProgress(std::int32_t completed) override;
  bool StopRequested() override;
  void SetBusy(bool busy) override;

 private:
  int Show(const MessageRequest& request);

  QWidget* owner_;
  const DialogServices& services_;
  Meter meter_;
  QAbstractButton* stop_;
  std::unique_ptr<RecordLoopEvents> loop_;
  bool warningsShown_ = true;
  std::int32_t warningsSilenced_ = 0;
  // One hourglass per SetBusy(true) not yet ended.
  std::deque<WaitCursor> busy_;
  std::optional<QString> closingMessage_;
  std::vector<QString> notes_;
  std::vector<QString> transferNotes_;
  std::int32_t notesLeftOut_ = 0;
};

[[nodiscard]] TMsgDlgType ToMsgDlgType(MessageType type);

}  // namespace morvil
