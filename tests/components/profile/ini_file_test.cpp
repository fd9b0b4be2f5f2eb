// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#include "components/profile/ini_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "formats/files/fileio.h"
#include "tests/support/faulty_file_system.h"
#include "tests/support/temp_dir.h"

namespace morvil::ini {
namespace {

namespace fs = std::filesystem;
using morvil::testing::ReadBytes;
using morvil::testing::TempDir;
using morvil::testing::WriteText;

// Windows-1252 and UTF-8 spellings of the same names.
const std::string kQualite1252 = "Qualit\xE9";
// In Windows-1252 0xE9 and 0xC9 are the small and the capital e acute, so the pairs differ in case
// alone. Folding only plain ASCII letters would not match them.
const std::string kQUALITE1252 = "QUALIT\xC9";
const std::string kQualiteUtf8 = "Qualit\xC3\xA9";
const std::string kQUALITEUtf8 = "QUALIT\xC3\x89";
// Plain ASCII, so these bytes are the same in both encodings.
const std::string kSection1252 = "champs annuaire";

// Returns the raw bytes, with CRs and NULs untouched, so that comparisons also see changes in line
// ends and encoding.
std::string ReadText(const fs::path& path) {
  const auto bytes = ReadBytes(path);
  return std::string(bytes.begin(), bytes.end());
}

// Identity and content of a file. The inode number shows a file that was replaced by another with
// the same bytes, which the content alone would hide.
struct Stamp {
  ino_t inode;
  std::string bytes;
};

Stamp StampOf(const fs::path& path) {
  struct stat st {};
  // A failed stat is reported but does not stop the test; the zeroed struct then gives inode 0.
  EXPECT_EQ(::stat(path.c_str(), &st), 0);
  return {st.st_ino, ReadText(path)};
}

void ExpectUnchanged(const fs::path& path, const Stamp& before) {
  const Stamp after = StampOf(path);
  EXPECT_EQ(after.inode, before.inode) << "the file was replaced";
  EXPECT_EQ(after.bytes, before.bytes);
}

// One file full of near misses: the wanted section comes twice, Nom occurs in several places, and
// names carry blanks, accents and other cases. Each lookup has to pick the right line.
TEST(IniReadTest, FindsEntriesTheWayWindowsDoes) {
  const std::string file =
      "; settings\r\n"
      "top=outside any section\r\n"
      "[other]\r\n"
      "Nom=9\r\n"
      "  [ " +
      kQUALITE1252 +
      "s ]  \r\n"
      "  " +
      kQUALITE1252 +
      "  =   12  \r\n"
      ";Nom=3\r\n"
      "no equals sign here\r\n"
      "Vide=\r\n"
      "Expr=a=b\r\n"
      "Tab=\t x \t\r\n"
      "Nom=5\r\n"
      "Nom=6\r\n"
      "[" +
      kQualite1252 +
      "s]\r\n"
      "Second=from the second section of that name\r\n"
      "[last]\r\n"
      "Final=no line break";
  struct Row {
    const char* name;
    std::string section;
    std::string entry;
    std::string expected;
  };
  // The text "default" as the expected value means that nothing was found. An entry that exists
  // with no text must give the empty string instead. Nom stands twice in the section, as 5 and 6,
  // and the first one counts.
  const Row rows[] = {
      {"accented names in any case, blanks around", kQualite1252 + "s", kQualite1252, "12"},
      {"case of plain letters", "QUALIT\xC9S", "nom", "5"},
      {"commented entry is no entry", kQualite1252 + "s", ";Nom", "default"},
      {"line without equals sign", kQualite1252 + "s", "no equals sign here", "default"},
      {"empty value is a value", kQualite1252 + "s", "Vide", ""},
      {"value keeps later equals signs", kQualite1252 + "s", "Expr", "a=b"},
      {"tabs are blanks too", kQualite1252 + "s", "Tab", "x"},
      {"entry of another section", "other", "Nom", "9"},
      {"only the first section of a name counts", kQualite1252 + "s", "Second", "default"},
      {"entry before any section", "", "top", "default"},
      {"missing section", "absent", "Nom", "default"},
      {"missing entry", "other", "Absent", "default"},
      {"last line without line break", "last", "Final", "no line break"},
      {"names given with blanks around", "  last ", " Final ", "no line break"},
  };
  TempDir dir;
  const fs::path path = dir / "s.ini";
  WriteText(path, file);
  const Stamp before = StampOf(path);
  for (const Row& row : rows) {
    EXPECT_EQ(GetPrivateProfileString(row.section, row.entry, "default", path.string(),
                                      fileio::SystemFileSystem()),
              row.expected)
        << row.name;
  }
  // Reading must not touch the file, not even to rewrite it with the same bytes.
  ExpectUnchanged(path, before);
}

TEST(IniReadTest, BadFilesReadAsTheDefaultOrAsCutTexts) {
  struct Row {
    const char* name;
    std::string file;
    std::string expected;
  };
  std::string garbage;
  // A fixed sequence, so a failure can be repeated. 151 is odd, so each run of 256 steps yields
  // every byte value once, NUL and line breaks included.
  for (int i = 0; i < 4096; ++i) garbage.push_back(static_cast<char>((i * 151 + 7) % 256));
  const std::string longValue(100000, 'x');
  // The NUL row gives its length of 12 because a string built from the literal alone would end at
  // the NUL. In the row with the lone CR the whole text up to the LF is one line, so k is never
  // seen as an entry.
  const Row rows[] = {
      {"very long line is cut to 255", "[s]\nk=" + longValue + "\n", std::string(255, 'x')},
      {"very long line before the entry", "[s]\n" + longValue + "\nk=1\n", "1"},
      {"binary garbage", garbage, "default"},
      {"garbage around a good entry", garbage + "\n[s]\nk=2\n" + garbage, "2"},
      {"NUL ends the value", std::string("[s]\nk=ab\0cd\n", 12), "ab"},
      {"empty file", "", "default"},
      {"no final newline", "[s]\nk=3", "3"},
      {"lone CR is not a line break", "[s]\rk=4\n", "default"},
      {"unclosed section bracket", "[s\nk=5\n", "5"},
  };
  TempDir dir;
  for (const Row& row : rows) {
    // Each row overwrites the same file, so the stamp is taken again after every write.
    const fs::path path = dir / "bad.ini";
    WriteText(path, row.file);
    const Stamp before = StampOf(path);
    EXPECT_EQ(
        GetPrivateProfileString("s", "k", "default", path.string(), fileio::SystemFileSystem()),
        row.expected)
        << row.name;
    ExpectUnchanged(path, before);
  }
  // Not a settings file at all: a directory, a missing file, a device.
  EXPECT_EQ(GetPrivateProfileString("s", "k", "d", dir.path().string(), fileio::SystemFileSystem()),
            "d");
  EXPECT_EQ(GetPrivateProfileString("s", "k", "d", (dir / "missing.ini").string(),
                                    fileio::SystemFileSystem()),
            "d");
  // This device never reaches an end, so reading it like a file would not finish.
  EXPECT_EQ(GetPrivateProfileString("s", "k", "d", "/dev/zero", fileio::SystemFileSystem()), "d");
  // The default itself comes back as a Windows buffer would hold it.
  EXPECT_EQ(GetPrivateProfileString("s", "k", std::string(300, 'd'), "/dev/zero",
                                    fileio::SystemFileSystem()),
            std::string(255, 'd'));
}

TEST(IniReadTest, Utf8FilesReadAsWindows1252Texts) {
  TempDir dir;
  const fs::path plain = dir / "utf8.ini";
  // The file has the capital letter in two UTF-8 bytes, while the lookup passes the small one in a
  // single Windows-1252 byte. The euro sign, three bytes in the file, has to come back as the one
  // byte 0x80.
  WriteText(plain, "[champs annuaire]\n" + kQUALITEUtf8 + "=" + kQualiteUtf8 + " \xE2\x82\xAC\n");
  EXPECT_EQ(GetPrivateProfileString(kSection1252, kQualite1252, "", plain.string(),
                                    fileio::SystemFileSystem()),
            kQualite1252 + " \x80");
  const fs::path bom = dir / "bom.ini";
  // The byte order mark stands directly before the bracket. Unless it is skipped, the first line
  // does not begin with a section.
  WriteText(bom, "\xEF\xBB\xBF[s]\nk=1\n");
  EXPECT_EQ(GetPrivateProfileString("s", "k", "", bom.string(), fileio::SystemFileSystem()), "1");
}

// Compares the whole file after each write, so layout, comments, line ends and encoding that the
// write should have kept are checked along with the value.
TEST(IniWriteTest, ChangesOnlyWhatItMust) {
  struct Row {
    const char* name;
    std::string before;
    std::string section;
    std::string entry;
    std::string text;
    std::string after;
  };
  // An empty before text stands for no file at all. New lines take the line end and the encoding
  // the file already uses. A new entry goes behind the section's last line that is not blank, so
  // the blank line before the next section stays where it was.
  const Row rows[] = {
      {"new file", "", "s", "k", "1", "[s]\nk=1\n"},
      {"value replaced in place, layout kept", "; top\n[s]\n  K =  old value  \n; note\nz=2\n", "s",
       "k", "7", "; top\n[s]\n  K =  7\n; note\nz=2\n"},
      {"accented entry matched in any case, file's spelling kept",
       "[" + kSection1252 + "]\n" + kQUALITE1252 + "=0\n", "CHAMPS ANNUAIRE", kQualite1252, "3",
       "[" + kSection1252 + "]\n" + kQUALITE1252 + "=3\n"},
      {"missing entry goes after the section's last line", "[s]\na=1\n; end of s\n\n[t]\nb=2\n",
       "s", "k", "x", "[s]\na=1\n; end of s\nk=x\n\n[t]\nb=2\n"},
      {"missing entry in a last section without final newline", "[s]\na=1", "s", "k", "x",
       "[s]\na=1\nk=x\n"},
      {"missing section goes at the end after a blank line", "[s]\na=1\n", "t", "k", "x",
       "[s]\na=1\n\n[t]\nk=x\n"},
      {"missing section after a file without final newline", "[s]\na=1", "t", "k", "x",
       "[s]\na=1\n\n[t]\nk=x\n"},
      {"missing section after a blank last line", "[s]\na=1\n\n", "t", "k", "x",
       "[s]\na=1\n\n[t]\nk=x\n"},
      {"CRLF file keeps CRLF", "[s]\r\na=1\r\n", "s", "k", "x", "[s]\r\na=1\r\nk=x\r\n"},
      {"CRLF file gets new section in CRLF", "[s]\r\na=1\r\n", "t", "k", "x",
       "[s]\r\na=1\r\n\r\n[t]\r\nk=x\r\n"},
      {"last line cut after its CR gets only the LF", "[s]\r\na=1\r", "s", "k", "x",
       "[s]\r\na=1\r\nk=x\r\n"},
      {"new section after a last line cut after its CR", "[s]\r\na=1\r", "t", "k", "x",
       "[s]\r\na=1\r\n\r\n[t]\r\nk=x\r\n"},
      {"replaced value keeps its CRLF", "[s]\r\nk=1\r\nz=2\r\n", "s", "k", "22",
       "[s]\r\nk=22\r\nz=2\r\n"},
      {"empty text", "[s]\nk=1\n", "s", "k", "", "[s]\nk=\n"},
      {"only the first section of a name is written", "[s]\na=1\n[s]\nk=1\n", "s", "k", "2",
       "[s]\na=1\nk=2\n[s]\nk=1\n"},
      {"Windows-1252 file stays Windows-1252", "[s]\nnom=Andr\xE9\n", "s", kQualite1252,
       "\xE9t\xE9", "[s]\nnom=Andr\xE9\n" + kQualite1252 + "=\xE9t\xE9\n"},
      {"UTF-8 file written in UTF-8", "[s]\nnom=Andr\xC3\xA9\n", "s", kQualite1252, "\xE9t\xE9",
       "[s]\nnom=Andr\xC3\xA9\n" + kQualiteUtf8 + "=\xC3\xA9t\xC3\xA9\n"},
      {"UTF-8 byte order mark kept", "\xEF\xBB\xBF[s]\nk=1\n", "s", "k", "\xE9",
       "\xEF\xBB\xBF[s]\nk=\xC3\xA9\n"},
      {"byte order mark alone", "\xEF\xBB\xBF", "s", "k", "1", "\xEF\xBB\xBF[s]\nk=1\n"},
  };
  TempDir dir;
  for (const Row& row : rows) {
    const fs::path path = dir / "w.ini";
    // Clears what the previous row left, so the first kind of row really starts without a file.
    // Removing a missing file is no error.
    fs::remove(path);
    if (!row.before.empty()) WriteText(path, row.before);
    EXPECT_TRUE(WritePrivateProfileString(row.section, row.entry, row.text, path.string(),
                                          fileio::SystemFileSystem()))
        << row.name;
    EXPECT_EQ(ReadText(path), row.after) << row.name;
    // What was written reads back.
    EXPECT_EQ(GetPrivateProfileString(row.section, row.entry, "?", path.string(),
                                      fileio::SystemFileSystem()),
              row.text)
        << row.name;
  }
  // Checked once after all rows, so a leftover from any of them shows here.
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{"w.ini"}) << "temporary file left";
}

TEST(IniWriteTest, SameTextLeavesTheFileAlone) {
  TempDir dir;
  const fs::path path = dir / "w.ini";
  WriteText(path, "[s]\nk=1\n");
  const Stamp before = StampOf(path);
  // K finds the entry k and the text is equal, so the call succeeds without writing. The unchanged
  // inode proves that no copy was put in its place.
  EXPECT_TRUE(WritePrivateProfileString("s", "K", "1", path.string(), fileio::SystemFileSystem()));
  ExpectUnchanged(path, before);
}

TEST(IniWriteTest, RefusalsAndFailuresLeaveTheFileAsItWas) {
  TempDir dir;
  const fs::path path = dir / "w.ini";
  const std::string original = "[s]\nk=1\n";
  WriteText(path, original);
  const Stamp before = StampOf(path);
  struct Row {
    const char* name;
    std::string section;
    std::string entry;
    std::string text;
  };
  // Each of these would read back as something other than what was asked for: "1\nk=2" would
  // become two lines, and "k=2" as an entry would read as k with another value. The section of two
  // blanks counts as empty once it is trimmed.
  const Row refused[] = {
      {"line break in text", "s", "k", "1\nk=2"},
      {"carriage return in text", "s", "k", "1\r"},
      {"equals sign in entry", "s", "k=2", "1"},
      {"entry that reads as a section", "s", "[t]", "1"},
      {"entry that reads as a comment", "s", ";k", "1"},
      {"bracket in section", "s]x", "k", "1"},
      {"line break in section", "s\n[t", "k", "1"},
      {"empty section", "  ", "k", "1"},
      {"empty entry", "s", "", "1"},
  };
  for (const Row& row : refused) {
    EXPECT_FALSE(WritePrivateProfileString(row.section, row.entry, row.text, path.string(),
                                           fileio::SystemFileSystem()))
        << row.name;
    // Checked after each row, so the refusal that touched the file is the one that fails.
    ExpectUnchanged(path, before);
  }

  // A disk that fails under the write, then a rename that fails.
  testing::FaultyFileSystem fullDisk({{testing::FileOp::kWrite, 1, ENOSPC, {}}});
  // The disk reports that it is full while the new text is being written, and the old file must
  // still be whole.
  EXPECT_FALSE(WritePrivateProfileString("s", "k", "2", path.string(), fullDisk));
  testing::FaultyFileSystem renameFails({{testing::FileOp::kRename, 0, EIO, {}}});
  // Here the new text has already been written beside the file when the last step fails. The
  // directory listing below makes sure that the temporary file is removed again.
  EXPECT_FALSE(WritePrivateProfileString("s", "k", "2", path.string(), renameFails));
  ExpectUnchanged(path, before);
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{"w.ini"});

