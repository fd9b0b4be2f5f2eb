#include "formats/fileio.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "formats/runtime_error.h"
#include "tests/support/temp_dir.h"

namespace morvil {
namespace {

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
    const char* text;
  };
  const Row rows[] = {
      {ENOENT, 2, "Fichier non trouvé"},
      {ENOTDIR, 3, "Nom de fichier incorrect"},
      {ENAMETOOLONG, 3, "Nom de fichier incorrect"},
      {EINVAL, 3, "Nom de fichier incorrect"},
      {EMFILE, 4, "Trop de fichiers ouverts"},
      {ENFILE, 4, "Trop de fichiers ouverts"},
      {EACCES, 5, "Accès au fichier refusé"},
      {EPERM, 5, "Accès au fichier refusé"},
      {EROFS, 5, "Accès au fichier refusé"},
      {EISDIR, 5, "Accès au fichier refusé"},
      {ETXTBSY, 5, "Accès au fichier refusé"},
      {ENOSPC, 101, "Disque plein"},
      {EDQUOT, 101, "Disque plein"},
      {EFBIG, 101, "Disque plein"},
      {EIO, EIO, "Erreur E/S 5"},
      {ENXIO, ENXIO, "Erreur E/S 6"},
  };
  for (const Row& row : rows) {
    const RuntimeError error = RuntimeErrorFromErrno(row.err);
    EXPECT_EQ(error.code(), row.code) << row.err;
    EXPECT_EQ(error.text(), row.text) << row.err;
  }
  EXPECT_EQ(RuntimeError(kReadBeyondEnd).text(), "Lecture au delà de la fin de fichier");
  EXPECT_EQ(RuntimeError(kInvalidDrive).text(), "Lecteur incorrect");
  EXPECT_EQ(RuntimeError(kInvalidNumericInput).text(), "Saisie numérique incorrecte");
  EXPECT_EQ(RuntimeError(kRangeCheck).text(), "Erreur de vérification d'étendue");
  EXPECT_EQ(RuntimeError(kIntegerOverflow).text(), "Débordement d'entier");
}

TEST(InputFileTest, ReadsAndReportsMissingDirectoryAndShortReads) {
  TempDir dir;
  WriteBytes(dir / "a.bin", Bytes{1, 2, 3, 4});
  InputFile in = InputFile::Open(dir / "a.bin");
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
    (void)InputFile::Open(dir / "missing.bin");
    FAIL();
  } catch (const RuntimeError& e) {
    EXPECT_EQ(e.code(), kFileNotFound);
  }
  try {
    (void)InputFile::Open(dir.path());
    FAIL();
  } catch (const RuntimeError& e) {
    EXPECT_EQ(e.code(), kFileAccessDenied);
  }
}

TEST(OutputFileTest, CommitReplacesTheTargetWholeAndLeavesNoTemporary) {
  TempDir dir;
  WriteBytes(dir / "out.bin", Bytes{9, 9});
  EXPECT_EQ(fileio::CheckTarget(dir / "out.bin"), fileio::TargetState::kReplaceable);
  EXPECT_EQ(fileio::CheckTarget(dir / "none.bin"), fileio::TargetState::kAbsent);
  {
    OutputFile out = OutputFile::Create(dir / "out.bin");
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

TEST(OutputFileTest, AnOutputNeverCommittedLeavesTheTargetAsItWas) {
  TempDir dir;
  WriteBytes(dir / "out.bin", Bytes{9, 9});
  {
    OutputFile out = OutputFile::Create(dir / "out.bin");
    const unsigned char data[] = {1};
    out.Append(data, 1);
  }
  EXPECT_EQ(ReadBytes(dir / "out.bin"), (Bytes{9, 9}));
  EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"out.bin"}));
}

TEST(OutputFileTest, InjectedFaultsOfEveryWriteAndOfTheRenameLoseNothing) {
  TempDir dir;
  const Bytes previous{9, 9, 9};
  WriteBytes(dir / "out.bin", previous);
  fileio::testing::SetWriteBufferSize(4);
  struct Fault {
    fileio::testing::FaultPlan plan;
    int code;
  };
  const Fault faults[] = {
      {{1, false, ENOSPC}, kDiskFull},
      {{2, false, ENOSPC}, kDiskFull},
      {{3, false, EIO}, EIO},
      {{4, false, EACCES}, kFileAccessDenied},
      {{0, true, EACCES}, kFileAccessDenied},
  };
  for (const Fault& fault : faults) {
    fileio::testing::SetFaultPlan(fault.plan);
    try {
      OutputFile out = OutputFile::Create(dir / "out.bin");
      const unsigned char data[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
      for (unsigned char b : data) out.Append(&b, 1);
      const unsigned char patch = 0;
      out.WriteAt(0, &patch, 1);
      out.Commit();
      ADD_FAILURE() << "no fault at write " << fault.plan.failWriteNumber;
    } catch (const RuntimeError& e) {
      EXPECT_EQ(e.code(), fault.code);
    }
    EXPECT_EQ(ReadBytes(dir / "out.bin"), previous);
    EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"out.bin"}));
  }
  fileio::testing::SetFaultPlan(std::nullopt);
  fileio::testing::SetWriteBufferSize(64 * 1024);
}

TEST(OutputFileTest, AMissingDirectoryIsAnErrorBeforeAnythingIsWritten) {
  TempDir dir;
  try {
    (void)OutputFile::Create(dir / "no" / "out.bin");
    FAIL();
  } catch (const RuntimeError& e) {
    EXPECT_EQ(e.code(), kFileNotFound);
  }
}

}  // namespace
}  // namespace morvil
