// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#include "formats/files/fileio.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "formats/files/names_in_any_case.h"
#include "formats/files/runtime_error.h"
#include "tests/support/faulty_file_system.h"
#include "tests/support/temp_dir.h"

namespace morvil {
namespace {

namespace fs = std::filesystem;
using fileio::InputFile;
using fileio::OutputFile;
using testing::Bytes;
using testing::ReadBytes;
using testing::TempDir;
using testing::WriteBytes;

TEST(RuntimeErrorTest, ErrnoBecomesTheCodeAndTextUsersKnow) {
  struct Row {
    int err;
    int code;
    std::string text;
  };
  const Row rows[] = {
      {ENOENT, 2, "Fichier non trouvé"},
      {ENOTDIR, 3, "Nom de fichier incorrect"},
      {ENAMETOOLONG, 3, "Nom de fichier trop long"},
      {ELOOP, 3, "Trop de niveaux de liens symboliques"},
      {EINVAL, 3, "Nom de fichier incorrect"},
      {EMFILE, 4, "Trop de fichiers ouverts"},
      {ENFILE, 4, "Trop de fichiers ouverts"},
      {EACCES, 5, "Accès au fichier refusé"},
      {EPERM, 5, "Accès au fichier refusé"},
      {EROFS, 5, "Système de fichiers en lecture seule"},
      {EISDIR, 5, "Est un répertoire"},
      {ETXTBSY, 5, "Accès au fichier refusé"},
      {ENOSPC, 101, "Disque plein"},
      {EDQUOT, 101, "Disque plein"},
      {EFBIG, 101, "Disque plein"},
      {EXDEV, kSystemError, "Fichier sur un autre système de fichiers"},
      // Errno values of no kind: their number and the system's words are
      // shown, and it is no kind (EIO is 5, kFileAccessDenied is 5 too).
      {EIO, kSystemError, "Erreur E/S 5 (" + std::string(std::strerror(EIO)) + ")"},
      {ENXIO, kSystemError, "Erreur E/S 6 (" + std::string(std::strerror(ENXIO)) + ")"},
  };
  for (const Row& row : rows) {
    const RuntimeError error = RuntimeErrorFromErrno(row.err);
    EXPECT_EQ(error.code(), row.code) << row.err;
    EXPECT_EQ(error.text(), row.text) << row.err;
    EXPECT_EQ(error.systemError(), row.err) << row.err;
  }
  EXPECT_NE(RuntimeErrorFromErrno(EIO).code(), kFileAccessDenied);
  EXPECT_EQ(RuntimeError(kRefused, "non").systemError(), 0);
  EXPECT_EQ(RuntimeError(kReadBeyondEnd).text(), "Lecture au delà de la fin de fichier");
  EXPECT_EQ(RuntimeError(kInvalidDrive).text(), "Lecteur incorrect");
  EXPECT_EQ(RuntimeError(kInvalidNumericInput).text(), "Saisie numérique incorrecte");
  EXPECT_EQ(RuntimeError(kRangeCheck).text(), "Erreur de vérification d'étendue");
  EXPECT_EQ(RuntimeError(kIntegerOverflow).text(), "Débordement d'entier");
}

// Listed, the directory gives every spelling of the names; searchable but
// not listed (EACCES), it gives those DOS and Windows write: the name as the
// file beside them spells it, upper-cased and lower-cased, the extension in
// either case. Any other failure is told, naming what failed.
TEST(NamesInAnyCaseTest, ListedOrLookedUpByTheSpellingsFilesAreGiven) {
  TempDir dir;
  for (const char* name : {"CLIENTS.DBT", "clients.cpg", "Clients.Fpt", "Clients.dbt", "autre.dbt",
                           "clients.dbf.dbt"}) {
    WriteBytes(dir / name, Bytes{1});
  }
  const std::vector<std::string> extensions = {".dbt", ".fpt", ".cpg"};
  const std::string directory = dir.path().filename().string();
  struct Case {
    const char* name;
    std::vector<testing::Fault> faults;
    std::vector<std::string> found;  // in any order
    std::string error;               // thrown instead, naming this path
  };
  const Case cases[] = {
      {"listed", {}, {"CLIENTS.DBT", "Clients.Fpt", "Clients.dbt", "clients.cpg"}, ""},
      {"searchable, not listable",
       {{testing::FileOp::kList, 0, EACCES, directory}},
       {"CLIENTS.DBT", "Clients.dbt", "clients.cpg"},
       ""},
      {"listing failed otherwise", {{testing::FileOp::kList, 0, EIO, directory}}, {}, directory},
      {"a look-up failed",
       {{testing::FileOp::kList, 0, EACCES, directory},
        {testing::FileOp::kLinkStatus, 0, EACCES, "CLIENTS.dbt"}},
       {},
       "CLIENTS.dbt"},
  };
  for (const Case& c : cases) {
    testing::FaultyFileSystem fileSystem(c.faults);
    try {
      std::vector<std::string> found =
          fileio::NamesInAnyCase(dir.path(), "Clients", extensions, fileSystem);
      std::sort(found.begin(), found.end());
      EXPECT_EQ(found, c.found) << c.name;
      EXPECT_EQ(c.error, "") << c.name;
    } catch (const RuntimeError& e) {
      EXPECT_NE(c.error, "") << c.name << ": " << e.text();
      EXPECT_TRUE(e.file().ends_with(c.error)) << c.name << ": " << e.file();
    }
  }
}

TEST(InputFileTest, ReadsAndReportsMissingDirectoryAndShortReads) {
  TempDir dir;
  WriteBytes(dir / "a.bin", Bytes{1, 2, 3, 4});
  InputFile in = InputFile::Open(dir / "a.bin", fileio::SystemFileSystem());
  unsigned char buf[4] = {};
  in.ReadExactAt(1, buf, 3);
  EXPECT_EQ(buf[0], 2);
  EXPECT_EQ(buf[2], 4);
  EXPECT_EQ(in.ReadAt(2, buf, 4), 2u);
  try {
    in.ReadExactAt(2, buf, 3);
    FAIL();
  } catch (const RuntimeError& e) {
    EXPECT_EQ(e.code(), kReadBeyondEnd);
  }
  EXPECT_EQ(in.Size(), 4);
  in.Close();

  try {
    (void)InputFile::Open(dir / "missing.bin", fileio::SystemFileSystem());
    FAIL();
  } catch (const RuntimeError& e) {
    EXPECT_EQ(e.code(), kFileNotFound);
  }
  try {
    (void)InputFile::Open(dir.path(), fileio::SystemFileSystem());
    FAIL();
  } catch (const RuntimeError& e) {
    EXPECT_EQ(e.code(), kFileAccessDenied);
  }
}

// Only a regular file is a source. A FIFO is found out without waiting for
// a writer (opening it the plain way blocks until one comes), a device
// without reading it, and every refusal names the file.
TEST(InputFileTest, SourcesOtherThanRegularFilesAreRefusedAtOnce) {
  TempDir dir;
  ASSERT_EQ(::mkfifo((dir / "F.DAN").c_str(), 0600), 0);
  struct Case {
    const char* name;
    fs::path path;
    int code;
    std::string text;
  };
  const Case cases[] = {
      {"FIFO", dir / "F.DAN", kRefused, "n'est pas un fichier ordinaire"},
      {"character device", "/dev/null", kRefused, "n'est pas un fichier ordinaire"},
      {"directory", dir.path(), kFileAccessDenied, "Est un répertoire"},
      {"missing file", dir / "absent.DAN", kFileNotFound, "Fichier non trouvé"},
  };
  for (const Case& c : cases) {
    try {
      (void)InputFile::Open(c.path, fileio::SystemFileSystem());
      ADD_FAILURE() << c.name << ": opened";
    } catch (const RuntimeError& e) {
      EXPECT_EQ(e.code(), c.code) << c.name;
      EXPECT_EQ(e.text(), c.text) << c.name;
      EXPECT_EQ(e.file(), c.path.lexically_normal().string()) << c.name;
    }
  }
  // A regular file is read as before, whatever its name's spelling.
  WriteBytes(dir / "a.bin", Bytes{1, 2, 3});
  fs::create_directory(dir / "sub");
  InputFile in = InputFile::Open(dir / "sub" / ".." / "a.bin", fileio::SystemFileSystem());
  unsigned char buf[3] = {};
  in.ReadExactAt(0, buf, 3);
  EXPECT_EQ(buf[2], 3);
}

// A replaced file keeps its permissions, but not setuid, setgid or sticky:
// the new bytes are not the program someone once trusted with them.
TEST(OutputFileTest, ReplacementKeepsThePermissionsLessTheSpecialBits) {
  struct Case {
    const char* name;
    mode_t before;
    mode_t after;
  };
  const Case cases[] = {
      {"plain owner-only", 0600, 0600}, {"group and others read", 0644, 0644},
      {"setuid dropped", 04755, 0755},  {"setgid dropped", 02775, 0775},
      {"sticky dropped", 01666, 0666},  {"all three dropped", 07750, 0750},
  };
  for (const Case& c : cases) {
    TempDir dir;
    WriteBytes(dir / "out.bin", Bytes{9});
    ASSERT_EQ(::chmod((dir / "out.bin").c_str(), c.before), 0) << c.name;
    OutputFile out = OutputFile::Create(dir / "out.bin", fileio::SystemFileSystem());
    const unsigned char byte = 1;
    out.Append(&byte, 1);
    out.Commit();
    struct stat st {};
    ASSERT_EQ(::stat((dir / "out.bin").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, c.after) << c.name;
    EXPECT_EQ(ReadBytes(dir / "out.bin"), Bytes{1}) << c.name;
  }
}

// A run killed outright leaves its temporary file; the next run on the same
// target removes it, unless it is newer than that run or a live process
// holds it.
TEST(OutputFileTest, LeftoversOfKilledRunsOnTheSameTargetGo) {
  TempDir dir;
  const auto leftover = [&](const char* name, bool old) {
    WriteBytes(dir / name, Bytes{7});
    if (old) {
      const struct timespec times[2] = {{1000000000, 0}, {1000000000, 0}};
      EXPECT_EQ(::utimensat(AT_FDCWD, (dir / name).c_str(), times, 0), 0);
    }
  };
  leftover(".out.bin.morvil-AAAAAA", true);    // a killed run's
  leftover(".out.bin.morvil-BBBBBB", true);    // held by a live run
  leftover(".out.bin.morvil-CCCCCC", false);   // newer than this run
  leftover(".autre.bin.morvil-DDDDDD", true);  // another target's
  leftover(".out.bin.morvil-EEEEEEE", true);   // not of the pattern
  const int held = ::open((dir / ".out.bin.morvil-BBBBBB").c_str(), O_RDONLY);
  ASSERT_GE(held, 0);
  ASSERT_EQ(::flock(held, LOCK_EX), 0);

  OutputFile out = OutputFile::Create(dir / "out.bin", fileio::SystemFileSystem());
  out.Commit();
  ::close(held);
  EXPECT_EQ(dir.Entries(), (std::vector<std::string>{
                               ".autre.bin.morvil-DDDDDD", ".out.bin.morvil-BBBBBB",
                               ".out.bin.morvil-CCCCCC", ".out.bin.morvil-EEEEEEE", "out.bin"}));
}

TEST(OutputFileTest, CommitReplacesTheTargetWholeAndLeavesNoTemporary) {
  TempDir dir;
  WriteBytes(dir / "out.bin", Bytes{9, 9});
  EXPECT_EQ(fileio::CheckTarget(dir / "out.bin", fileio::SystemFileSystem()),
            fileio::TargetState::kReplaceable);
  EXPECT_EQ(fileio::CheckTarget(dir / "none.bin", fileio::SystemFileSystem()),
            fileio::TargetState::kAbsent);
  {
    OutputFile out = OutputFile::Create(dir / "out.bin", fileio::SystemFileSystem());
    const unsigned char data[] = {1, 2, 3, 4, 5};
    out.Append(data, sizeof data);
    const unsigned char patch = 7;
    out.WriteAt(1, &patch, 1);
    EXPECT_EQ(ReadBytes(dir / "out.bin"), (Bytes{9, 9}));  // untouched until commit
    out.Commit();
  }
  EXPECT_EQ(ReadBytes(dir / "out.bin"), (Bytes{1, 7, 3, 4, 5}));
  EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"out.bin"}));
}

