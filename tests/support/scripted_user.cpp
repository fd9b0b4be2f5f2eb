// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#include "tests/support/scripted_user.h"

#include <gtest/gtest.h>

namespace morvil::testing {

// Stands in for the person during a transfer: what the transfer says is appended to public lists,
// and yes/no questions take their answers from the front of a queue the test fills beforehand. A
// question past the script is still recorded, fails the test and is answered no, so the run can go
// on.
bool ScriptedUser::AskYesNo(const std::string& caption, const std::string& text) {
  questions.push_back({caption, text});
  if (answers.empty()) {
    ADD_FAILURE() << "unexpected question: " << caption << " / " << text;
    return false;
  }
  const bool answer = answers.front();
  answers.pop_front();
  return answer;
}

void ScriptedUser::ShowMessage(MessageType type, const std::string& text) {
  messages.push_back({type, text});
}

void ScriptedUser::WarnRecord(std::int32_t recordNumber, const std::string& caption,
                              const std::string& text) {
  warnings.push_back({recordNumber, caption, text});
}

void ScriptedUser::Note(const std::string& text) { transferNotes.push_back(text); }

void ScriptedUser::NoteRecord(std::int32_t recordNumber, const std::string& text) {
  notes.push_back({recordNumber, {}, text});
}

void ScriptedUser::ShowProgress(std::int32_t total) { progressTotal = total; }

void ScriptedUser::SetProgress(std::int32_t completed) { progress.push_back(completed); }

bool ScriptedUser::StopRequested() {
  // With stopBefore 3, progress of 1 then 2 does not stop; once 3 is reported it does.
  return stopBefore > 0 && !progress.empty() && progress.back() >= stopBefore;
}

void ScriptedUser::SetBusy(bool busy) {
  // Balanced calls bring the depth back to 0; busyChanges tells that apart from never having been
  // busy.
  busyDepth += busy ? 1 : -1;
  ++busyChanges;
}

}  // namespace morvil::testing
