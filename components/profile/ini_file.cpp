// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#include "components/profile/ini_file.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "formats/files/fileio.h"
#include "formats/files/output_names.h"
#include "formats/files/runtime_error.h"
#include "formats/text/codepage.h"
#include "formats/text/utf8.h"
#include "language/translate.h"

namespace morvil::ini {

namespace {

namespace fs = std::filesystem;

// A settings file is a few hundred bytes. Anything past this is not one (a
// device, a disk image named by mistake): it reads as missing and is never
// rewritten, rather than being loaded whole into memory.
constexpr std::int64_t kMaxFileSize = 16 * 1024 * 1024;

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

// Around names and values the file format trims tabs as well as blanks.
constexpr std::string_view kIniBlanks = " \t";

constexpr char kNotAnIniFile[] = N_("n'est pas un fichier d'initialisation");

bool IsBlank(char c) { return kIniBlanks.find(c) != std::string_view::npos; }

std::string_view Trim(std::string_view s) { return TrimBlanks(s, kIniBlanks); }

// Texts reach Windows' functions as C strings: nothing after a NUL exists.
std::string_view UpToNul(std::string_view s) { return s.substr(0, s.find('\0')); }

AnsiString CutToProfileText(std::string_view s) {
  s = UpToNul(s);
  return AnsiString(s.substr(0, kMaxProfileText));
}

// Strict UTF-8 (no overlong forms, no surrogates, nothing above U+10FFFF).
// A file counts as UTF-8 only if it also holds a multi-byte sequence: plain
// ASCII is just as well Windows-1252, the format's own code page.
bool LooksLikeUtf8(std::string_view s) {
  bool multiByte = false;
  for (std::size_t i = 0; i < s.size();) {
    const std::size_t at = i;
    if (!utf8::Next(s, i)) return false;
    multiByte = multiByte || i - at > 1;
  }
  return multiByte;
}

// The file as it is on disk, and how its texts are spelt.
struct IniText {
  std::string bytes;
  // Why a file that is there could not be read, when it could not.
  std::optional<RuntimeError> unreadable;
  std::size_t bodyStart = 0;  // after a UTF-8 byte order mark
  bool utf8 = false;
  std::string_view eol = "\n";  // line ending for lines we add
};

enum class LoadResult { kLoaded, kMissing, kUnreadable };

LoadResult Load(const fs::path& path, IniText& ini, fileio::FileSystem& fileSystem) {
  std::error_code ec;
  const fs::file_status status = fs::status(path, ec);
  if (status.type() == fs::file_type::not_found) return LoadResult::kMissing;
  // Opening a FIFO or a device could block or never end.
  if (ec) {
    ini.unreadable = RuntimeErrorFromErrno(ec.value());
    return LoadResult::kUnreadable;
  }
  if (status.type() != fs::file_type::regular) {
    ini.unreadable = RuntimeError(kRefused, Tr(kNotAnIniFile));
    return LoadResult::kUnreadable;
  }
  try {
    fileio::InputFile in = fileio::InputFile::Open(path, fileSystem);
    const std::int64_t size = in.Size();
    if (size > kMaxFileSize) {
      ini.unreadable = RuntimeError(kRefused, Tr(kNotAnIniFile));
      return LoadResult::kUnreadable;
    }
    ini.bytes.resize(static_cast<std::size_t>(size));
    ini.bytes.resize(in.ReadAt(0, ini.bytes.data(), ini.bytes.size()));
    in.Close();
  } catch (const RuntimeError& error) {
    ini.unreadable = error;
    return LoadResult::kUnreadable;
  }
  const std::string_view all = ini.bytes;
  if (all.substr(0, kUtf8Bom.size()) == kUtf8Bom) {
    ini.bodyStart = kUtf8Bom.size();
    ini.utf8 = true;
  } else {
    ini.utf8 = LooksLikeUtf8(all);
  }
  // Lines we add follow the file's own convention, taken from its first line.
  const std::size_t firstBreak = all.find('\n');
  if (firstBreak != std::string_view::npos && firstBreak > 0 && all[firstBreak - 1] == '\r') {
    ini.eol = "\r\n";
  }
  return LoadResult::kLoaded;
}

enum class LineKind { kOther, kSection, kEntry };

// One line of the file, as offsets into its bytes.
struct Line {
  std::size_t begin = 0;
  std::size_t contentEnd = 0;  // before "\r\n" or "\n"
  std::size_t end = 0;         // after the line break, if any
  LineKind kind = LineKind::kOther;
  std::string_view name;       // section or entry name, trimmed
  std::size_t valueBegin = 0;  // entries: after "=" and the blanks that follow it
  std::string_view value;      // entries: trimmed
};

Line ParseLine(std::string_view all, std::size_t begin) {
  Line line;
  line.begin = begin;
  const std::size_t lf = all.find('\n', begin);
  line.end = lf == std::string_view::npos ? all.size() : lf + 1;
  line.contentEnd = lf == std::string_view::npos ? all.size() : lf;
  if (line.contentEnd > begin && all[line.contentEnd - 1] == '\r') --line.contentEnd;
  const std::string_view content = all.substr(begin, line.contentEnd - begin);
  const std::string_view trimmed = Trim(content);
  if (trimmed.empty() || trimmed.front() == ';') return line;
  if (trimmed.front() == '[') {
    const std::size_t close = trimmed.find(']');
    line.kind = LineKind::kSection;
    line.name = Trim(trimmed.substr(1, close == std::string_view::npos ? close : close - 1));
    return line;
  }
  const std::size_t eq = content.find('=');
  if (eq == std::string_view::npos) return line;
  line.kind = LineKind::kEntry;
  line.name = Trim(content.substr(0, eq));
  std::size_t v = eq + 1;
  while (v < content.size() && IsBlank(content[v])) ++v;
  line.valueBegin = begin + v;
  line.value = Trim(content.substr(v));
  return line;
}

AnsiString FromFile(std::string_view s, bool utf8) { return utf8 ? Utf8ToAnsi(s) : AnsiString(s); }

std::string ToFile(AnsiView s, bool utf8) { return utf8 ? AnsiToUtf8(s) : std::string(s); }

// Windows matches names without regard to case, letters of the code page
// included: "Qualité" finds "QUALITÉ".
bool SameName(std::string_view inFile, bool utf8, AnsiView wanted) {
  const AnsiString name = FromFile(inFile, utf8);
  return name.size() == wanted.size() &&
         std::equal(name.begin(), name.end(), wanted.begin(), [](char a, char b) {
           return AnsiUpperChar(static_cast<unsigned char>(a)) ==
                  AnsiUpperChar(static_cast<unsigned char>(b));
         });
}

// Where a section and one of its entries sit in the file.
struct Location {
  std::optional<Line> section;
  std::optional<Line> entry;
  std::size_t sectionContentEnd = 0;  // after the last non-blank line of the section
  bool lastLineHasBreak = true;       // of that line
};

Location Find(const IniText& ini, AnsiView section, AnsiView entry) {
  Location at;
  const std::string_view all = ini.bytes;
  bool inSection = false;
  for (std::size_t pos = ini.bodyStart; pos < all.size();) {
    const Line line = ParseLine(all, pos);
    pos = line.end;
    if (line.kind == LineKind::kSection) {
      // Only the first section of a name counts, as with Windows.
      if (at.section) break;
      inSection = SameName(line.name, ini.utf8, section);
      if (inSection) at.section = line;
    }
    if (!inSection) continue;
    if (!Trim(all.substr(line.begin, line.contentEnd - line.begin)).empty()) {
      at.sectionContentEnd = line.end;
      at.lastLineHasBreak = all[line.end - 1] == '\n';
    }
    if (line.kind == LineKind::kEntry && SameName(line.name, ini.utf8, entry)) {
      at.entry = line;
      break;
    }
  }
  return at;
}

// No text file holds a NUL byte: such a file is of another kind (a dBase file
// named by mistake, a UTF-16 file) and must never have lines added to it.
bool HoldsNul(std::string_view s) { return s.find('\0') != std::string_view::npos; }

// Ends the file's last line before lines are added after it. A last line cut
// after its carriage return lacks only the line feed: another carriage return
// would become part of its text.
void EndLastLine(std::string& out, std::string_view eol) {
  out.append(!out.empty() && out.back() == '\r' ? std::string_view("\n") : eol);
}

bool HasLineBreak(std::string_view s) { return s.find_first_of("\r\n") != std::string_view::npos; }

fs::path ConfigDirectory() {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  // Relative values are to be ignored, as the base-directory rules say.
  if (xdg != nullptr && xdg[0] == '/') return fs::path(xdg) / "morvil";
  const char* home = std::getenv("HOME");
  std::string homeDir = home != nullptr ? home : "";
  if (homeDir.empty()) {
    if (const passwd* pw = ::getpwuid(::getuid()); pw != nullptr && pw->pw_dir != nullptr) {
      homeDir = pw->pw_dir;
    }
  }
  return fs::path(homeDir.empty() ? "." : homeDir) / ".config" / "morvil";
}

bool IsBareName(const std::string& fileName) { return !fs::path(fileName).has_parent_path(); }

// A settings file kept as a link (dotfile managers do that) is written where
// the link points, so that the rename does not replace the link itself.
fs::path WriteTarget(const fs::path& path) {
  std::error_code ec;
  if (fs::is_symlink(path, ec)) {
    fs::path real = fs::weakly_canonical(path, ec);
    if (!ec) return real;
  }
  return path;
}

}  // namespace

fs::path ResolveProfilePath(const std::string& fileName) {
  if (IsBareName(fileName)) return ConfigDirectory() / fileName;
  return fs::path(fileName);
}

bool IsForeignFile(const std::string& fileName, fileio::FileSystem& fileSystem) noexcept {
  try {
    IniText ini;
    const LoadResult loaded = Load(ResolveProfilePath(fileName), ini, fileSystem);
    return loaded == LoadResult::kUnreadable || HoldsNul(ini.bytes);
  } catch (...) {
    return true;
  }
}

AnsiString GetPrivateProfileString(AnsiView section, AnsiView entry, AnsiView defaultText,
                                   const std::string& fileName,
                                   fileio::FileSystem& fileSystem) noexcept {
  try {
    section = Trim(UpToNul(section));
    entry = Trim(UpToNul(entry));
    if (section.empty() || entry.empty() || fileName.empty()) return CutToProfileText(defaultText);
    IniText ini;
    if (Load(ResolveProfilePath(fileName), ini, fileSystem) != LoadResult::kLoaded) {
      return CutToProfileText(defaultText);
    }
    const Location at = Find(ini, section, entry);
    if (!at.entry) return CutToProfileText(defaultText);
    return CutToProfileText(FromFile(UpToNul(at.entry->value), ini.utf8));
  } catch (...) {
    // Out of memory, at worst: the entry reads as missing.
    return AnsiString();
  }
}

EntriesRead GetPrivateProfileEntries(AnsiView section, const std::vector<AnsiView>& entries,
                                     AnsiView defaultText, const std::string& fileName,
                                     fileio::FileSystem& fileSystem) {
  EntriesRead read;
  read.texts.assign(entries.size(), CutToProfileText(defaultText));
  section = Trim(UpToNul(section));
  if (section.empty() || fileName.empty()) return read;
  IniText ini;
  const fs::path path = ResolveProfilePath(fileName);
  const LoadResult loaded = Load(path, ini, fileSystem);
  if (loaded == LoadResult::kMissing) return read;
  // A settings file that is there and that a failed call kept from being read
  // is told with the call's reason: it is no foreign file.
  if (loaded == LoadResult::kUnreadable && ini.unreadable && ini.unreadable->systemError() != 0) {
    RuntimeError error = *ini.unreadable;
    throw error.AboutFile(DisplayPath(path));
  }
  if (loaded == LoadResult::kUnreadable || HoldsNul(ini.bytes)) {
    read.file = FileState::kForeign;
    return read;
  }
  read.file = FileState::kLoaded;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const AnsiView entry = Trim(UpToNul(entries[i]));
    if (entry.empty()) continue;
    const Location at = Find(ini, section, entry);
    if (at.entry) read.texts[i] = CutToProfileText(FromFile(UpToNul(at.entry->value), ini.utf8));
  }
  return read;
}