  // For a name with a directory part, missing directories are not created and the write fails.
  EXPECT_FALSE(WritePrivateProfileString("s", "k", "1", (dir / "no/such/dir.ini").string(),
                                         fileio::SystemFileSystem()));
  EXPECT_FALSE(
      WritePrivateProfileString("s", "k", "1", dir.path().string(), fileio::SystemFileSystem()));
  // The system would accept a write to this device and lose the text, so success here would be a
  // false report.
  EXPECT_FALSE(WritePrivateProfileString("s", "k", "1", "/dev/null", fileio::SystemFileSystem()));
}

TEST(IniWriteTest, WritesThroughASymbolicLink) {
  TempDir dir;
  fs::create_directory(dir / "dotfiles");
  WriteText(dir / "dotfiles/real.ini", "[s]\nk=1\n");
  fs::create_symlink(dir / "dotfiles/real.ini", dir / "link.ini");
  EXPECT_TRUE(WritePrivateProfileString("s", "k", "2", (dir / "link.ini").string(),
                                        fileio::SystemFileSystem()));
  // Renaming a new file over the link would leave a plain file here and the old text in the
  // target.
  EXPECT_TRUE(fs::is_symlink(dir / "link.ini"));
  EXPECT_EQ(ReadText(dir / "dotfiles/real.ini"), "[s]\nk=2\n");
}

