// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "transfers/engine/transfer_user.h"

namespace morvil::testing {

// A TransferUser that answers from a script and records everything asked of it.
class ScriptedUser : public TransferUser {
 public:
  struct Question {
    std::string caption;
    std::string text;
  };
  struct Message {
    MessageType type;
    std::string text;
  };
  struct Warning {
    std::int32_t recordNumber;
    std::string caption;
    std::string text;
  };

  // Answers given in turn to AskYesNo; asking past the script fails the test.
  std::deque<bool> answers;

  std::vector<Question> questions;
  std::vector<Message> messages;
  std::vector<Warning> warnings;
  // NoteRecord's warnings (no caption, no answer).
  std::vector<Warning> notes;
  // Note's warnings about the transfer as a whole.
  std::vector<std::string> transferNotes;
  std::int32_t progressTotal = -1;
  std::vector<std::int32_t> progress;
  int busyDepth = 0;
  int busyChanges = 0;
  // The record before which the person asks to stop (from 1); 0: never.
  std::int32_t stopBefore = 0;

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
};

}  // namespace morvil::testing
