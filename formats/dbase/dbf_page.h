// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "formats/files/file_system.h"
#include "formats/text/codepage.h"
#include "formats/text/content_guess.h"
#include "formats/text/text_page.h"

namespace morvil {

// Where the page of a dBase file's text was learnt.
enum class PageOrigin {
  kChosen,          // the user named it
  kCpgFile,         // the .cpg file beside the dBase file
  kLanguageDriver,  // the language driver byte of the header
  kContent,         // the text itself: nothing said it, or what was said reads wrong
  kDefault,         // nothing said otherwise: the run's OEM page
};

// One thing the file said of its page that the person should know, a French
// sentence, UTF-8. When the text overruled the page the file names, another
// page may be imposed; how is the front end's to say (an option, a list), so
// that hint is kept apart from the sentence.
struct PageNote {
  std::string text;
  bool anotherPageMayBeImposed = false;
};

// The note as the person reads it: `howToImpose` is the front end's own
// words for choosing the page ("--page-source pour imposer une autre page"),
// added in parentheses to the notes it concerns; empty, nothing is added.
[[nodiscard]] std::string Worded(const PageNote& note, const std::string& howToImpose);

struct PageDecision {
  TextPage page = TextPage::Oem(OemCodePage::kCp850);
  PageOrigin origin = PageOrigin::kDefault;
  unsigned char languageDriver = 0;
  std::filesystem::path cpgFile;  // for kCpgFile, and kContent over a .cpg
  // kContent: the page read second best, and how sure the guess is (0-100);
  // the page the file named, when its text reads wrong in it.
  std::optional<TextPage> runnerUp;
  int sureness = 0;
  std::optional<TextPage> overruled;
  // Things the file said that could not be used (a .cpg naming no page
  // known here, a page the text does not read in) or a guess.
  std::vector<PageNote> warnings;
};

// "fichier ABC.cpg", "octet de langue 0x57"...: the origin as `info --json`
// says it, French in every language. UTF-8.
[[nodiscard]] std::string DescribeOrigin(const PageDecision& decision);
// The same in the interface's language, as `info` shows it.
[[nodiscard]] std::string ShownOrigin(const PageDecision& decision);
// "chosen", "cpgFile", "languageDriver", "content", "default": the origin
// for scripts, the same in every release.
[[nodiscard]] const char* OriginId(PageOrigin origin);

// The .cpg file beside `dbf`: the same name with the extension .cpg, each in
// either case. Nothing when there is none; throws RuntimeError naming the
// directory when it cannot be looked through.
[[nodiscard]] std::optional<std::filesystem::path> FindCpgFile(const std::filesystem::path& dbf,
                                                               fileio::FileSystem& fileSystem);

// Weighs the file's text; `labelled` is the page the file names, if any.
using ContentReader = std::function<void(ContentScan& scan)>;

// Decides the page of the dBase file `dbf`: the page `chosen` by the user;
// else the page the .cpg file names; else the one of the language driver
// byte; else the page its text reads in; else `oem`. A named page gives way
// to the text when the text is UTF-8 throughout or reads wrong in it and
// right in another page, with a warning. `content` feeds a scan of the text
// and is not called when the user chose.
[[nodiscard]] PageDecision DecidePage(const std::optional<TextPage>& chosen,
                                      const std::filesystem::path& dbf,
                                      unsigned char languageDriver, const ContentReader& content,
                                      OemCodePage oem, fileio::FileSystem& fileSystem);

}  // namespace morvil
