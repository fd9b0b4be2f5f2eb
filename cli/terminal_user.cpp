// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#include "cli/terminal_user.h"

#include <sys/ioctl.h>

#include <algorithm>
#include <cstring>

#include "cli/terminal_text.h"
#include "formats/files/interruption.h"
#include "formats/text/ascii_case.h"
#include "language/translate.h"

namespace morvil::cli {

namespace {

// Where the terminal says nothing of its size.
constexpr int kDefaultColumns = 80;

// The transfers' texts break lines Windows-style; a terminal wants "\n".
std::string ForTerminal(const std::string& text, const char* lineBreak) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
      out += lineBreak;
      ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

std::optional<std::string> ReadLine(std::FILE* in) {
  std::string line;
  int c;
  while ((c = std::fgetc(in)) != EOF && c != '\n') line += static_cast<char>(c);
  if (c == EOF && line.empty()) return std::nullopt;
  return line;
}

}  // namespace

std::optional<bool> ParseAnswer(const std::string& line) {
  std::string word;
  for (const char c : line) {
    if (c != ' ' && c != '\t' && c != '\r') {
      // ASCII only: the locale's case rules have no say in an answer.
      word += AsciiLower(c);
    }
  }
  // Both languages' words in every language: a French habit under an English
  // terminal, or the other way round, must not turn into "ask again".
  if (word == "o" || word == "oui" || word == "y" || word == "yes") return true;
  if (word == "n" || word == "non" || word == "no") return false;
  return std::nullopt;
}

TerminalUser::TerminalUser(Replace replace, Streams streams, bool quiet)
    : replace_(replace), streams_(streams), quiet_(quiet) {}

TerminalUser::~TerminalUser() { ClearProgress(); }

std::string TerminalUser::Shown(std::string_view text) const {
  return streams_.names != nullptr ? streams_.names->InMessage(text) : std::string(text);
}

void TerminalUser::PrintError(const std::string& text) {
  ClearProgress();
  // Errors name files, whose names may hold anything.
  if (errorContext_.empty()) {
    std::fprintf(streams_.err, "morvil-cli: %s\n", TerminalLines(Shown(text)).c_str());
  } else {
    std::fprintf(streams_.err, "morvil-cli: %s : %s\n", TerminalText(Shown(errorContext_)).c_str(),
                 TerminalLines(Shown(text)).c_str());
  }
  std::fflush(streams_.err);
}

void TerminalUser::PrintReport(const std::string& text) {
  ClearProgress();
  // With several sources, an account that did not name its own would read
  // as the last closing message's.
  const std::string line = errorContext_.empty() ? TerminalLines(Shown(text))
                                                 : TerminalText(Shown(errorContext_)) + " : " +
                                                       TerminalLines(Shown(text));
  std::fprintf(streams_.err, "morvil-cli: %s\n", Fill(Tr("bilan : %1"), {line}).c_str());
  std::fflush(streams_.err);
}

void TerminalUser::Inform(const std::string& text) {
  if (quiet_) return;
  ClearProgress();
  std::fprintf(streams_.err, "morvil-cli: %s\n", TerminalLines(Shown(text)).c_str());
  std::fflush(streams_.err);
  DrawProgress();
}

bool TerminalUser::AskYesNo(const std::string& caption, const std::string& text) {
  if (replace_ == Replace::kYes) return true;
  if (replace_ == Replace::kNo) return false;
  ClearProgress();
  if (!streams_.inIsTerminal) {
    PrintError(ForTerminal(text, " ") + " " +
               Tr("Non remplacé : l'entrée standard n'est pas un terminal (--yes pour remplacer, "
                  "--no pour ne pas être questionné)."));
    return false;
  }
  // The question goes where the person typing sees it, even when standard
  // error is kept in a file.
  std::FILE* tty = streams_.errIsTerminal ? nullptr : std::fopen("/dev/tty", "w");
  std::FILE* out = tty != nullptr ? tty : streams_.err;
  std::fprintf(out, "%s : %s\n", caption.c_str(),
               TerminalLines(Shown(ForTerminal(text, "\n"))).c_str());
  std::optional<bool> answer;
  for (;;) {
    std::fputs(Tr("Répondez o (oui) ou n (non) : "), out);
    std::fflush(out);
    const std::optional<std::string> line = ReadLine(streams_.in);
    if (!line) {
      // The terminal closed without an answer: nothing may be replaced.
      std::fputs("\n", out);
      answer = false;
      break;
    }
    answer = ParseAnswer(*line);
    if (answer) break;
  }
  if (tty != nullptr) std::fclose(tty);
  return *answer;
}

void TerminalUser::ShowMessage(MessageType type, const std::string& text) {
  if (type == MessageType::kInformation) {
    closingMessage_ = text;
    return;
  }
  PrintError(text);
}

void TerminalUser::WarnRecord(std::int32_t recordNumber, const std::string& /*caption*/,
                              const std::string& text) {
  if (quiet_) return;
  ClearProgress();
  // A warning may quote a record's value, controls and all.
  std::fprintf(streams_.err, "morvil-cli: %s\n",
               Fill(Tr("avertissement : fiche %1 : %2"),
                    {std::to_string(recordNumber), TerminalText(Shown(text))})
                   .c_str());
  std::fflush(streams_.err);
  DrawProgress();
}

void TerminalUser::NoteRecord(std::int32_t recordNumber, const std::string& text) {
  WarnRecord(recordNumber, {}, text);
}

void TerminalUser::Note(const std::string& text) {
  ClearProgress();
  std::fprintf(streams_.err, "morvil-cli: %s\n",
               Fill(Tr("avertissement : %1"), {TerminalText(Shown(text))}).c_str());
  std::fflush(streams_.err);
  DrawProgress();
}

void TerminalUser::ShowProgress(std::int32_t total) {
  total_ = std::max<std::int32_t>(total, 1);
  completed_ = 0;
  shownPercent_ = -1;
  DrawProgress();
}

void TerminalUser::SetProgress(std::int32_t completed) {
  completed_ = std::clamp<std::int32_t>(completed, 0, total_);
  // One redraw per percent: a terminal write per record would cost more than
  // the record itself.
  const int percent = static_cast<int>(std::int64_t{completed_} * 100 / total_);
  if (percent != shownPercent_) DrawProgress();
}

void TerminalUser::SetBusy(bool busy) {
  if (!busy) ClearProgress();
}

int TerminalUser::TerminalColumns() const {
  struct winsize size {};
  if (::ioctl(::fileno(streams_.err), TIOCGWINSZ, &size) == 0 && size.ws_col > 0) {
    return size.ws_col;
  }
  return kDefaultColumns;
}

void TerminalUser::DrawProgress() {
  if (!streams_.progressBar || total_ == 0) return;
  const int percent = static_cast<int>(std::int64_t{completed_} * 100 / total_);
  char counts[64];
  std::snprintf(counts, sizeof counts, " %3d %% (%d/%d)", percent, static_cast<int>(completed_),
                static_cast<int>(total_));
  // The last column stays free: writing there makes some terminals wrap.
  const int width = TerminalColumns() - 1 - static_cast<int>(std::strlen(counts)) - 2;
  std::string line = "\r";
  if (width > 0) {
    const int filled = percent * width / 100;
    line += '[';
    line.append(static_cast<std::size_t>(filled), '#');
    line.append(static_cast<std::size_t>(width - filled), ' ');
    line += ']';
  }
  line += counts;
  SetTerminalLineOpen(true);
  std::fputs(line.c_str(), streams_.err);
  std::fflush(streams_.err);
  shownPercent_ = percent;
  progressDrawn_ = true;
}

void TerminalUser::ClearProgress() {
  if (!progressDrawn_) return;
  std::fputs("\r\x1b[K", streams_.err);
  std::fflush(streams_.err);
  progressDrawn_ = false;
  SetTerminalLineOpen(false);
}

}  // namespace morvil::cli