// A target without any write bit is refused before the question by its mode,
// so that root (who may write anything, and runs CI) is refused too; a file
// its owner may write stays replaceable.
TEST(OutputFileTest, ATargetNobodyMayWriteIsRefusedRootIncluded) {
  struct Case {
    const char* name;
    std::filesystem::perms mode;
    bool refused;
  };
  using P = std::filesystem::perms;
  const Case cases[] = {
      {"read-only for all", P::owner_read | P::group_read | P::others_read, true},
      {"no bit at all", P::none, true},
      {"owner may write", P::owner_read | P::owner_write, false},
  };
  for (const Case& c : cases) {
    TempDir dir;
    WriteBytes(dir / "out.bin", Bytes{9});
    std::filesystem::permissions(dir / "out.bin", c.mode);
    if (c.refused) {
      try {
        (void)fileio::CheckTarget(dir / "out.bin", fileio::SystemFileSystem());
        ADD_FAILURE() << c.name << ": not refused";
      } catch (const RuntimeError& error) {
        EXPECT_EQ(error.code(), 5) << c.name;
      }
    } else {
      EXPECT_EQ(fileio::CheckTarget(dir / "out.bin", fileio::SystemFileSystem()),
                fileio::TargetState::kReplaceable)
          << c.name;
    }
    std::filesystem::permissions(dir / "out.bin", P::owner_all);
  }
}

