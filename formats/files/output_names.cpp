// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#include "formats/files/output_names.h"

#include <climits>
#include <string>
#include <system_error>

#include "formats/dbase/dbf_layout.h"
#include "formats/phonebook/phonebook_layout.h"

namespace morvil {

namespace {

constexpr std::string_view kTemporaryMark = ".morvil-";
// mkstemp requires these six X at the end and replaces them. RemoveLeftovers in fileio.cpp looks
// for exactly six characters after the prefix, so the two lengths must change together.
constexpr std::string_view kTemporaryUnique = "XXXXXX";

// A cut inside a UTF-8 sequence would leave a byte no file chooser shows.
std::size_t Utf8Boundary(const std::string& text, std::size_t at) {
  // Continuation bytes have the form 10xxxxxx, hence the mask. A cut at 1 in the two bytes C3 A9
  // falls on A9 and moves back to 0, dropping the character whole.
  while (at > 0 && at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) {
    --at;
  }
  return at;
}

}  // namespace

std::filesystem::path BaseName(const std::filesystem::path& path) {
  const std::string& text = path.native();
  const std::size_t slash = text.find_last_of('/');
  std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
  while (nameStart < text.size() && text[nameStart] == '.') ++nameStart;
  const std::size_t dot = text.find_last_of('.');
  // The last dot is sought in the whole path, so it may lie in a directory name or among the
  // leading dots. In /data/my.dir/clients it is at 8 while the name starts at 13: nothing is cut.
  if (dot == std::string::npos || dot < nameStart) return path;
  return std::filesystem::path(text.substr(0, dot));
}

std::filesystem::path WithExtension(const std::filesystem::path& base, std::string_view extension) {
  std::string text = base.native();
  // Plain appending, because replace_extension would turn "a.b" into "a.DBF" instead of "a.b.DBF".
  text += extension;
  return std::filesystem::path(std::move(text));
}

std::string DisplayPath(const std::filesystem::path& path) {
  if (path.empty()) return std::string();
  std::error_code ec;
  const std::filesystem::path absolute = std::filesystem::absolute(path, ec);
  // absolute() can fail, for instance when the current directory is gone; the path is then shown
  // as given, so that building a message does not throw a filesystem error of its own.
  return (ec ? path : absolute).lexically_normal().string();
}

std::string TemporaryPrefix(const std::filesystem::path& target) {
  std::string name = target.filename().string();
  // "." + name + ".morvil-" + "XXXXXX" must fit in one directory entry.
  const std::size_t room = NAME_MAX - 1 - kTemporaryMark.size() - kTemporaryUnique.size();
  if (name.size() > room) name.resize(Utf8Boundary(name, room));
  std::string prefix = "." + name;
  prefix += kTemporaryMark;
  const std::filesystem::path dir = target.parent_path();
  // A bare file name gets "./" in front, so that RemoveLeftovers can take a directory to list from
  // the prefix.
  return ((dir.empty() ? std::filesystem::path(".") : dir) / prefix).string();
}

std::string TemporaryPattern(const std::filesystem::path& target) {
  std::string pattern = TemporaryPrefix(target);
  pattern += kTemporaryUnique;
  return pattern;
}

OutputNames OutputNames::PhonebookSet(const std::filesystem::path& base) {
  OutputNames names;
  names.base_ = base;
  names.main_ = WithExtension(base, kPhonebookMainExtension);
  for (const std::string_view extension : kPhonebookSideExtensions) {
    names.sideFiles_.push_back(WithExtension(base, extension));
  }
  return names;
}

OutputNames OutputNames::Dbf(const std::filesystem::path& base) {
  OutputNames names;
  names.base_ = base;
  names.main_ = WithExtension(base, kDbfExtension);
  return names;
}

OutputNames OutputNames::Single(const std::filesystem::path& base, std::string_view extension) {
  OutputNames names;
  names.base_ = base;
  names.main_ = WithExtension(base, extension);
  return names;
}

OutputNames OutputNames::PhonebookSetAt(const std::filesystem::path& mainFile) {
  OutputNames names = PhonebookSet(BaseName(mainFile));
  // Put back after the set is derived: the user's "clients.dan" would otherwise become "clients"
  // plus the standard extension, a different file where case counts.
  names.main_ = mainFile;
  return names;
}

OutputNames OutputNames::DbfAt(const std::filesystem::path& mainFile) {
  OutputNames names = Dbf(BaseName(mainFile));
  names.main_ = mainFile;
  return names;
}

OutputNames OutputNames::SingleAt(const std::filesystem::path& mainFile) {
  // The empty extension only fills main_ until the next line sets it to the name given.
  OutputNames names = Single(BaseName(mainFile), {});
  names.main_ = mainFile;
  return names;
}

}  // namespace morvil
