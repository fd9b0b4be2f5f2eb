// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#include "platform/dialog_transfer_user.h"

#include <QWidget>

#include "platform/wait_cursor.h"

namespace morvil {

// Serves a running transfer's callbacks with boxes, a meter and a wait cursor. Questions, warnings
// and errors go through Show, which returns the box's answer to the transfer; information texts
// and record notes are only stored, for the dialog to read afterwards. This mapping gives an
// unlisted type the information icon.
TMsgDlgType ToMsgDlgType(MessageType type) {
  switch (type) {
    case MessageType::kWarning:
      return mtWarning;
    case MessageType::kError:
      return mtError;
    case MessageType::kInformation:
      return mtInformation;
    case MessageType::kConfirmation:
      return mtConfirmation;
  }
  return mtInformation;
}

DialogTransferUser::DialogTransferUser(QWidget* owner, const DialogServices& services, Meter meter)
    : owner_(owner), services_(services), meter_(std::move(meter)) {}

int DialogTransferUser::Show(const MessageRequest& request) {
  int answer = 0;
  if (!busy_.empty()) {
    // A question in the middle of a transfer gets the pointer, not the hourglass.
    ArrowCursor arrow;
    answer = services_.showMessage(owner_, request);
  } else {
    answer = services_.showMessage(owner_, request);
  }
  // The transfer goes on without letting a paint through: the window is
  // painted now where the box stood, or the box stays drawn over it.
  if (owner_ != nullptr) owner_->window()->repaint();
  return answer;
}

// Every result other than IDYES counts as no.
bool DialogTransferUser::AskYesNo(const std::string& caption, const std::string& text) {
  return Show(MessageBoxRequest(QString::fromStdString(text), QString::fromStdString(caption),
                                MB_YESNO | MB_ICONQUESTION)) == IDYES;
}

void DialogTransferUser::ShowMessage(MessageType type, const std::string& text) {
  // Only the last information text survives: a later one replaces it. Other types open a box at
  // once, and its answer is dropped.
  if (type == MessageType::kInformation) {
    closingMessage_ = QString::fromStdString(text);
    return;
  }
  Show(MessageDlgRequest(QString::fromStdString(text), ToMsgDlgType(type)));
}

void DialogTransferUser::WarnRecord(std::int32_t /*recordNumber*/, const std::string& caption,
                                    const std::string& text) {
  Show(MessageBoxRequest(QString::fromStdString(text), QString::fromStdString(caption),
                         MB_OK | MB_ICONEXCLAMATION));
}

void DialogTransferUser::NoteRecord(std::int32_t recordNumber, const std::string& text) {
  // With 200 notes kept, the 201st only raises notesLeftOut_ to 1, so the list stays bounded.
  if (notes_.size() >= kNotesKept) {
    ++notesLeftOut_;
    return;
  }
  // The text goes in last, so a "%1" inside it is not taken for a place marker.
  notes_.push_back(
      QStringLiteral("fiche %1 : %2").arg(recordNumber).arg(QString::fromStdString(text)));
}

void DialogTransferUser::ShowProgress(std::int32_t total) {
  // Either meter callback may be empty; calling an empty std::function would throw.
  if (meter_.show) meter_.show(total);
}

void DialogTransferUser::SetProgress(std::int32_t completed) {
  if (meter_.advance) meter_.advance(completed);
}

void DialogTransferUser::SetBusy(bool busy) {
  if (busy) {
    // Calls nest: after two SetBusy(true), one SetBusy(false) leaves one cursor in place. A
    // surplus false does nothing.
    busy_.emplace_back();
  } else if (!busy_.empty()) {
    busy_.pop_back();
  }
}

}  // namespace morvil