TEST(OutputFileTest, AnOutputNeverCommittedLeavesTheTargetAsItWas) {
  TempDir dir;
  WriteBytes(dir / "out.bin", Bytes{9, 9});
  {
    OutputFile out = OutputFile::Create(dir / "out.bin", fileio::SystemFileSystem());
    const unsigned char data[] = {1};
    out.Append(data, 1);
  }
  EXPECT_EQ(ReadBytes(dir / "out.bin"), (Bytes{9, 9}));
  EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"out.bin"}));
}

TEST(OutputFileTest, InjectedFaultsOfEveryWriteTheSyncAndTheRenameLoseNothing) {
  TempDir dir;
  const Bytes previous{9, 9, 9};
  WriteBytes(dir / "out.bin", previous);
  struct Case {
    const char* name;
    testing::Fault fault;
    int code;
  };
  using testing::FileOp;
  const Case cases[] = {
      {"first write, disk full", {FileOp::kWrite, 1, ENOSPC, {}}, kDiskFull},
      {"second write, disk full", {FileOp::kWrite, 2, ENOSPC, {}}, kDiskFull},
      {"third write, I/O error", {FileOp::kWrite, 3, EIO, {}}, kSystemError},
      {"patch of the header", {FileOp::kWrite, 4, EACCES, {}}, kFileAccessDenied},
      {"sync, I/O error", {FileOp::kSync, 0, EIO, {}}, kSystemError},
      {"sync, disk full", {FileOp::kSync, 0, ENOSPC, {}}, kDiskFull},
      {"rename refused", {FileOp::kRename, 0, EACCES, {}}, kFileAccessDenied},
      {"temporary file refused", {FileOp::kCreate, 0, EACCES, {}}, kFileAccessDenied},
  };
  for (const Case& c : cases) {
    testing::FaultyFileSystem fileSystem({c.fault}, 4);
    try {
      OutputFile out = OutputFile::Create(dir / "out.bin", fileSystem);
      const unsigned char data[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
      for (unsigned char b : data) out.Append(&b, 1);
      const unsigned char patch = 0;
      out.WriteAt(0, &patch, 1);
      out.Commit();
      ADD_FAILURE() << c.name << ": no fault";
    } catch (const RuntimeError& e) {
      EXPECT_EQ(e.code(), c.code) << c.name;
      // The error names the output, not its temporary file.
      EXPECT_EQ(e.file(), (dir / "out.bin").string()) << c.name;
    }
    EXPECT_EQ(ReadBytes(dir / "out.bin"), previous) << c.name;
    EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"out.bin"})) << c.name;
  }
}

TEST(OutputFileTest, AMissingDirectoryIsAnErrorBeforeAnythingIsWritten) {
  TempDir dir;
  try {
    (void)OutputFile::Create(dir / "no" / "out.bin", fileio::SystemFileSystem());
    FAIL();
  } catch (const RuntimeError& e) {
    EXPECT_EQ(e.code(), kFileNotFound);
  }
}

}  // namespace
}  // namespace morvil
