// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#include "formats/dbase/dbf_page.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <system_error>

#include "formats/files/fileio.h"
#include "formats/files/names_in_any_case.h"
#include "formats/files/output_names.h"
#include "formats/files/runtime_error.h"
#include "formats/text/ascii_case.h"
#include "language/translate.h"

namespace morvil {

namespace {

// A .cpg holds one short line; anything longer is no page name.
constexpr std::size_t kCpgMaxBytes = 64;

// Always two digits, so 3 gives "0x03"; the four characters and the final zero fit the buffer.
std::string Hex(unsigned char byte) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%02X", byte);
  return text;
}

// What the .cpg says, or why it says nothing usable.
struct CpgReading {
  // At most one of the two is set. Both stay empty for a blank file, and DecidePage then goes on
  // to the language driver byte without a warning.
  std::optional<TextPage> page;
  std::optional<std::string> warning;
};

// A RuntimeError becomes a warning here, so an unreadable .cpg does not stop the decision about
// the page.
CpgReading ReadCpg(const std::filesystem::path& cpg, fileio::FileSystem& fileSystem) {
  const std::string name = cpg.filename().string();
  // One byte more than the limit is asked for, so that overlong text can be told from text of
  // exactly 64 bytes.
  std::string text(kCpgMaxBytes + 1, '\0');
  try {
    fileio::InputFile in = fileio::InputFile::Open(cpg, fileSystem);
    text.resize(in.ReadAt(0, text.data(), text.size()));
    in.Close();
  } catch (const RuntimeError& error) {
    return {
        std::nullopt,
        Fill(Tr("le fichier %1 n'a pas pu être lu (%2) ; la page de code est cherchée ailleurs"),
             {name, error.text()})};
  }
  // The UTF-8 byte order mark goes before the blank test; otherwise a file holding nothing else
  // would be reported as an unknown page.
  if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) text.erase(0, 3);
  // GDAL writes an empty .cpg when it was given no encoding: it says nothing.
  if (text.find_first_not_of(" \t\r\n") == std::string::npos) return {};
  if (text.size() <= kCpgMaxBytes) {
    if (std::optional<TextPage> page = ParsePageName(text)) return {page, std::nullopt};
  }
  std::string shown;
  for (const char c : text.substr(0, kCpgMaxBytes)) {
    if (c == '\r' || c == '\n') break;
    shown +=
        static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7F ? '?' : c;
  }
  return {std::nullopt,
          Fill(Tr("le fichier %1 indique une page de code inconnue (« %2 ») ; elle est ignorée"),
               {name, shown})};
}

}  // namespace

// The wording skips Tr and so stays the same in every language; ShownOrigin gives the translated
// one. A new origin or detail needs a place in both.
std::string DescribeOrigin(const PageDecision& decision) {
  switch (decision.origin) {
    case PageOrigin::kChosen:
      return "choisie";
    case PageOrigin::kCpgFile:
      return "fichier " + decision.cpgFile.filename().string();
    case PageOrigin::kLanguageDriver:
      return "octet de langue " + Hex(decision.languageDriver);
    case PageOrigin::kContent: {
      std::string text = "d'après le contenu";
      // The overruled page and the runner-up are independent: either part can appear without the
      // other.
      if (decision.overruled) text += ", et non " + decision.overruled->name();
      if (decision.runnerUp) {
        text += " ; ensuite " + decision.runnerUp->name() + ", sûre à " +
                std::to_string(decision.sureness) + " %";
      }
      return text;
    }
    case PageOrigin::kDefault:
      break;
  }
  return "par défaut";
}

std::string ShownOrigin(const PageDecision& decision) {
  switch (decision.origin) {
    case PageOrigin::kChosen:
      return Tr("choisie");
    case PageOrigin::kCpgFile:
      return Fill(Tr("fichier %1"), {decision.cpgFile.filename().string()});
    case PageOrigin::kLanguageDriver:
      return Fill(Tr("octet de langue %1"), {Hex(decision.languageDriver)});
    case PageOrigin::kContent: {
      std::string text = Tr("d'après le contenu");
      if (decision.overruled) text += Fill(Tr(", et non %1"), {decision.overruled->name()});
      if (decision.runnerUp) {
        text += Fill(Tr(" ; ensuite %1, sûre à %2 %"),
                     {decision.runnerUp->name(), std::to_string(decision.sureness)});
      }
      return text;
    }
    case PageOrigin::kDefault:
      break;
  }
  return Tr("par défaut");
}

// Fixed identifiers, neither translated nor built from the decision's details. They are string
// literals, so the pointer stays valid.
const char* OriginId(PageOrigin origin) {
  switch (origin) {
    case PageOrigin::kChosen:
      return "chosen";
    case PageOrigin::kCpgFile:
      return "cpgFile";
    case PageOrigin::kLanguageDriver:
      return "languageDriver";
    case PageOrigin::kContent:
      return "content";
    case PageOrigin::kDefault:
      break;
  }
  return "default";
}

