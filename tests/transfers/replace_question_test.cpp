// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
// The one replacement question of every transfer: its two texts, asked only
// for an output that is there, never for one that could not be replaced.

#include "transfers/engine/replace_question.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "formats/files/runtime_error.h"
#include "tests/support/faulty_file_system.h"
#include "tests/support/scripted_user.h"
#include "tests/support/temp_dir.h"

namespace morvil {
namespace {

namespace fs = std::filesystem;
using testing::ScriptedUser;
using testing::TempDir;

TEST(ReplaceQuestion, AskedForAnExistingOutputInItsOwnWording) {
  struct Case {
    const char* name;
    bool exists;
    ReplaceWording wording;
    bool answer;
    bool mayReplace;
    const char* textAfterPath;  // nullptr: nothing asked
  };
  const Case cases[] = {
      {"absent, phonebook", false, ReplaceWording::kWithFullStop, false, true, nullptr},
      {"absent, dBase", false, ReplaceWording::kDbase, false, true, nullptr},
      {"declined, phonebook", true, ReplaceWording::kWithFullStop, false, false,
       " existe déjà.\r\nVoulez-vous l'écraser ?"},
      {"accepted, phonebook", true, ReplaceWording::kWithFullStop, true, true,
       " existe déjà.\r\nVoulez-vous l'écraser ?"},
      {"declined, dBase", true, ReplaceWording::kDbase, false, false,
       " existe déjà\r\nVoulez-vous l'écraser ?"},
      {"accepted, dBase", true, ReplaceWording::kDbase, true, true,
       " existe déjà\r\nVoulez-vous l'écraser ?"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    // A path far longer than the 79 characters of old: never cut.
    fs::create_directory(dir / std::string(90, 'd'));
    const fs::path output = dir / std::string(90, 'd') / "Carnet.DAN";
    if (c.exists) testing::WriteBytes(output, testing::Bytes{'o'});
    ScriptedUser user;
    user.answers = {c.answer};
    EXPECT_EQ(MayReplace(output, c.wording, user, fileio::SystemFileSystem()), c.mayReplace);
    if (c.textAfterPath == nullptr) {
      EXPECT_TRUE(user.questions.empty());
      continue;
    }
    ASSERT_EQ(user.questions.size(), 1U);
    EXPECT_EQ(user.questions[0].caption, "ATTENTION");
    EXPECT_EQ(user.questions[0].text, "Le fichier " + output.string() + c.textAfterPath);
    // Asking changes nothing.
    EXPECT_EQ(testing::ReadBytes(output), testing::Bytes{'o'});
  }
}

// The lines of the question are parted by CR LF in either language, as its
// message box has always shown them; the catalog holds them without the CR.
TEST(ReplaceQuestion, ItsLinesArePartedByCrLfInEitherLanguage) {
  struct SpokenLanguage {
    explicit SpokenLanguage(Language language) {
      UseLanguage(language, MORVIL_LOCALE_BUILD_DIR, {kCoreCatalog});
    }
    ~SpokenLanguage() { UseLanguage(Language::kFrench, MORVIL_LOCALE_BUILD_DIR, {}); }
  };
  const fs::path output = "/données/a\nb.DBF";  // a line break in a name stays as it is
  struct Case {
    const char* name;
    Language language;
    ReplaceWording wording;
    std::string text;
  };
  const Case cases[] = {
      {"French, phonebook", Language::kFrench, ReplaceWording::kWithFullStop,
       "Le fichier " + output.string() + " existe déjà.\r\nVoulez-vous l'écraser ?"},
      {"French, dBase", Language::kFrench, ReplaceWording::kDbase,
       "Le fichier " + output.string() + " existe déjà\r\nVoulez-vous l'écraser ?"},
      {"English, phonebook", Language::kEnglish, ReplaceWording::kWithFullStop,
       "The file " + output.string() + " already exists.\r\nDo you want to overwrite it?"},
      {"English, dBase", Language::kEnglish, ReplaceWording::kDbase,
       "The file " + output.string() + " already exists.\r\nDo you want to overwrite it?"},
  };
  for (const Case& c : cases) {
    const SpokenLanguage spoken(c.language);
    EXPECT_EQ(ReplaceQuestionText(output, c.wording), c.text) << c.name;
  }
}

TEST(ReplaceQuestion, AnOutputThatCannotBeReplacedIsRefusedWithoutAsking) {
  TempDir dir;
  fs::create_directory(dir / "dir.DAN");
  testing::WriteBytes(dir / "ro.DAN", testing::Bytes{'o'});
  // Read-only as a user without the rights sees it, root included.
  testing::FaultyFileSystem fileSystem({{testing::FileOp::kAccess, 0, EACCES, "/ro.DAN"}});
  for (const char* name : {"dir.DAN", "ro.DAN"}) {
    SCOPED_TRACE(name);
    ScriptedUser user;
    user.answers = {true};
    try {
      (void)MayReplace(dir / name, ReplaceWording::kWithFullStop, user, fileSystem);
      ADD_FAILURE() << "asked";
    } catch (const RuntimeError& error) {
      EXPECT_EQ(error.code(), kFileAccessDenied);
    }
    EXPECT_TRUE(user.questions.empty());
  }
}

}  // namespace
}  // namespace morvil
