// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#pragma once

#include <cstdint>
#include <string>

#include "formats/files/runtime_error.h"

namespace morvil {

enum class MessageType { kWarning, kError, kInformation, kConfirmation };

// What a transfer needs from the person it works for (the formats below it
// ask nothing of anyone: they throw, and the transfer decides). The
// desktop answers with dialogs and the progress meter, the command line with
// the terminal, the tests with a scripted fake. Every text is UTF-8 (paths
// included, as the system gives them); record values never pass here.
class TransferUser {
 public:
  virtual ~TransferUser() = default;

  // The replacement question ("ATTENTION", "Le fichier ... existe déjà ...").
  // True replaces; false declines, and nothing is written.
  [[nodiscard]] virtual bool AskYesNo(const std::string& caption, const std::string& text) = 0;
  // A message dialog with its single OK button.
  virtual void ShowMessage(MessageType type, const std::string& text) = 0;
  // The exclamation box shown about one record (recordNumber counts from 1);
  // the transfer goes on once it is acknowledged.
  virtual void WarnRecord(std::int32_t recordNumber, const std::string& caption,
                          const std::string& text) = 0;
  // A warning about one record (recordNumber counts from 1) that needs no
  // answer: the transfer goes on at once. The command line prints it as it
  // comes; the desktop gathers such notes for the closing message's details.
  virtual void NoteRecord(std::int32_t recordNumber, const std::string& text) {
    (void)recordNumber;
    (void)text;
  }
  // A warning about the transfer as a whole (its settings, a side file saying
  // something this system cannot use) that needs no answer: the transfer goes
  // on at once. The command line prints it.
  virtual void Note(const std::string& text) { (void)text; }
  // The progress meter: shown with its total, then advanced once per record.
  virtual void ShowProgress(std::int32_t total) = 0;
  virtual void SetProgress(std::int32_t completed) = 0;
  // Asked between records: true when the person asked to stop (the desktop's
  // "Arrêter"). Whoever cannot be asked never stops.
  [[nodiscard]] virtual bool StopRequested() { return false; }
  // The hourglass; a no-op where there is no mouse cursor.
  virtual void SetBusy(bool busy) = 0;
};

// What a record loop does before each record: advances the meter, then
// stops there when asked to, by the error that takes every output's
// temporary file away, so that nothing is written.
inline void AdvanceRecord(TransferUser& user, std::int32_t completed) {
  user.SetProgress(completed);
  if (user.StopRequested()) throw RuntimeError(kStopped);
}

// Shows the hourglass for the life of a scope, and restores the cursor when
// the scope ends, an error included.
class BusyScope {
 public:
  explicit BusyScope(TransferUser& user) : user_(user) { user_.SetBusy(true); }
  ~BusyScope() { user_.SetBusy(false); }
  BusyScope(const BusyScope&) = delete;
  BusyScope& operator=(const BusyScope&) = delete;

 private:
  TransferUser& user_;
};

}  // namespace morvil