namespace {

enum class EditResult { kChanged, kAlreadyThere, kRefused };

// Puts `entry`=`text` into the file's bytes in memory, every other line kept.
EditResult EditEntry(IniText& ini, AnsiView section, AnsiView entry, AnsiView text) {
  entry = Trim(UpToNul(entry));
  text = UpToNul(text);
  if (entry.empty()) return EditResult::kRefused;
  // Such names or texts would come back as other lines than those written.
  if (HasLineBreak(entry) || entry.find('=') != AnsiView::npos || entry.front() == '[' ||
      entry.front() == ';') {
    return EditResult::kRefused;
  }
  if (HasLineBreak(text)) return EditResult::kRefused;

  const std::string fileText = ToFile(text, ini.utf8);
  const std::string_view all = ini.bytes;
  const Location at = Find(ini, section, entry);
  std::string out;
  out.reserve(all.size() + section.size() + entry.size() + text.size() + 8);
  if (at.entry) {
    const std::size_t valueEnd = at.entry->contentEnd;
    const std::string_view old = all.substr(at.entry->valueBegin, valueEnd - at.entry->valueBegin);
    if (old == fileText) return EditResult::kAlreadyThere;
    out.append(all.substr(0, at.entry->valueBegin));
    out.append(fileText);
    out.append(all.substr(valueEnd));
  } else if (at.section) {
    const std::size_t insertAt = at.sectionContentEnd;
    out.append(all.substr(0, insertAt));
    if (!at.lastLineHasBreak) EndLastLine(out, ini.eol);
    out.append(ToFile(entry, ini.utf8)).append("=").append(fileText).append(ini.eol);
    out.append(all.substr(insertAt));
  } else {
    out.append(all);
    const std::string_view body = all.substr(ini.bodyStart);
    if (!body.empty()) {
      std::string_view rest = body;
      if (rest.back() == '\n') rest.remove_suffix(1);
      if (!rest.empty() && rest.back() == '\r') rest.remove_suffix(1);
      const std::size_t lastBreak = rest.rfind('\n');
      const std::string_view lastLine =
          lastBreak == std::string_view::npos ? rest : rest.substr(lastBreak + 1);
      if (body.back() != '\n') EndLastLine(out, ini.eol);
      // A blank line between sections, unless the file already ends with one.
      if (!Trim(lastLine).empty()) out.append(ini.eol);
    }
    out.append("[").append(ToFile(section, ini.utf8)).append("]").append(ini.eol);
    out.append(ToFile(entry, ini.utf8)).append("=").append(fileText).append(ini.eol);
  }
  ini.bytes = std::move(out);
  return EditResult::kChanged;
}

// A file without a single write permission bit is read-only to its owner's
// eyes, whoever runs the program: root, whom access() lets write anything,
// must not rewrite it either. access() then covers the rest (another owner,
// ACLs, a read-only mount).
std::optional<RuntimeError> RefuseReadOnly(const fs::path& path, fileio::FileSystem& fileSystem) {
  struct stat st {};
  if (fileSystem.Stat(path.c_str(), &st) != 0) return RuntimeErrorFromErrno(errno);
  if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) return RuntimeErrorFromErrno(EACCES);
  if (fileSystem.Access(path.c_str(), W_OK) != 0) return RuntimeErrorFromErrno(errno);
  return std::nullopt;
}

