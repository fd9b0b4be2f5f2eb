// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace morvil::cli {

// A text taken from a file (a value, a field or column name, a file name)
// as it may be printed to a terminal: each control character (C0, DEL, C1)
// or run of them one blank, so that no escape sequence, carriage return or
// bell of a file reaches the terminal or breaks a table's lines. Bytes that
// are not UTF-8 can only come from a file name: the word holding them is
// printed as ShellQuoted gives it.
[[nodiscard]] std::string TerminalText(std::string_view text);

// The same for a text of several lines: its line breaks (LF, CR LF) kept.
[[nodiscard]] std::string TerminalLines(std::string_view text);

// A file name as `ls` quotes it for the shell when it holds bytes that are
// not UTF-8 or control characters ('caf'$'\351''.DAN'): printable, and typed
// back as it stands, it names the same file. Any other name is returned as
// it is.
[[nodiscard]] std::string ShellQuoted(std::string_view name);

// The words a run prints in place of some of its file names: standard input
// and output stand behind files the messages would otherwise name, and a
// name that is not UTF-8 is quoted whole, spaces and all, where it appears
// (TerminalText can only guess where such a name ends).
class ShownNames {
 public:
  // `name` as messages would print it (a display path), shown as `shown`,
  // and in JSON as `inJson`.
  void Add(std::string name, std::string shown, std::string inJson);
  // A file name of the run, quoted wherever it appears when it needs to be.
  void AddFileName(const std::string& name);

  // `text` with every name replaced by its shown form.
  [[nodiscard]] std::string InMessage(std::string_view text) const;
  // `text`, a JSON document, with every name replaced by its JSON form.
  [[nodiscard]] std::string InJson(std::string_view text) const;

 private:
  struct Entry {
    std::string name;
    std::string shown;  // unused for a file name: quoted where it is found
    std::string inJson;
    bool fileName = false;
  };
  void Insert(Entry entry);
  std::vector<Entry> entries_;
};

}  // namespace morvil::cli
