// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#include "platform/about_box.h"

#include <QCoreApplication>

#include "platform/application.h"
#include "platform/translated.h"

namespace morvil {

// Builds the About box's title, text, icon and button as a request and hands it to the caller,
// without showing anything itself.
MessageRequest AboutRequest() {
  const QString title = ApplicationTitle();
  QString text = title;
  const QString version = QCoreApplication::applicationVersion();
  // Without a version set on the application, the first line is the title alone.
  if (!version.isEmpty()) text += QTr(" version ") + version;
  // The line breaks stay outside the QTr texts, so the layout can change without touching the
  // sentences to translate.
  text += QStringLiteral("\n\n") +
          QTr("Transferts entre fichiers dBase, annuaires WinFax, WinPhone, vCard et CSV.") +
          QStringLiteral("\n\n") +
          QTr("Licence : GNU General Public License, version 3 ou ultérieure "
              "(GPL-3.0-or-later).") +
          QStringLiteral("\n") +
          QTr("Ce programme est un logiciel libre, fourni sans aucune garantie.");
  MessageRequest request;
  request.caption = QTr("À propos de ") + title;
  request.text = text;
  request.icon = MessageIcon::kInformation;
  request.buttons = MessageButtons::kOk;
  return request;
}

}  // namespace morvil