// The two common spellings are tried with a Stat each, and the directory is listed only when both
// fail. If both exist, ".cpg" wins.
std::optional<std::filesystem::path> FindCpgFile(const std::filesystem::path& dbf,
                                                 fileio::FileSystem& fileSystem) {
  const std::filesystem::path dir = dbf.parent_path().empty() ? "." : dbf.parent_path();
  const std::string stem = dbf.stem().string();
  for (const char* ext : {".cpg", ".CPG"}) {
    std::filesystem::path same = dbf;
    // Only the last extension is replaced: "a.b.dbf" leads to "a.b.cpg", in line with the stem
    // used for the directory search.
    same.replace_extension(ext);
    struct stat st {};
    if (fileSystem.Stat(same.c_str(), &st) == 0) return same;
  }
  // Mixed cases ("Carnet.Cpg" beside "CARNET.DBF"): look through the
  // directory. One that cannot be is told, as the memo file's look-up tells
  // it: the page would otherwise be guessed where the file names it.
  const std::vector<std::string> names = fileio::NamesInAnyCase(dir, stem, {".cpg"}, fileSystem);
  if (names.empty()) return std::nullopt;
  // Joined to the parent path as given, not to `dir`, so a bare name gives a bare name back
  // without "./".
  return dbf.parent_path() / names.front();
}

std::string Worded(const PageNote& note, const std::string& howToImpose) {
  if (!note.anotherPageMayBeImposed || howToImpose.empty()) return note.text;
  return note.text + " (" + howToImpose + ")";
}

// Sources are tried in falling order: the chosen page, the .cpg, the language driver byte, the
// content, then the OEM page. Content can also overrule a label from the .cpg or the byte, but
// never a chosen page.
PageDecision DecidePage(const std::optional<TextPage>& chosen, const std::filesystem::path& dbf,
                        unsigned char languageDriver, const ContentReader& content, OemCodePage oem,
                        fileio::FileSystem& fileSystem) {
  PageDecision decision;
  decision.languageDriver = languageDriver;
  // Returns before any look-up, so a chosen page brings no warnings and `content` is not called.
  if (chosen) {
    decision.page = *chosen;
    decision.origin = PageOrigin::kChosen;
    return decision;
  }
  std::optional<TextPage> labelled;
  if (const std::optional<std::filesystem::path> cpg = FindCpgFile(dbf, fileSystem)) {
    CpgReading reading = ReadCpg(*cpg, fileSystem);
    if (reading.warning) decision.warnings.push_back({std::move(*reading.warning)});
    if (reading.page) {
      labelled = reading.page;
      decision.origin = PageOrigin::kCpgFile;
      decision.cpgFile = *cpg;
    }
  }
  // The byte is consulted only when the .cpg gave no page; a .cpg that was unreadable or unknown
  // has left its warning by then.
  if (!labelled) {
    labelled = PageOfLanguageDriver(languageDriver);
    if (labelled) decision.origin = PageOrigin::kLanguageDriver;
  }
  // The scan is given the label first and then fed by `content`; Contradiction and Guess judge
  // what it has gathered, so they must come after.
  ContentScan scan(oem, labelled);
  if (content) content(scan);
  if (labelled) {
    decision.page = *labelled;
    if (const std::optional<ContentGuess> better = scan.Contradiction()) {
      // Worded before the origin is set to kContent below, because the origin still tells which
      // source gave the label.
      const std::string said =
          decision.origin == PageOrigin::kCpgFile
              ? Fill(Tr("le fichier %1"), {decision.cpgFile.filename().string()})
              : Fill(Tr("l'octet de langue %1"), {Hex(languageDriver)});
      decision.warnings.push_back(
          {Fill(Tr("%1 indique la page de code %2, mais le texte ne s'y lit pas : il est lu en %3"),
                {said, labelled->name(), better->page->name()}),
           true});
      // The label is kept here so that the origin texts can name the page that was set aside.
      decision.overruled = labelled;
      decision.page = *better->page;
      decision.origin = PageOrigin::kContent;
      decision.runnerUp = better->runnerUp;
      decision.sureness = better->sureness;
    }
    return decision;
  }
  const ContentGuess guess = scan.Guess();
  if (guess.page) {
    decision.page = *guess.page;
    decision.origin = PageOrigin::kContent;
    // UTF-8 is known by its form; the other pages are a guess, and said so.
    if (!guess.IsUtf8()) {
      // Set only for a guess between pages; with UTF-8 these stay as they were and the origin text
      // names no runner-up.
      decision.runnerUp = guess.runnerUp;
      decision.sureness = guess.sureness;
      decision.warnings.push_back(
          {Fill(Tr("page de code devinée d'après le contenu : %1"), {guess.page->name()})});
    }
    return decision;
  }
  // Reached when there is no label and the scan settles on no page: the OEM page passed in is
  // used, without a warning.
  decision.page = TextPage::Oem(oem);
  decision.origin = PageOrigin::kDefault;
  return decision;
}

}  // namespace morvil
