// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#include "cli/terminal_text.h"

#include <algorithm>
#include <filesystem>
#include <optional>

#include "formats/text/utf8.h"
#include "language/translate.h"

namespace morvil::cli {

namespace {

bool IsControl(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

bool IsUtf8WithoutControls(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    const std::optional<char32_t> c = utf8::Next(text, i);
    if (!c || IsControl(*c)) return false;
  }
  return true;
}

bool IsBlank(char c) { return c == ' ' || c == '\n' || c == '\r'; }

// Sentence marks that follow a file name in a message, never part of it.
bool IsTrailingMark(char c) { return c == '.' || c == ',' || c == ';' || c == ':' || c == ')'; }

// Every word holding a byte that is not UTF-8, quoted: such bytes come from
// file names only, whose ends the message no longer marks. The word ends at
// a blank, less the sentence's own mark after it.
std::string QuotedMalformedWords(std::string_view text) {
  std::string out;
  std::size_t done = 0;
  std::size_t i = 0;
  while (i < text.size()) {
    const std::size_t at = i;
    if (utf8::Next(text, i)) continue;
    std::size_t start = at;
    while (start > done && !IsBlank(text[start - 1])) --start;
    std::size_t end = at + 1;
    while (end < text.size() && !IsBlank(text[end])) ++end;
    while (end > at + 1 && IsTrailingMark(text[end - 1])) --end;
    out.append(text.substr(done, start - done));
    out += ShellQuoted(text.substr(start, end - start));
    done = end;
    i = end;
  }
  if (done == 0) return std::string(text);
  out.append(text.substr(done));
  return out;
}

std::string Cleaned(std::string_view raw, bool keepLines) {
  const std::string text = QuotedMalformedWords(raw);
  std::string out;
  out.reserve(text.size());
  bool inRun = false;
  std::size_t i = 0;
  while (i < text.size()) {
    const std::size_t start = i;
    const std::optional<char32_t> c = utf8::Next(text, i);
    if (keepLines && c && (*c == '\n' || (*c == '\r' && i < text.size() && text[i] == '\n'))) {
      out += static_cast<char>(*c);
      inRun = false;
      continue;
    }
    if (c && IsControl(*c)) {
      if (!inRun) out += ' ';
      inRun = true;
      continue;
    }
    inRun = false;
    out.append(text.data() + start, i - start);
  }
  return out;
}

void AppendEscaped(unsigned char byte, std::string& out) {
  switch (byte) {
    case '\a':
      out += "\\a";
      return;
    case '\b':
      out += "\\b";
      return;
    case '\t':
      out += "\\t";
      return;
    case '\n':
      out += "\\n";
      return;
    case '\v':
      out += "\\v";
      return;
    case '\f':
      out += "\\f";
      return;
    case '\r':
      out += "\\r";
      return;
    default:
      break;
  }
  out += '\\';
  out += static_cast<char>('0' + (byte >> 6));
  out += static_cast<char>('0' + ((byte >> 3) & 7));
  out += static_cast<char>('0' + (byte & 7));
}

void Replace(std::string& text, const std::string& name, const std::string& by) {
  if (name.empty()) return;
  for (std::size_t at = text.find(name); at != std::string::npos;
       at = text.find(name, at + by.size())) {
    text.replace(at, name.size(), by);
  }
}

// How the messages call a file %1, and what they say of a stream instead, in
// the interface's language: the words are found translated, as the message
// was, or an English message would keep "The file standard input".
struct StreamPhrase {
  const char* asFile;
  const char* asStream;
  bool startsSentence;
};
constexpr StreamPhrase kStreamPhrases[] = {
    // TRANSLATORS: these start the messages that name a file ("Le fichier
    // vCard %1, ligne %2 : ...", "Le fichier %1 n'est pas un fichier
    // dBase."): translate each as those messages begin it, so that standard
    // input there is not called a file.
    {N_("Le fichier vCard %1"), N_("%1 (vCard)"), true},
    {N_("le fichier vCard %1"), N_("%1 (vCard)"), false},
    {N_("Le fichier CSV %1"), N_("%1 (CSV)"), true},
    {N_("le fichier CSV %1"), N_("%1 (CSV)"), false},
    {N_("Le fichier de sortie %1"), "%1", true},
    {N_("le fichier de sortie %1"), "%1", false},
    {N_("Le fichier source %1"), "%1", true},
    {N_("le fichier source %1"), "%1", false},
    {N_("Le fichier %1"), "%1", true},
    {N_("le fichier %1"), "%1", false},
};

// A stream is not a file: "Le fichier l'entrée standard" would read wrong, so
// the words that call it a file go and the stream's name starts the sentence.
void ReplaceStreamCalledFile(std::string& text, const std::string& name, const std::string& shown) {
  if (name.empty() || shown.empty()) return;
  std::string capitalised = shown;
  if (capitalised[0] >= 'a' && capitalised[0] <= 'z') capitalised[0] -= 'a' - 'A';
  for (const StreamPhrase& phrase : kStreamPhrases) {
    Replace(text, Fill(Tr(phrase.asFile), {name}),
            Fill(Tr(phrase.asStream), {phrase.startsSentence ? capitalised : shown}));
  }
}

}  // namespace

std::string TerminalText(std::string_view text) { return Cleaned(text, false); }

std::string TerminalLines(std::string_view text) { return Cleaned(text, true); }

std::string ShellQuoted(std::string_view name) {
  if (IsUtf8WithoutControls(name)) return std::string(name);
  // Printable runs inside '...', the others as $'\ooo' between them.
  std::string out = "'";
  bool escaping = false;
  std::size_t i = 0;
  while (i < name.size()) {
    const std::size_t start = i;
    const std::optional<char32_t> c = utf8::Next(name, i);
    if (!c || IsControl(*c)) {
      if (!escaping) out += "'$'";
      escaping = true;
      for (std::size_t k = start; k < i; ++k) {
        AppendEscaped(static_cast<unsigned char>(name[k]), out);
      }
      continue;
    }
    if (escaping) out += "''";
    escaping = false;
    if (*c == '\'') {
      out += "'\\''";
    } else {
      out.append(name.substr(start, i - start));
    }
  }
  out += '\'';
  return out;
}

void ShownNames::Insert(Entry entry) {
  // The longest first: a file's name goes whole before its directory's.
  const auto at = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& other) {
    return other.name.size() < entry.name.size();
  });
  entries_.insert(at, std::move(entry));
}

