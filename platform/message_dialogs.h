// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#pragma once

#include <QString>
#include <QStringList>

class QFontMetrics;
class QWidget;

namespace morvil {

class RuntimeError;

// The four kinds of message dialog; each has its caption and icon.
enum TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation };

// Message box styles, with the values the program's message boxes are given.
inline constexpr unsigned MB_OK = 0x0000;
inline constexpr unsigned MB_YESNO = 0x0004;
inline constexpr unsigned MB_ICONSTOP = 0x0010;
inline constexpr unsigned MB_ICONQUESTION = 0x0020;
inline constexpr unsigned MB_ICONEXCLAMATION = 0x0030;
inline constexpr unsigned MB_ICONINFORMATION = 0x0040;

// Answers of a message box.
inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int kChoiceBase = 100;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;

enum class MessageIcon { kNone, kStop, kExclamation, kInformation, kQuestion };
enum class MessageButtons { kOk, kYesNo };

// Everything a message box shows. Building it apart from showing it lets a
// test stand in for the person who reads the box.
struct MessageRequest {
  QString caption;
  QString text;
  MessageIcon icon = MessageIcon::kNone;
  MessageButtons buttons = MessageButtons::kOk;
  // Shown folded under the text, when there is any (the account of what a
  // transfer did to the data).
  QString details;
  // A check box under the text ("Ne plus signaler pour ce transfert"), when
  // there is one; its state comes back with the answer (kCheckBoxTicked).
  QString checkBox;
  // Buttons of a box that asks which of these to do; the answer is
  // kChoiceBase + the index chosen, or IDCANCEL. The first is the default.
  QStringList choices;
  // Paths the text names: the screen keeps each on one line, cut in its
  // middle when it is wider than the box, the whole path then in the details.
  QStringList paths;
};

// Added to a box's answer when its check box was ticked.
inline constexpr int kCheckBoxTicked = 0x10000;

// MessageDlg(text, type, [mbOK]).
[[nodiscard]] MessageRequest MessageDlgRequest(const QString& text, TMsgDlgType type);
// MessageBox(text, caption, flags); unknown icon bits show no icon.
[[nodiscard]] MessageRequest MessageBoxRequest(const QString& text, const QString& caption,
                                               unsigned flags);
// The application's standard error box: the error's text and ".", the
// application's title, the stop icon, OK.
[[nodiscard]] MessageRequest ErrorBoxRequest(const RuntimeError& error);

// The caption a message dialog type carries ("Avertissement", ...).
[[nodiscard]] QString MessageDlgCaption(TMsgDlgType type);

// The text as the box shows it, at most `width` pixels a line in `metrics`:
// its line breaks as the screen has them, each of its paths on one line, cut
// in its middle when wider than `width` (the whole path then goes to
// `wholePaths`).
[[nodiscard]] QString ScreenText(const MessageRequest& request, const QFontMetrics& metrics,
                                 int width, QStringList* wholePaths);

// Shows the box modally over `owner` and returns IDOK, IDYES or IDNO. A Yes/No
// box closed without an answer (Escape, close box) answers No: declining is
// the choice that never costs data.
int ExecMessage(QWidget* owner, const MessageRequest& request);

}  // namespace morvil
