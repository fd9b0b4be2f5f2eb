// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#include "platform/message_dialogs.h"

#include <QMessageBox>
#include <QPushButton>

#include "formats/files/runtime_error.h"
#include "platform/application.h"
#include "platform/form_metrics.h"
#include "platform/window_focus.h"

namespace morvil {

QString MessageDlgCaption(TMsgDlgType type) {
  switch (type) {
    case mtWarning:
      return QStringLiteral("Avertissement");
    case mtError:
      return QStringLiteral("Erreur");
    case mtInformation:
      return QStringLiteral("Information");
    case mtConfirmation:
      return QStringLiteral("Confirmation");
  }
  return QString();
}

MessageRequest MessageDlgRequest(const QString& text, TMsgDlgType type) {
  MessageIcon icon = MessageIcon::kNone;
  switch (type) {
    case mtWarning:
      icon = MessageIcon::kExclamation;
      break;
    case mtError:
      icon = MessageIcon::kStop;
      break;
    case mtInformation:
      icon = MessageIcon::kInformation;
      break;
    case mtConfirmation:
      icon = MessageIcon::kQuestion;
      break;
  }
  return MessageRequest{MessageDlgCaption(type), text, icon, MessageButtons::kOk, {}};
}

MessageRequest MessageBoxRequest(const QString& text, const QString& caption, unsigned flags) {
  MessageIcon icon = MessageIcon::kNone;
  switch (flags & 0x00F0u) {
    case MB_ICONSTOP:
      icon = MessageIcon::kStop;
      break;
    case MB_ICONQUESTION:
      icon = MessageIcon::kQuestion;
      break;
    case MB_ICONEXCLAMATION:
      icon = MessageIcon::kExclamation;
      break;
    case MB_ICONINFORMATION:
      icon = MessageIcon::kInformation;
      break;
    default:
      break;
  }
  const MessageButtons buttons =
      (flags & 0x000Fu) == MB_YESNO ? MessageButtons::kYesNo : MessageButtons::kOk;
  return MessageRequest{caption, text, icon, buttons, {}};
}

MessageRequest ErrorBoxRequest(const RuntimeError& error) {
  // The run-time texts are phrases; the refusals are sentences already. The
  // file the error is about goes on a line of its own: a path is often longer
  // than the box is wide.
  QString text = QString::fromStdString(error.text());
  if (!text.endsWith(QLatin1Char('.'))) text += QLatin1Char('.');
  if (!error.file().empty()) text += QLatin1Char('\n') + QString::fromStdString(error.file());
  return MessageBoxRequest(text, ApplicationTitle(), MB_OK | MB_ICONSTOP);
}

namespace {

QMessageBox::Icon ToQtIcon(MessageIcon icon) {
  switch (icon) {
    case MessageIcon::kStop:
      return QMessageBox::Critical;
    case MessageIcon::kExclamation:
      return QMessageBox::Warning;
    case MessageIcon::kInformation:
      return QMessageBox::Information;
    case MessageIcon::kQuestion:
      return QMessageBox::Question;
    case MessageIcon::kNone:
      break;
  }
  return QMessageBox::NoIcon;
}

}  // namespace

int ExecMessage(QWidget* owner, const MessageRequest& request) {
  // Texts keep the line breaks of the files they speak of ("\r\n"); on screen a
  // line break is "\n".
  QString text = request.text;
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  QMessageBox box(ToQtIcon(request.icon), request.caption, text, QMessageBox::NoButton, owner);
  box.setTextFormat(Qt::PlainText);
  // The desktop's font: a box is no form, and its owner's condensed stand-in
  // would be taken for a mistake.
  box.setFont(DesktopFont());
  if (!request.details.isEmpty()) box.setDetailedText(request.details);
  if (request.buttons == MessageButtons::kYesNo) {
    QPushButton* yes = box.addButton(QStringLiteral("&Oui"), QMessageBox::YesRole);
    QPushButton* no = box.addButton(QStringLiteral("&Non"), QMessageBox::NoRole);
    box.setDefaultButton(yes);
    box.setEscapeButton(no);
    box.exec();
    HandFocusBack(owner);
    return box.clickedButton() == yes ? IDYES : IDNO;
  }
  QPushButton* ok = box.addButton(QStringLiteral("&OK"), QMessageBox::AcceptRole);
  box.setDefaultButton(ok);
  box.setEscapeButton(ok);
  box.exec();
  HandFocusBack(owner);
  return IDOK;
}

}  // namespace morvil
