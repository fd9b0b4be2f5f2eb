// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#include "platform/message_dialogs.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QMessageBox>
#include <QPushButton>
#include <vector>

#include "formats/files/runtime_error.h"
#include "platform/application.h"
#include "platform/form_metrics.h"
#include "platform/panel.h"
#include "platform/translated.h"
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
  MessageRequest request;
  request.caption = MessageDlgCaption(type);
  request.text = text;
  request.icon = icon;
  return request;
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
  MessageRequest request;
  request.caption = caption;
  request.text = text;
  request.icon = icon;
  request.buttons = buttons;
  return request;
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

namespace {

// No line of the box breaks inside `path`: its blanks are non-breaking and
// nothing may break after its separators.
QString Unbreakable(QString path) {
  path.replace(QLatin1Char(' '), QChar(0x00A0));
  QString kept;
  kept.reserve(path.size() * 2);
  for (const QChar c : path) {
    kept += c;
    if (c == QLatin1Char('/') || c == QLatin1Char('-')) kept += QChar(0x2060);
  }
  return kept;
}

// A box without maximise or minimise button: its size is its text's.
constexpr Qt::WindowFlags kBoxFlags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                      Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;

// The details button of Qt's box has no accelerator and keeps the focus once
// pressed, so that Enter would fold the details again instead of saying OK.
class TMessageBox : public QMessageBox {
 public:
  using QMessageBox::QMessageBox;
  QPushButton* ok = nullptr;

 protected:
  void showEvent(QShowEvent* event) override {
    QMessageBox::showEvent(event);
    for (QAbstractButton* button : buttons()) {
      if (buttonRole(button) != QMessageBox::ActionRole) continue;
      auto* details = qobject_cast<QPushButton*>(button);
      if (details == nullptr || details->property("morvilFixed").toBool()) continue;
      details->setProperty("morvilFixed", true);
      details->setAutoDefault(false);
      Accelerate(details);
      connect(details, &QPushButton::clicked, this, [this, details] {
        Accelerate(details);
        if (ok != nullptr) ok->setFocus(Qt::OtherFocusReason);
      });
    }
  }

 private:
  static void Accelerate(QPushButton* button) {
    if (!button->text().contains(QLatin1Char('&')))
      button->setText(QLatin1Char('&') + button->text());
  }
};

}  // namespace

QString ScreenText(const MessageRequest& request, const QFontMetrics& metrics, int width,
                   QStringList* wholePaths) {
  // Texts keep the line breaks of the files they speak of ("\r\n"); on screen a
  // line break is "\n".
  QString text = request.text;
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  // French quotes hold their text with blanks that never break.
  text.replace(QStringLiteral("« "), QStringLiteral("«\u00A0"));
  text.replace(QStringLiteral(" »"), QStringLiteral("\u00A0»"));
  for (const QString& path : request.paths) {
    if (path.isEmpty() || !text.contains(path)) continue;
    QString shown = path;
    if (metrics.horizontalAdvance(path) > width) {
      shown = ElidePath(path, metrics, width);
      if (wholePaths != nullptr && !wholePaths->contains(path)) wholePaths->append(path);
    }
    text.replace(path, Unbreakable(shown));
  }
  return text;
}

int ExecMessage(QWidget* owner, const MessageRequest& request) {
  TMessageBox box(ToQtIcon(request.icon), request.caption, QString(), QMessageBox::NoButton, owner);
  box.setWindowFlags(kBoxFlags);
  box.setTextFormat(Qt::PlainText);
  // The desktop's font: a box is no form, and its owner's condensed stand-in
  // would be taken for a mistake.
  box.setFont(DesktopFont());
  const QFontMetrics metrics(box.font());
  QStringList wholePaths;
  box.setText(ScreenText(request, metrics, metrics.averageCharWidth() * 64, &wholePaths));
  QString details = request.details;
  if (!wholePaths.isEmpty()) {
    QString named = wholePaths.join(QLatin1Char('\n'));
    details = details.isEmpty() ? named : named + QStringLiteral("\n\n") + details;
  }
  if (!details.isEmpty()) box.setDetailedText(details);
  QCheckBox* check = nullptr;
  if (!request.checkBox.isEmpty()) {
    check = new QCheckBox(request.checkBox, &box);
    box.setCheckBox(check);
  }
  if (!request.choices.isEmpty()) {
    std::vector<QPushButton*> buttons;
    for (const QString& choice : request.choices) {
      buttons.push_back(box.addButton(choice, QMessageBox::AcceptRole));
    }
    QPushButton* cancel = box.addButton(QTr("&Annuler"), QMessageBox::RejectRole);
    box.ok = buttons.front();
    box.setDefaultButton(buttons.front());
    box.setEscapeButton(cancel);
    box.exec();
    HandFocusBack(owner);
    for (std::size_t i = 0; i < buttons.size(); ++i) {
      if (box.clickedButton() == buttons[i]) return kChoiceBase + static_cast<int>(i);
    }
    return IDCANCEL;
  }
  if (request.buttons == MessageButtons::kYesNo) {
    QPushButton* yes = box.addButton(QTr("&Oui"), QMessageBox::YesRole);
    QPushButton* no = box.addButton(QTr("&Non"), QMessageBox::NoRole);
    box.ok = yes;
    box.setDefaultButton(yes);
    box.setEscapeButton(no);
    box.exec();
    HandFocusBack(owner);
    return box.clickedButton() == yes ? IDYES : IDNO;
  }
  QPushButton* ok = box.addButton(QStringLiteral("&OK"), QMessageBox::AcceptRole);
  box.ok = ok;
  box.setDefaultButton(ok);
  box.setEscapeButton(ok);
  box.exec();
  HandFocusBack(owner);
  return IDOK | (check != nullptr && check->isChecked() ? kCheckBoxTicked : 0);
}

}  // namespace morvil
