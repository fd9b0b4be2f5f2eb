// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#include "platform/dialog_services.h"

#include "platform/help_viewer.h"

namespace morvil {

// Binds the three callbacks to the real dialogs and the help window; only the address of `files`
// is kept, so it must outlive the result.
DialogServices DialogServices::Interactive(fileio::FileSystem& files) {
  DialogServices services(files);
  services.showMessage = &ExecMessage;
  services.chooseFile = &ExecOpenDialog;
  services.showHelp = [](QWidget* owner, const QString& topic) { ShowHelpTopic(owner, topic); };
  return services;
}

}  // namespace morvil
