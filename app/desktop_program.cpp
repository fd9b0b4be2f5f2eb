// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#include "app/desktop_program.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <QApplication>
#include <QTimer>

#include "app/faxdbf.h"
#include "app/file_to_open.h"
#include "app/main_icon.h"
#include "components/balloon/balloon.h"
#include "formats/files/interruption.h"
#include "language/translate.h"
#include "platform/application.h"
#include "platform/dialog_services.h"
#include "platform/form_metrics.h"

namespace {

// Qt aborts when it finds no display; a person deserves a sentence saying so
// and the program that works without one.
bool DisplayAvailable() {
  auto set = [](const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0';
  };
  return set("DISPLAY") || set("WAYLAND_DISPLAY") || set("QT_QPA_PLATFORM");
}

void SayNoDisplay(const char* why) {
  std::fputs(morvil::Fill(morvil::Tr("morvil : %1 ; le programme de bureau ne peut pas s'ouvrir.\n"
                                     "Utilisez la ligne de commande : morvil-cli --help\n"),
                          {why})
                 .c_str(),
             stderr);
}

// --help and --version answer on standard output and end, before any
// display is needed: on a headless machine they are how one learns what the
// program is. Anything after "--" is a file name.
bool AnsweredInformationOption(int argc, char* argv[]) {
  for (int i = 1; i < argc && std::strcmp(argv[i], "--") != 0; ++i) {
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      std::fputs(morvil::Tr("Usage : morvil [FICHIER]\n"
                            "\n"
                            "Ouvre la fenêtre principale de MORVIL, qui transfère des fiches\n"
                            "d'adresses entre fichiers dBase, annuaires WinFax, WinPhone, vCard\n"
                            "et CSV. Avec FICHIER (un annuaire .DAN, un fichier .DBF, .CSV ou\n"
                            ".VCF), la fenêtre du transfert qui le prend s'ouvre sur lui.\n"
                            "\n"
                            "Options :\n"
                            "  -h, --help    affiche cette aide\n"
                            "  --version     affiche la version\n"
                            "\n"
                            "Sans affichage graphique : morvil-cli (voir man morvil-cli).\n"),
                 stdout);
      return true;
    }
    if (std::strcmp(argv[i], "--version") == 0) {
      std::fputs("morvil " MORVIL_VERSION "\n", stdout);
      return true;
    }
  }
  return false;
}

QtMessageHandler qtHandler = nullptr;

// A DISPLAY that names a server gone away (an old session, a closed tunnel)
// makes Qt abort with a core dump while it starts; the person gets the same
// sentence as without any display, and a plain failure.
void NoDisplayOnFatal(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (type == QtFatalMsg) {
    SayNoDisplay(morvil::Tr("l'affichage graphique ne répond pas"));
    std::_Exit(1);
  }
  if (qtHandler != nullptr) qtHandler(type, context, text);
}

}  // namespace

namespace morvil {

int RunDesktopProgram(int argc, char* argv[], fileio::FileSystem& fileSystem) {
  OpenMissingStandardDescriptors();
  StartInterfaceLanguage({kCoreCatalog, kDesktopCatalog});
  // Interrupted (Ctrl-C in its terminal, the session closing, kill), the
  // program removes the temporary file of a transfer under way and ends.
  // Composed before any signal may come: the handler only writes bytes.
  static const std::string interrupted =
      std::string("morvil : ") + Tr("transfert interrompu : rien n'a été écrit") + "\n";
  InstallInterruptionHandlers(interrupted.c_str(), true);
  if (AnsweredInformationOption(argc, argv)) return std::fflush(stdout) == 0 ? 0 : 1;
  if (!DisplayAvailable()) {
    SayNoDisplay(Tr("aucun affichage graphique (ni DISPLAY ni WAYLAND_DISPLAY)"));
    return 1;
  }
  // Past a file-size limit a write must fail ("Disque plein") and its
  // temporary file go, rather than the program die and leave it behind.
  std::signal(SIGXFSZ, SIG_IGN);
  qtHandler = qInstallMessageHandler(&NoDisplayOnFatal);
  QApplication application(argc, argv);
  qInstallMessageHandler(qtHandler);
  // Qt takes the whole locale from the environment; the number format would
  // change what the program parses and writes.
  TakeInterfaceLocale();
  // The hint modules start before anything else of the program's own.
  InitHintModules();

  SetApplicationTitle(QStringLiteral("Morvil"));
  SetApplicationHelpFile(QStringLiteral("MORVIL.HLP"));
  InstallQtTexts(InterfaceLanguage());
  QApplication::setWindowIcon(MainIcon());
  // The desktop matches the windows with their menu entry and icon by this id.
  QGuiApplication::setDesktopFileName(QStringLiteral("io.github.morvil.Morvil"));
  // The desktop's font for what is not a form (message boxes, the file
  // chooser, the help window); each form sets its own stand-in font.
  QApplication::setFont(DesktopFont());

  QCoreApplication::setApplicationVersion(QStringLiteral(MORVIL_VERSION));

  Tboutons boutons(DialogServices::Interactive(fileSystem));
  boutons.show();
  // `morvil FILE` (a file opened from the file manager): the transfer that
  // takes it, its dialog open on it, once the window is up.
  if (const auto file = FileFromArguments(QCoreApplication::arguments())) {
    QTimer::singleShot(0, &boutons, [&boutons, path = *file] { boutons.OpenFile(path); });
  }
  QApplication::exec();
  return 0;
}

}  // namespace morvil
