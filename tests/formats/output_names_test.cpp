// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#include "formats/files/output_names.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <string>

namespace morvil {
namespace {

// Checks how output paths are derived from a given one; no test here creates a file. BaseName
// takes the extension off, and its result feeds OutputNames, which appends an extension for the
// main file and for each side file of the set. DisplayPath gives the absolute, folded form of a
// path. TemporaryPattern and TemporaryPrefix derive a hidden name in the target's own directory,
// which must remain a valid directory entry even when the target's name already has the longest
// length allowed.
TEST(BaseName, CutsTheExtensionOfTheFileNameOnly) {
  struct Case {
    const char* name;
    const char* path;
    const char* base;
  };
  const Case cases[] = {
      {"upper case extension", "/data/CLIENTS.DBF", "/data/CLIENTS"},
      {"dot in a directory only", "/data/my.dir/clients", "/data/my.dir/clients"},
      {"dot in a directory and the name", "/data/my.dir/Clients.dbf", "/data/my.dir/Clients"},
      {"last dot of the name", "/data/archive.2024.dan", "/data/archive.2024"},
      {"relative", "relatif.DAN", "relatif"},
      {"no extension", "sans_extension", "sans_extension"},
      {"trailing dot", "/data/clients.", "/data/clients"},
      {"hidden name alone", "/data/.clients", "/data/.clients"},
      {"hidden name with extension", "/data/.annuaire.dan", "/data/.annuaire"},
      {"hidden relative name", ".clients", ".clients"},
      {"hidden name that looks like an extension", "/data/.DBF", "/data/.DBF"},
      {"several leading dots", "/data/..clients", "/data/..clients"},
      {"accented names", "/Données/Éléments/Fiche Été.DBF", "/Données/Éléments/Fiche Été"},
      {"empty", "", ""},
  };
  for (const Case& c : cases) {
    // native() compares the exact bytes. Comparing as paths would go element by element and let
    // "/data//x" equal "/data/x".
    EXPECT_EQ(BaseName(c.path).native(), c.base) << c.name;
  }
}

TEST(OutputNames, NameEveryFileOfTheOutputFromTheBase) {
  // A base name holding a "." keeps it: the extension is added, not replaced.
  const OutputNames set = OutputNames::PhonebookSet("/data/archive.2024");
  EXPECT_EQ(set.main().native(), "/data/archive.2024.DAN");
  // ASSERT, not EXPECT, because index 4 below would read outside a shorter list. The main file is
  // not counted among the side files.
  ASSERT_EQ(set.sideFiles().size(), 5u);
  EXPECT_EQ(set.sideFiles()[0].native(), "/data/archive.2024.CRT");
  EXPECT_EQ(set.sideFiles()[4].native(), "/data/archive.2024.GRP");

  const OutputNames dbf = OutputNames::Dbf("/data/my.dir/clients");
  EXPECT_EQ(dbf.main().native(), "/data/my.dir/clients.DBF");
  EXPECT_TRUE(dbf.sideFiles().empty());

  // A dot that starts the name starts no extension, so ".clients" passes through BaseName whole,
  // while ".annuaire.dan" loses ".dan" before ".DBF" is added.
  const OutputNames hidden = OutputNames::PhonebookSet(BaseName("/data/.clients"));
  EXPECT_EQ(hidden.main().native(), "/data/.clients.DAN");
  EXPECT_EQ(OutputNames::Dbf(BaseName("/data/.annuaire.dan")).main().native(),
            "/data/.annuaire.DBF");
}

TEST(DisplayPath, IsAbsoluteAndLexicallyClean) {
  char cwd[PATH_MAX];
  ASSERT_NE(::getcwd(cwd, sizeof cwd), nullptr);
  const std::string here(cwd);
  struct Case {
    const char* name;
    const char* path;
    std::string shown;
  };
  const Case cases[] = {
      {"dot and dot-dot folded", "/data/sub/./y/../CLIENTS.DAN", "/data/sub/CLIENTS.DAN"},
      {"double slashes", "/data//sub/CLIENTS.DAN", "/data/sub/CLIENTS.DAN"},
      {"relative made absolute", "sub/./y/../CLIENTS.DAN", here + "/sub/CLIENTS.DAN"},
      {"case kept", "/Data/Clients.dbf", "/Data/Clients.dbf"},
      {"empty stays empty", "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DisplayPath(c.path), c.shown) << c.name;
  }
}

TEST(TemporaryPattern, StaysWithinOneDirectoryEntry) {
  // mkstemp wants the six X at the end; the name is hidden and beside the target.
  EXPECT_EQ(TemporaryPattern("/data/CLIENTS.DAN"), "/data/.CLIENTS.DAN.morvil-XXXXXX");
  EXPECT_EQ(TemporaryPattern("CLIENTS.DAN"), "./.CLIENTS.DAN.morvil-XXXXXX");
  EXPECT_EQ(TemporaryPrefix("/data/CLIENTS.DAN"), "/data/.CLIENTS.DAN.morvil-");

  struct Case {
    const char* name;
    std::string fileName;
  };
  const std::string e = "\xC3\xA9";  // é, two bytes
  // The leading dot and ".morvil-XXXXXX" add 15 bytes. With a NAME_MAX of 255, a target name of
  // 240 bytes is the longest that is kept whole.
  const Case cases[] = {
      {"240 bytes: fits whole", std::string(236, 'a') + ".DAN"},
      {"241 bytes", std::string(237, 'a') + ".DAN"},
      {"250 bytes", std::string(246, 'a') + ".DAN"},
      {"255 bytes", std::string(251, 'a') + ".DAN"},
      {"255 bytes of two-byte letters", std::string(1, 'a') +
                                            [&] {
                                              std::string s;
                                              // 1 + 125 * 2 + 4 makes 255 bytes. The single "a"
                                              // puts each first byte of a letter at an odd offset,
                                              // so a plain cut at 240 bytes would end on the one
                                              // at offset 239 and split it.
                                              for (int i = 0; i < 125; ++i) s += e;
                                              return s;
                                            }() +
                                            ".DAN"},
  };
  for (const Case& c : cases) {
    ASSERT_LE(c.fileName.size(), std::size_t{NAME_MAX}) << c.name;
    const std::filesystem::path pattern = TemporaryPattern("/data/" + c.fileName);
    const std::string entry = pattern.filename().string();
    EXPECT_LE(entry.size(), std::size_t{NAME_MAX}) << c.name;
    EXPECT_EQ(pattern.parent_path().native(), "/data") << c.name;
    // 14 is the length of ".morvil-XXXXXX"; the 15 below adds the leading dot.
    EXPECT_EQ(entry.substr(entry.size() - 14), ".morvil-XXXXXX") << c.name;
    EXPECT_EQ(entry[0], '.') << c.name;
    // The kept part is the start of the target's name, cut between letters.
    const std::string kept = entry.substr(1, entry.size() - 15);
    EXPECT_EQ(c.fileName.substr(0, kept.size()), kept) << c.name;
    // The first byte of a two-byte letter (0xC3) has both top bits set, its second (0xA9) only the
    // highest. A kept name ending on the former would hold half a letter.
    EXPECT_NE(static_cast<unsigned char>(kept.back()) & 0xC0, 0xC0) << c.name;
  }
}

}  // namespace
}  // namespace morvil