RuntimeError Refusal(const char* text) { return RuntimeError(kRefused, Tr(text)); }

}  // namespace

std::optional<RuntimeError> WritePrivateProfileEntries(
    AnsiView section, const std::vector<std::pair<AnsiView, AnsiView>>& entries,
    const std::string& fileName, fileio::FileSystem& fileSystem) {
  constexpr char kUnwritableLine[] = N_("ligne impossible dans un fichier d'initialisation");
  section = Trim(UpToNul(section));
  if (section.empty() || fileName.empty()) return Refusal(kUnwritableLine);
  if (HasLineBreak(section) || section.find(']') != AnsiView::npos) {
    return Refusal(kUnwritableLine);
  }

  const fs::path path = ResolveProfilePath(fileName);
  IniText ini;
  const LoadResult loaded = Load(path, ini, fileSystem);
  if (loaded == LoadResult::kUnreadable) return ini.unreadable;
  if (HoldsNul(ini.bytes)) return Refusal(kNotAnIniFile);
  const fs::path target = WriteTarget(path);
  if (loaded == LoadResult::kLoaded) {
    if (std::optional<RuntimeError> refused = RefuseReadOnly(target, fileSystem)) return refused;
  }

  bool changed = false;
  for (const auto& [entry, text] : entries) {
    switch (EditEntry(ini, section, entry, text)) {
      case EditResult::kRefused:
        return Refusal(kUnwritableLine);
      case EditResult::kChanged:
        changed = true;
        break;
      case EditResult::kAlreadyThere:
        break;
    }
  }
  if (!changed && loaded == LoadResult::kLoaded) return std::nullopt;  // leave the file alone

  // A Windows-1252 file whose only upper bytes were in the values replaced
  // would read back as UTF-8, and its other entries with other texts.
  if (!ini.utf8 && LooksLikeUtf8(ini.bytes)) {
    return Refusal(N_("l'écriture ferait lire le fichier dans un autre codage"));
  }

  if (loaded == LoadResult::kMissing && IsBareName(fileName)) {
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
  }
  try {
    fileio::OutputFile file = fileio::OutputFile::Create(target, fileSystem);
    file.Append(ini.bytes.data(), ini.bytes.size());
    file.Commit();
  } catch (const RuntimeError& error) {
    return error;
  }
  return std::nullopt;
}

bool WritePrivateProfileString(AnsiView section, AnsiView entry, AnsiView text,
                               const std::string& fileName,
                               fileio::FileSystem& fileSystem) noexcept {
  try {
    return !WritePrivateProfileEntries(section, {{entry, text}}, fileName, fileSystem);
  } catch (...) {
    // Out of memory: a failed write is the caller's to ignore.
    return false;
  }
}

}  // namespace morvil::ini
