// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#include "cli/show_command.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <system_error>
#include <vector>

#include "cli/json_writer.h"
#include "cli/terminal_text.h"
#include "formats/files/output_names.h"
#include "formats/files/runtime_error.h"
#include "language/translate.h"
#include "transfers/drivers/messages.h"
#include "transfers/engine/source_kind.h"

namespace morvil::cli {

namespace {

// A column is never narrowed below this (or its own width): past it, the
// columns that do not fit are left out and counted.
constexpr std::size_t kNarrowestColumn = 8;
constexpr std::size_t kColumnGap = 2;
constexpr char kCutMark[] = "*";
constexpr char kEllipsis[] = "…";

// Characters, not bytes: every text here is UTF-8.
std::size_t Width(const std::string& text) {
  std::size_t width = 0;
  for (const char c : text) width += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return width;
}

// `text` and `mark` padded or cut to `width` characters (the mark not
// counted), the last one an ellipsis when cut.
std::string Fit(const std::string& text, std::size_t width, const char* mark) {
  if (Width(text) <= width) return text + mark + std::string(width - Width(text), ' ');
  std::string out;
  std::size_t kept = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const bool starts = (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80;
    if (starts && ++kept == width) break;
    out += text[i];
  }
  return out + kEllipsis + mark;
}

std::size_t TerminalWidth(const Console& console) {
  winsize size{};
  if (console.out == stdout && ::isatty(STDOUT_FILENO) == 1 &&
      ::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) {
    return size.ws_col;
  }
  if (const char* columns = std::getenv("COLUMNS")) {
    const long value = std::strtol(columns, nullptr, 10);
    if (value > 0) return static_cast<std::size_t>(value);
  }
  return 80;
}

std::filesystem::path Absolute(const std::filesystem::path& path) {
  std::error_code ec;
  std::filesystem::path absolute = std::filesystem::absolute(path, ec);
  if (ec) ThrowFromErrno(ec.value());
  return absolute;
}

const char* KindName(Preview::Source source) {
  switch (source) {
    case Preview::Source::kDbf:
      return "dBase";
    case Preview::Source::kCsv:
      return "CSV";
    case Preview::Source::kVcard:
      return "vCard";
    case Preview::Source::kPhonebook3:
    case Preview::Source::kPhonebook5:
      break;
  }
  return "annuaire";
}

const char* KindId(Preview::Source source) {
  switch (source) {
    case Preview::Source::kDbf:
      return "dbase";
    case Preview::Source::kCsv:
      return "csv";
    case Preview::Source::kVcard:
      return "vcard";
    case Preview::Source::kPhonebook3:
    case Preview::Source::kPhonebook5:
      break;
  }
  return "phonebook";
}

}  // namespace

std::string PreviewTable(const Preview& preview, std::size_t width) {
  // The record number first, then the columns the transfer feeds.
  std::vector<std::size_t> shown;
  for (std::size_t c = 0; c < preview.columns.size(); ++c) {
    if (preview.fed[c]) shown.push_back(c);
  }
  std::vector<std::vector<Preview::Cell>> lines(preview.rows.size() + 1);
  lines[0].push_back({Tr("n°")});
  // The assignment's captions in the interface's language; a dBase file's
  // field names stay as the file spells them.
  for (const std::size_t c : shown) {
    lines[0].push_back({TerminalText(Tr(preview.columns[c]))});
  }
  bool anyCut = false;
  for (std::size_t r = 0; r < preview.rows.size(); ++r) {
    lines[r + 1].push_back({std::to_string(preview.numbers[r])});
    for (const std::size_t c : shown) {
      const Preview::Cell& cell = preview.rows[r][c];
      lines[r + 1].push_back({TerminalText(cell.text), cell.cut});
      anyCut = anyCut || preview.rows[r][c].cut;
    }
  }
  std::vector<std::size_t> widths(shown.size() + 1, 0);
  for (const std::vector<Preview::Cell>& line : lines) {
    for (std::size_t c = 0; c < line.size(); ++c) {
      widths[c] = std::max(widths[c], Width(line[c].text) + (line[c].cut ? 1 : 0));
    }
  }
  auto total = [&] {
    std::size_t sum = kColumnGap * (widths.size() - 1);
    for (const std::size_t w : widths) sum += w;
    return sum;
  };
  // The widest column gives way first, so that short columns stay whole.
  while (total() > width) {
    const auto widest = std::max_element(widths.begin() + 1, widths.end());
    if (widest == widths.end() || *widest <= kNarrowestColumn) break;
    --*widest;
  }
  std::size_t leftOut = 0;
  while (total() > width && widths.size() > 2) {
    widths.pop_back();
    ++leftOut;
  }
  std::string table;
  for (const std::vector<Preview::Cell>& line : lines) {
    std::string row;
    for (std::size_t c = 0; c < widths.size(); ++c) {
      if (c > 0) row += std::string(kColumnGap, ' ');
      // The mark of a cut value survives the narrowing of its column.
      const Preview::Cell& cell = line[c];
      row += cell.cut ? Fit(cell.text, widths[c] - 1, kCutMark) : Fit(cell.text, widths[c], "");
    }
    row.erase(row.find_last_not_of(' ') + 1);
    table += row + "\n";
  }
  if (leftOut > 0) {
    table += Fill(TrN("(%1 colonne de plus : --json les donne toutes)",
                      "(%1 colonnes de plus : --json les donne toutes)",
                      static_cast<std::int64_t>(leftOut)),
                  {std::to_string(leftOut)}) +
             "\n";
  }
  if (anyCut) {
    table += Fill(Tr("%1 : valeur coupée à la largeur du champ"), {kCutMark}) + "\n";
  }
  // Said below the table rather than in it: a mark in the number column
  // would take the width of the values.
  std::string deleted;
  for (std::size_t r = 0; r < preview.rows.size() && r < preview.deleted.size(); ++r) {
    if (!preview.deleted[r]) continue;
    deleted += (deleted.empty() ? "" : ", ") + std::to_string(preview.numbers[r]);
  }
  if (!deleted.empty()) {
    table += Fill(Tr("fiches marquées supprimées, que le transfert écrit : %1"), {deleted}) + "\n";
  }
  return table;
}

std::string PreviewJson(const Preview& preview, const std::string& source) {
  JsonWriter json;
  json.BeginObject();
  json.Key("source").String(source);
  json.Key("kind").String(KindName(preview.source));
  json.Key("version");
  switch (preview.source) {
    case Preview::Source::kDbf:
    case Preview::Source::kCsv:
    case Preview::Source::kVcard:
      json.Null();
      break;
    case Preview::Source::kPhonebook3:
      json.Number(3);
      break;
    case Preview::Source::kPhonebook5:
      json.Number(5);
      break;
  }
  json.Key("recordCount").Number(preview.recordCount);
  json.Key("columns").BeginArray();
  for (std::size_t c = 0; c < preview.columns.size(); ++c) {
    json.BeginObject().Key("name").String(preview.columns[c]).Key("fed").Bool(preview.fed[c]);
    json.EndObject();
  }
  json.EndArray();
  json.Key("records").BeginArray();
  for (std::size_t r = 0; r < preview.rows.size(); ++r) {
    json.BeginObject().Key("number").Number(preview.numbers[r]);
    json.Key("values").BeginArray();
    for (const Preview::Cell& cell : preview.rows[r]) json.String(cell.text);
    json.EndArray();
    json.Key("cut").BeginArray();
    for (const Preview::Cell& cell : preview.rows[r]) json.Bool(cell.cut);
    json.EndArray();
    json.Key("deleted").Bool(r < preview.deleted.size() && preview.deleted[r]);
    json.EndObject();
  }
  json.EndArray();
  // "kind" keeps its French word for the scripts that read it; "kindId" says
  // the same in a word that never changes with the language.
  json.Key("kindId").String(KindId(preview.source));
  json.EndObject();
  return json.text() + "\n";
}

int Show(const Invocation& invocation, const Console& console, const AssignmentOf& assignmentOf) {
  PreviewRequest request(TransferOptionsFor(invocation, console));
  request.source = Absolute(invocation.source);
  request.rows = invocation.rows;
  request.secondLine = invocation.secondLine;
  const SourceKind kind = SourceKindOf(request.source, *request.options.fileSystem);
  std::optional<TransferId> transfer = invocation.transfer;
  if (transfer && TransferOf(*transfer).source != kind) {
    std::fprintf(console.streams.err, "morvil-cli: %s\n",
                 Fill(Tr("%1 : %2 ne lit pas ce genre de fichier"),
                      {TerminalText(DisplayPath(request.source)), TransferOf(*transfer).command})
                     .c_str());
    return kExitFailed;
  }
  // Unless told, the transfer a source of its kind goes to: a phonebook to
  // dBase, every other source to a phonebook.
  if (!transfer) {
    switch (kind) {
      case SourceKind::kVcard:
        transfer = TransferId::kVcfToDan;
        break;
      case SourceKind::kPhonebook:
        transfer = TransferId::kDanToDbf;
        break;
      case SourceKind::kDbase:
        transfer = TransferId::kDbfToDan;
        break;
      case SourceKind::kCsv:
        transfer = TransferId::kCsvToDan;
        break;
    }
  }
  if (TransferOf(*transfer).Takes(kTakesAssignment)) {
    const std::optional<SourceAssignment> assignment =
        assignmentOf(request.source, request.options);
    if (!assignment) return kExitFailed;
    request.fieldMap = assignment->fields;
    request.phonesByType = assignment->phonesByType;
  }
  const std::optional<Preview> preview = PreviewTransfer(*transfer, request);
  if (!preview) {
    std::fprintf(console.streams.err, "morvil-cli: %s\n", Tr(kUnrecognisedPhonebookMessage));
    return kExitFailed;
  }
  const ShownNames* names = console.streams.names;
  // Said as the transfer says them, before what it would write.
  for (const std::string& note : preview->notes) {
    std::fprintf(console.streams.err, "morvil-cli: %s\n",
                 Fill(Tr("avertissement : %1"),
                      {TerminalText(names != nullptr ? names->InMessage(note) : note)})
                     .c_str());
  }
  const std::string json =
      invocation.json ? PreviewJson(*preview, DisplayPath(request.source)) : std::string();
  const std::string text = !invocation.json   ? PreviewTable(*preview, TerminalWidth(console))
                           : names != nullptr ? names->InJson(json)
                                              : json;
  std::fputs(text.c_str(), console.out);
  return kExitOk;
}

}  // namespace morvil::cli