// Files the layer must not take for settings, and a write that would change
// how the rest of a file reads: each reads as before and is never rewritten.
TEST(IniWriteTest, NeverRewritesAFileIntoSomethingElse) {
  TempDir dir;
  const fs::path binary = dir / "clients.DBF";
  // The length of 16 keeps the NUL bytes in the string. Behind them stands a well-formed section
  // with an entry, which must not be found all the same.
  WriteText(binary, std::string("\x03\x7E\x0C\x16\x02\0\0\0[s]\nk=1\n", 16));
  const fs::path mixed = dir / "mixed.ini";
  // Windows-1252, its only lone upper byte in k: replacing k would leave
  // m\xC3\xA9 to read as the UTF-8 "mé".
  WriteText(mixed, "[s]\nk=\xE9\nm\xC3\xA9=1\n");
  const Stamp binaryBefore = StampOf(binary);
  const Stamp mixedBefore = StampOf(mixed);

  EXPECT_TRUE(IsForeignFile(binary.string(), fileio::SystemFileSystem()));
  EXPECT_EQ(GetPrivateProfileString("s", "k", "d", binary.string(), fileio::SystemFileSystem()),
            "d");
  EXPECT_FALSE(
      WritePrivateProfileString("s", "k", "2", binary.string(), fileio::SystemFileSystem()));
  ExpectUnchanged(binary, binaryBefore);

  // The mixed file counts as settings and can still be read; only this one write is refused.
  EXPECT_FALSE(IsForeignFile(mixed.string(), fileio::SystemFileSystem()));
  EXPECT_FALSE(
      WritePrivateProfileString("s", "k", "2", mixed.string(), fileio::SystemFileSystem()));
  ExpectUnchanged(mixed, mixedBefore);
  // Read as Windows-1252, the two bytes are two characters, and the entry is found under exactly
  // these bytes.
  EXPECT_EQ(
      GetPrivateProfileString("s", "m\xC3\xA9", "d", mixed.string(), fileio::SystemFileSystem()),
      "1");

  // A missing file is not foreign, since a write may create it. A directory is.
  EXPECT_FALSE(IsForeignFile((dir / "missing.ini").string(), fileio::SystemFileSystem()));
  EXPECT_TRUE(IsForeignFile(dir.path().string(), fileio::SystemFileSystem()));
  EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"clients.DBF", "mixed.ini"}));
}

