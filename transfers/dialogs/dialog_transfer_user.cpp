// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#include "transfers/dialogs/dialog_transfer_user.h"

#include <QWidget>
#include <algorithm>

#include "platform/translated.h"
#include "platform/wait_cursor.h"

namespace morvil {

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

DialogTransferUser::DialogTransferUser(QWidget* owner, const DialogServices& services, Meter meter,
                                       QAbstractButton* stop)
    : owner_(owner), services_(services), meter_(std::move(meter)), stop_(stop) {}

int DialogTransferUser::Show(const MessageRequest& request) {
  int answer = 0;
  // The box takes its keys and clicks as any box does.
  if (loop_) loop_->SetPaused(true);
  if (!busy_.empty()) {
    // A question in the middle of a transfer gets the pointer, not the hourglass.
    ArrowCursor arrow;
    answer = services_.showMessage(owner_, request);
  } else {
    answer = services_.showMessage(owner_, request);
  }
  // The window is painted now where the box stood, or the box stays drawn
  // over it while the transfer goes on.
  if (loop_) {
    loop_->SetPaused(false);
    loop_->PumpNow();
  } else if (owner_ != nullptr) {
    owner_->window()->repaint();
  }
  return answer;
}

bool DialogTransferUser::AskYesNo(const std::string& caption, const std::string& text) {
  return Show(MessageBoxRequest(QString::fromStdString(text), QString::fromStdString(caption),
                                MB_YESNO | MB_ICONQUESTION)) == IDYES;
}

void DialogTransferUser::ShowMessage(MessageType type, const std::string& text) {
  if (type == MessageType::kInformation) {
    closingMessage_ = QString::fromStdString(text);
    return;
  }
  Show(MessageDlgRequest(QString::fromStdString(text), ToMsgDlgType(type)));
}

void DialogTransferUser::WarnRecord(std::int32_t recordNumber, const std::string& caption,
                                    const std::string& text) {
  if (!warningsShown_) {
    ++warningsSilenced_;
    NoteRecord(recordNumber, text);
    return;
  }
  // One box per record would be thousands for a large phonebook: the person
  // may let the rest go to the closing message's details.
  MessageRequest request =
      MessageBoxRequest(QTr("%1\n(fiche %2)").arg(QString::fromStdString(text)).arg(recordNumber),
                        QString::fromStdString(caption), MB_OK | MB_ICONEXCLAMATION);
  request.checkBox = QTr("&Ne plus signaler pour ce transfert");
  if ((Show(request) & kCheckBoxTicked) != 0) warningsShown_ = false;
}

void DialogTransferUser::NoteRecord(std::int32_t recordNumber, const std::string& text) {
  if (notes_.size() >= kNotesKept) {
    ++notesLeftOut_;
    return;
  }
  notes_.push_back(
      QStringLiteral("fiche %1 : %2").arg(recordNumber).arg(QString::fromStdString(text)));
}

void DialogTransferUser::Note(const std::string& text) {
  const QString note = QString::fromStdString(text);
  // Told once however often a run comes across it.
  if (std::find(transferNotes_.begin(), transferNotes_.end(), note) == transferNotes_.end()) {
    transferNotes_.push_back(note);
  }
}

void DialogTransferUser::ShowProgress(std::int32_t total) {
  if (stop_ != nullptr && owner_ != nullptr && !loop_) {
    loop_ = std::make_unique<RecordLoopEvents>(owner_->window(), stop_);
  }
  if (meter_.show) meter_.show(total);
}

void DialogTransferUser::SetProgress(std::int32_t completed) {
  if (meter_.advance) meter_.advance(completed);
  if (loop_) loop_->Pump();
}

bool DialogTransferUser::StopRequested() { return loop_ && loop_->StopAsked(); }

void DialogTransferUser::SetBusy(bool busy) {
  if (busy) {
    busy_.emplace_back();
  } else if (!busy_.empty()) {
    busy_.pop_back();
  }
}

}  // namespace morvil
