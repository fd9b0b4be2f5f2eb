// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <utility>

#include "cli/arguments.h"
#include "cli/terminal_text.h"
#include "transfers/engine/transfer_user.h"

namespace morvil::cli {

// The transfer's user on a terminal: questions on standard error, answers
// from standard input, errors and warnings on standard error, the progress
// bar only where someone sees it. The closing message is kept, not printed:
// the command prints it once it knows the transfer did not fail.
class TerminalUser : public TransferUser {
 public:
  struct Streams {
    std::FILE* in = stdin;
    std::FILE* err = stderr;
    bool inIsTerminal = false;
    bool errIsTerminal = false;
    // The progress bar: on a terminal that can move back to the start of a
    // line (not TERM=dumb).
    bool progressBar = false;
    // The run's words for some file names (standard input and output, names
    // that are not UTF-8); nullptr: none.
    const ShownNames* names = nullptr;
  };

  // `quiet`: record warnings are not printed (-q); errors always are.
  TerminalUser(Replace replace, Streams streams, bool quiet = false);
  ~TerminalUser() override;

  bool AskYesNo(const std::string& caption, const std::string& text) override;
  void ShowMessage(MessageType type, const std::string& text) override;
  void WarnRecord(std::int32_t recordNumber, const std::string& caption,
                  const std::string& text) override;
  void NoteRecord(std::int32_t recordNumber, const std::string& text) override;
  void Note(const std::string& text) override;
  void ShowProgress(std::int32_t total) override;
  void SetProgress(std::int32_t completed) override;
  void SetBusy(bool busy) override;

  [[nodiscard]] const std::optional<std::string>& closingMessage() const noexcept {
    return closingMessage_;
  }

  // `text` with the run's words for its file names (ShownNames).
  [[nodiscard]] std::string Shown(std::string_view text) const;

  // One error line: "morvil-cli: " and the text.
  void PrintError(const std::string& text);
  // Named before each error's text when one line runs several sources.
  void SetErrorContext(std::string context) { errorContext_ = std::move(context); }
  // One line of the report: "morvil-cli: bilan : " and the text.
  void PrintReport(const std::string& text);
  // A line that says how the command goes about its work ("morvil-cli: " and
  // the text), left out with -q.
  void Inform(const std::string& text);

 private:
  void DrawProgress();
  void ClearProgress();
  // Columns of the terminal standard error is, asked at each redraw so that
  // a resized window gets a bar of its new width.
  [[nodiscard]] int TerminalColumns() const;

  Replace replace_;
  Streams streams_;
  bool quiet_;
  std::string errorContext_;
  std::optional<std::string> closingMessage_;
  std::int32_t total_ = 0;
  std::int32_t completed_ = 0;
  int shownPercent_ = -1;
  bool progressDrawn_ = false;
};

// "o", "oui", "n", "non" in any case; nullopt for anything else.
[[nodiscard]] std::optional<bool> ParseAnswer(const std::string& line);

}  // namespace morvil::cli
