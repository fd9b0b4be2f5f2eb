// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "transfers/drivers/field_map.h"
#include "transfers/drivers/phones_by_type.h"
#include "transfers/drivers/transfer_options.h"
#include "transfers/engine/transfer_table.h"

namespace morvil {

// The first records of a source as its transfer writes them, for a look
// before anything is written: the target's own columns, and each value as
// the written file gives it back to its reader. Texts are UTF-8.
struct Preview {
  enum class Source { kDbf, kCsv, kVcard, kPhonebook3, kPhonebook5 };
  struct Cell {
    std::string text;  // as the target holds it
    bool cut = false;  // the target keeps less than the source has
  };
  Source source = Source::kDbf;
  SinkKind target = SinkKind::kPhonebook;
  // The target's captions, one per column: the assignment's items for a
  // phonebook, the field names for a dBase file, the properties (with their
  // parameters) for cards, the header for CSV.
  std::vector<std::string> columns;
  // Per column: whether the transfer feeds it (a dBase or CSV source through
  // the assignment; always for the other sources).
  std::vector<bool> fed;
  // Per row: the record number in the source (from 1) and one cell per column.
  std::vector<std::int32_t> numbers;
  std::vector<std::vector<Cell>> rows;
  // Per row, when the source marks records deleted: whether it is one (the
  // transfer writes it unless told to leave such records out, and then the
  // preview leaves it out too). Empty for a source that marks none.
  std::vector<bool> deleted;
  // Records the transfer writes, from the whole source; -1 when a window has
  // not counted them (an assignment that takes nothing yet).
  std::int32_t recordCount = 0;
  // Records marked deleted that the transfer was told to leave out: not in
  // recordCount, not shown.
  std::int32_t leftOut = 0;
  // What the transfer would say about the run as a whole before its records:
  // the source's page unknown or guessed, items naming a field the source
  // lacks.
  std::vector<std::string> notes;
};

// What a preview is asked for: the source and the choices its transfer takes.
struct PreviewRequest {
  explicit PreviewRequest(TransferOptions runOptions) : options(std::move(runOptions)) {}

  std::filesystem::path source;
  TransferOptions options;
  // For the transfers that take their values through the assignment.
  FieldMap fieldMap;
  // A CSV source's telephones placed by their type.
  std::vector<PhoneColumns> phonesByType;
  // The WinPhone layout's second address line, joined always.
  bool secondLine = false;
  // At most this many records are shown; all are counted.
  std::int32_t rows = 10;
};

// What transfer `id` writes from the request's source. Nothing for a
// phonebook source of neither version. The source is refused as the
// transfer refuses it (not a vCard, a broken CSV row...), with the same
// error; an assignment that takes nothing gives rows of unfed columns.
[[nodiscard]] std::optional<Preview> PreviewTransfer(TransferId id, const PreviewRequest& request);

}  // namespace morvil
