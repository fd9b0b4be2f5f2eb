// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace morvil {

// The path without the extension of its file name: the part of the file name
// from its last "." on is cut; a "." in a directory name is never a cut, so
// /data/my.dir/clients stays /data/my.dir/clients, and the leading dots of a
// hidden name are no extension either (.clients stays .clients). Nothing else
// changes (case, length, separators).
[[nodiscard]] std::filesystem::path BaseName(const std::filesystem::path& path);

// `base` with `extension` (".DAN", ".DBF") appended to its text: a base name
// may itself hold a "." that is no extension once cut.
[[nodiscard]] std::filesystem::path WithExtension(const std::filesystem::path& base,
                                                  std::string_view extension);

// A path as messages show it: absolute and lexically clean ("." and ".."
// folded), in its own case; symbolic links are not resolved, so the name is
// the one the user gave.
[[nodiscard]] std::string DisplayPath(const std::filesystem::path& path);

// The mkstemp pattern of the temporary file an output is written to before it
// replaces `target`: hidden, in the target's directory (same file system), and
// named after the target, cut so that the whole name stays within NAME_MAX.
[[nodiscard]] std::string TemporaryPattern(const std::filesystem::path& target);

// The start of the temporary names of `target` (the pattern without its
// XXXXXX), by which a later run recognises the leftovers of a killed one.
[[nodiscard]] std::string TemporaryPrefix(const std::filesystem::path& target);

// The files one transfer writes, named once from the base name: the main file
// (X.DAN or X.DBF) and, for a phonebook set, the side files the new set
// deletes once its main file is in place. The file objects, the checks that
// protect the source and the messages all take their names from here.
class OutputNames {
 public:
  [[nodiscard]] static OutputNames PhonebookSet(const std::filesystem::path& base);
  [[nodiscard]] static OutputNames Dbf(const std::filesystem::path& base);
  // One file of its own extension (".vcf", ".csv"), no side files.
  [[nodiscard]] static OutputNames Single(const std::filesystem::path& base,
                                          std::string_view extension);
  // The same with the main file named whole, as the user chose it: the side
  // files are those beside it, under its base name.
  [[nodiscard]] static OutputNames PhonebookSetAt(const std::filesystem::path& mainFile);
  [[nodiscard]] static OutputNames DbfAt(const std::filesystem::path& mainFile);
  [[nodiscard]] static OutputNames SingleAt(const std::filesystem::path& mainFile);

  [[nodiscard]] const std::filesystem::path& base() const noexcept { return base_; }
  [[nodiscard]] const std::filesystem::path& main() const noexcept { return main_; }
  [[nodiscard]] const std::vector<std::filesystem::path>& sideFiles() const noexcept {
    return sideFiles_;
  }
  [[nodiscard]] std::string temporaryPattern() const { return TemporaryPattern(main_); }
  // The main file as messages name it.
  [[nodiscard]] std::string display() const { return DisplayPath(main_); }

 private:
  OutputNames() = default;
  std::filesystem::path base_;
  std::filesystem::path main_;
  std::vector<std::filesystem::path> sideFiles_;
};

}  // namespace morvil