void ShownNames::Add(std::string name, std::string shown, std::string inJson) {
  Insert({std::move(name), std::move(shown), std::move(inJson), false});
}

void ShownNames::AddFileName(const std::string& name) {
  // A name that is UTF-8 is printed as other texts are, its controls made
  // blanks. Its directories too, which messages name on their own ("répertoire de
  // sortie ..."). JSON keeps its own rule for such names.
  for (std::filesystem::path path(name); !path.empty() && path != path.parent_path();
       path = path.parent_path()) {
    if (utf8::FirstInvalid(path.native()) == std::string::npos) break;
    Insert({path.native(), {}, path.native(), true});
  }
}

std::string ShownNames::InMessage(std::string_view text) const {
  std::string out(text);
  for (const Entry& entry : entries_) {
    if (!entry.fileName) {
      ReplaceStreamCalledFile(out, entry.name, entry.shown);
      Replace(out, entry.name, entry.shown);
      continue;
    }
    for (std::size_t at = out.find(entry.name); at != std::string::npos;) {
      // A directory's name goes on with the file in it (an output named
      // after its source, inside the directory given): quoted as one.
      std::size_t end = at + entry.name.size();
      if (end < out.size() && out[end] == '/') {
        while (end < out.size() && !IsBlank(out[end])) ++end;
        while (IsTrailingMark(out[end - 1])) --end;
      }
      const std::string quoted = ShellQuoted(std::string_view(out).substr(at, end - at));
      out.replace(at, end - at, quoted);
      at = out.find(entry.name, at + quoted.size());
    }
  }
  return out;
}

std::string ShownNames::InJson(std::string_view text) const {
  std::string out(text);
  for (const Entry& entry : entries_) Replace(out, entry.name, entry.inJson);
  return out;
}

}  // namespace morvil::cli