// Sets an environment variable for the length of a scope and puts the earlier state back at its
// end, so a test does not affect those after it.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    // The old value is copied before the variable changes, because the pointer from getenv may no
    // longer be valid after that.
    if (const char* old = std::getenv(name)) old_ = old;
    // A null value removes the variable, which is not the same as setting it to an empty string.
    if (value != nullptr) {
      ::setenv(name, value, 1);
    } else {
      ::unsetenv(name);
    }
  }
  ~ScopedEnv() {
    // No stored value means that the variable did not exist before, so it is removed again and not
    // left empty.
    if (old_) {
      ::setenv(name_, old_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }

 private:
  // Only the pointer is kept, so the name has to outlive the object; the callers pass string
  // literals.
  const char* name_;
  std::optional<std::string> old_;
};

TEST(IniPathTest, BareNamesLiveInTheUserConfigurationDirectory) {
  TempDir dir;
  {
    // The path is a temporary, but setenv copies the text before it goes away.
    ScopedEnv xdg("XDG_CONFIG_HOME", (dir / "xdg").c_str());
    EXPECT_EQ(ResolveProfilePath("WIN.INI"), dir / "xdg/morvil/WIN.INI");
    // The directory is made for the first write, never for a read.
    EXPECT_EQ(GetPrivateProfileString("s", "k", "d", "WIN.INI", fileio::SystemFileSystem()), "d");
    // Comes between the read and the write on purpose: after the write the directory exists and
    // the check would mean nothing.
    EXPECT_FALSE(fs::exists(dir / "xdg"));
    EXPECT_TRUE(WritePrivateProfileString("s", "k", "1", "WIN.INI", fileio::SystemFileSystem()));
    EXPECT_EQ(ReadText(dir / "xdg/morvil/WIN.INI"), "[s]\nk=1\n");
  }
  {
    // A relative XDG_CONFIG_HOME is passed over, and the path falls back to .config below HOME.
    ScopedEnv xdg("XDG_CONFIG_HOME", "relative/ignored");
    ScopedEnv home("HOME", dir.path().c_str());
    EXPECT_EQ(ResolveProfilePath("WIN.INI"), dir / ".config/morvil/WIN.INI");
  }
  // Names with a directory part are used as they are, case and length included.
  const std::string longName = (dir / std::string(120, 'L')).string() + "/Morvil.INI";
  // A single directory name of 120 characters must come through uncut.
  EXPECT_EQ(ResolveProfilePath(longName), fs::path(longName));
  // The leading dot and slash already count as a directory part, so this name stays relative to
  // the current directory.
  EXPECT_EQ(ResolveProfilePath("./morvil.ini"), fs::path("./morvil.ini"));
}

}  // namespace
}  // namespace morvil::ini
