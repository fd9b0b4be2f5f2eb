// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#include "formats/files/names_in_any_case.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <string_view>

#include "formats/files/output_names.h"
#include "formats/files/runtime_error.h"

namespace morvil::fileio {

namespace {

// ASCII only, never through the locale: a Turkish one would not fold
// "CLIENTS.DBT" to "clients.dbt".
char FoldedDown(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
char FoldedUp(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Folds byte by byte, so the length never changes and bytes outside the ASCII letters, those of a
// UTF-8 sequence included, pass through untouched.
std::string Cased(std::string_view text, char (*fold)(char)) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(), fold);
  return out;
}

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return FoldedDown(x) == FoldedDown(y);
         });
}

// The whole remainder after the stem has to equal one extension. With stem "clients" and ".dbt",
// "CLIENTS.Dbt" matches, but "clients.dbt.bak" leaves ".dbt.bak" and "clients2.dbt" leaves
// "2.dbt", so neither does.
bool NamedLike(std::string_view name, const std::string& stem,
               const std::vector<std::string>& extensions) {
  if (name.size() < stem.size() || !SameIgnoringCase(name.substr(0, stem.size()), stem)) {
    return false;
  }
  const std::string_view extension = name.substr(stem.size());
  return std::any_of(extensions.begin(), extensions.end(), [&](const std::string& wanted) {
    return SameIgnoringCase(extension, wanted);
  });
}

}  // namespace

std::vector<std::string> NamesInAnyCase(const std::filesystem::path& dir, const std::string& stem,
                                        const std::vector<std::string>& extensions,
                                        FileSystem& fileSystem) {
  std::vector<std::string> names;
  if (fileSystem.ListDirectory(dir.c_str(), names) == 0) {
    // Filtering in place keeps the directory's order and each name's real spelling, which callers
    // need to open the file.
    std::erase_if(names,
                  [&](const std::string& name) { return !NamedLike(name, stem, extensions); });
    return names;
  }
  // Saved at once, since a later library call may overwrite errno.
  const int err = errno;
  if (err != EACCES) throw RuntimeErrorFromErrno(err).AboutFile(DisplayPath(dir));
  // Searchable but not listable: the files can still be reached by name.
  std::vector<std::string> spellings;
  // Stem "Clients" with ".dbt" gives six spellings, from "Clients.dbt" to "clients.DBT". One of
  // mixed case, such as "cLIENTS.Dbt", is found by the listing only.
  for (const std::string& spelt : {stem, Cased(stem, FoldedUp), Cased(stem, FoldedDown)}) {
    for (const std::string& extension : extensions) {
      for (const std::string& name :
           {spelt + Cased(extension, FoldedDown), spelt + Cased(extension, FoldedUp)}) {
        // A stem already in one case, or without letters, yields the same spelling twice;
        // unchecked, one file would be reported as two.
        if (std::find(spellings.begin(), spellings.end(), name) == spellings.end()) {
          spellings.push_back(name);
        }
      }
    }
  }
  std::vector<std::string> found;
  for (const std::string& name : spellings) {
    const std::filesystem::path path = dir / name;
    struct stat st {};
    if (fileSystem.LinkStatus(path.c_str(), &st) == 0) {
      found.push_back(name);
      continue;
    }
    const int lookUp = errno;
    // ENOENT alone means that this spelling is absent and the next may be tried.
    if (lookUp != ENOENT) throw RuntimeErrorFromErrno(lookUp).AboutFile(DisplayPath(path));
  }
  return found;
}

}  // namespace morvil::fileio
