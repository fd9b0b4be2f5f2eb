// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
// File names as the terminal gets them: quoted as coreutils' ls quotes them
// (--quoting-style=shell-escape) when they are not UTF-8, found whole in the
// messages that name them.

#include <gtest/gtest.h>

#include "cli/terminal_text.h"

namespace morvil::cli {
namespace {

// The right column is what `ls --quoting-style=shell-escape` printed for
// files of these names (coreutils 9.1).
TEST(TerminalText, ANameThatIsNotUtf8IsQuotedAsLsQuotesIt) {
  struct Case {
    const char* name;
    const char* quoted;
  };
  const Case cases[] = {
      {"caf\351.DAN", "'caf'$'\\351''.DAN'"},
      {"\351abc", "''$'\\351''abc'"},
      {"abc\351", "'abc'$'\\351'"},
      {"\351\352", "''$'\\351\\352'"},
      {"caf\xC3\xA9\351", "'caf\xC3\xA9'$'\\351'"},
      {"x y\351z", "'x y'$'\\351''z'"},
      {"a\nb", "'a'$'\\n''b'"},
      {"tab\there", "'tab'$'\\t''here'"},
      {"del\x7F", "'del'$'\\177'"},
      {"c1\xC2\x85x", "'c1'$'\\302\\205''x'"},
      // UTF-8 without controls needs nothing.
      {"Clients 2026.DAN", "Clients 2026.DAN"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ShellQuoted(c.name), c.quoted) << c.name;
  }
}

TEST(TerminalText, EveryLineNamingAFileShowsItQuotedWhole) {
  ShownNames names;
  names.AddFileName("/d/My Docs\351/caf\351.DBF");
  names.Add("/tmp/.morvil-entree-Ab12Cd.vcf", "l'entrée standard", "-");
  struct Case {
    const char* text;
    const char* shown;
  };
  const Case cases[] = {
      // The name given, blanks and all.
      {"/d/My Docs\351/caf\351.DBF : Fichier non trouvé",
       "'/d/My Docs'$'\\351''/caf'$'\\351''.DBF' : Fichier non trouvé"},
      // A file of its directory that no one named, to the end of its word.
      {"8 fiches tranférées dans l'annuaire /d/My Docs\351/caf\351.DAN.",
       "8 fiches tranférées dans l'annuaire '/d/My Docs'$'\\351''/caf'$'\\351''.DAN'."},
      {"Fichier non trouvé : répertoire de sortie /d/My Docs\351",
       "Fichier non trouvé : répertoire de sortie '/d/My Docs'$'\\351'"},
      // Standard input is no file: the words that call it one go.
      {"Le fichier vCard /tmp/.morvil-entree-Ab12Cd.vcf, ligne 2",
       "L'entrée standard (vCard), ligne 2"},
      {"Le fichier /tmp/.morvil-entree-Ab12Cd.vcf n'est pas un fichier dBase.",
       "L'entrée standard n'est pas un fichier dBase."},
      {"le fichier /tmp/.morvil-entree-Ab12Cd.vcf indique une page de code inconnue",
       "l'entrée standard indique une page de code inconnue"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(names.InMessage(c.text), c.shown) << c.text;
  }
  EXPECT_EQ(names.InJson("{\"file\":\"/tmp/.morvil-entree-Ab12Cd.vcf\"}"), "{\"file\":\"-\"}");
}

// What no name given covers is still quoted, as the word it stands in; the
// controls of a text are blanks as before.
TEST(TerminalText, BytesThatAreNotUtf8NeverReachTheTerminal) {
  struct Case {
    const char* text;
    const char* shown;
  };
  const Case cases[] = {
      {"vers /x/caf\351.vcf.", "vers '/x/caf'$'\\351''.vcf'."},
      {"/x/caf\351.DAN : Disque plein", "'/x/caf'$'\\351''.DAN' : Disque plein"},
      {"Dupont\x1B[31m\r\n", "Dupont [31m "},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TerminalText(c.text), c.shown) << c.text;
  }
  EXPECT_EQ(TerminalLines("a\351 b\r\nc"), "'a'$'\\351' b\r\nc");
}

}  // namespace
}  // namespace morvil::cli
