// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#pragma once

#include <array>
#include <cstddef>

#include "language/translate.h"

namespace morvil {

// The nine transfers. The order is the table's: every front end that lists
// them (the command line, the main window, the tests) goes through it.
enum class TransferId {
  kDbfToDan,
  kDanToDbf,
  kDanToPkg,
  kDanToVcf,
  kDanToCsv,
  kDbfToVcf,
  kDbfToCsv,
  kVcfToDan,
  kCsvToDan,
};

// What a transfer reads.
enum class SourceKind { kDbase, kPhonebook, kVcard, kCsv };

// What a transfer writes.
enum class SinkKind { kPhonebook, kDbase, kWinPhone, kVcard, kCsv };

// The choices a transfer takes besides the ones every transfer takes (its
// sources, -o, --essai, the phonebook's page, the replacement rule).
enum TransferOption : unsigned {
  // Its values come through the field assignment of the settings file.
  kTakesAssignment = 1U << 0U,
  // The records marked deleted may be left out.
  kTakesSkipDeleted = 1U << 1U,
  // The source's page may be named, as its file cannot always say it.
  kTakesSourcePage = 1U << 2U,
  // The WinPhone layout's second address line, joined always.
  kTakesSecondLine = 1U << 3U,
  // Cards written as version 3.0.
  kTakesVcard3 = 1U << 4U,
  // The CSV separator, written or read.
  kTakesSeparator = 1U << 5U,
};

// Where the main window offers a transfer: the item of one of its two
// groups.
struct DesktopChoice {
  int typeTransfert = -1;    // "Type de transfert"
  int carnetsAdresses = -1;  // "Carnets d'adresses vCard et CSV"
};

struct Transfer {
  TransferId id;
  // As typed on the command line.
  const char* command;
  // The title of the window that runs it (French, the catalog's key).
  const char* title;
  SourceKind source;
  SinkKind sink;
  unsigned options;
  // The desktop help page that explains it.
  const char* helpTopic;
  DesktopChoice desktop;
  // The extension of a source the desktop opens with this transfer when the
  // file is handed over (a double click, a drop); empty: none, another
  // transfer takes that extension first.
  const char* openedExtension;

  [[nodiscard]] constexpr bool Takes(TransferOption option) const {
    return (options & option) != 0;
  }
};

inline constexpr char kHelpTopicDbfToPhonebook[] = "hc_DBFDAN5";
inline constexpr char kHelpTopicPhonebookToDbf[] = "hc_DANDBF";
inline constexpr char kHelpTopicAddressBooks[] = "hc_CARNETS";

// A CSV table goes to a phonebook in the window of the dBase files, which
// reads both; so does its help page. The main window lists it with the
// address books.
inline constexpr std::array<Transfer, 9> kTransfers = {{
    {.id = TransferId::kDbfToDan,
     .command = "dbf2dan",
     .title = N_("Transfert de dBase vers WinFax"),
     .source = SourceKind::kDbase,
     .sink = SinkKind::kPhonebook,
     .options = kTakesAssignment | kTakesSkipDeleted | kTakesSourcePage,
     .helpTopic = kHelpTopicDbfToPhonebook,
     .desktop = {0, -1},
     .openedExtension = ".dbf"},
    {.id = TransferId::kDanToDbf,
     .command = "dan2dbf",
     .title = N_("Transfert de WinFax vers dBase"),
     .source = SourceKind::kPhonebook,
     .sink = SinkKind::kDbase,
     .options = 0,
     .helpTopic = kHelpTopicPhonebookToDbf,
     .desktop = {1, -1},
     .openedExtension = ".dan"},
    {.id = TransferId::kDanToPkg,
     .command = "dan2pkg",
     .title = N_("Transfert de WinFax vers WinPhone"),
     .source = SourceKind::kPhonebook,
     .sink = SinkKind::kWinPhone,
     .options = kTakesSecondLine,
     .helpTopic = kHelpTopicPhonebookToDbf,
     .desktop = {2, -1},
     .openedExtension = ""},
    {.id = TransferId::kDanToVcf,
     .command = "dan2vcf",
     .title = N_("Transfert de WinFax vers vCard"),
     .source = SourceKind::kPhonebook,
     .sink = SinkKind::kVcard,
     .options = kTakesVcard3,
     .helpTopic = kHelpTopicAddressBooks,
     .desktop = {-1, 0},
     .openedExtension = ""},
    {.id = TransferId::kDanToCsv,
     .command = "dan2csv",
     .title = N_("Transfert de WinFax vers CSV"),
     .source = SourceKind::kPhonebook,
     .sink = SinkKind::kCsv,
     .options = kTakesSeparator,
     .helpTopic = kHelpTopicAddressBooks,
     .desktop = {-1, 1},
     .openedExtension = ""},
    {.id = TransferId::kDbfToVcf,
     .command = "dbf2vcf",
     .title = N_("Transfert de dBase vers vCard"),
     .source = SourceKind::kDbase,
     .sink = SinkKind::kVcard,
     .options = kTakesAssignment | kTakesSkipDeleted | kTakesVcard3 | kTakesSourcePage,
     .helpTopic = kHelpTopicAddressBooks,
     .desktop = {-1, 2},
     .openedExtension = ""},
    {.id = TransferId::kDbfToCsv,
     .command = "dbf2csv",
     .title = N_("Transfert de dBase vers CSV"),
     .source = SourceKind::kDbase,
     .sink = SinkKind::kCsv,
     .options = kTakesAssignment | kTakesSkipDeleted | kTakesSeparator | kTakesSourcePage,
     .helpTopic = kHelpTopicAddressBooks,
     .desktop = {-1, 3},
     .openedExtension = ""},
    {.id = TransferId::kVcfToDan,
     .command = "vcf2dan",
     .title = N_("Transfert de vCard vers WinFax"),
     .source = SourceKind::kVcard,
     .sink = SinkKind::kPhonebook,
     .options = 0,
     .helpTopic = kHelpTopicAddressBooks,
     .desktop = {-1, 4},
     .openedExtension = ".vcf"},
    {.id = TransferId::kCsvToDan,
     .command = "csv2dan",
     .title = N_("Transfert de dBase vers WinFax"),
     .source = SourceKind::kCsv,
     .sink = SinkKind::kPhonebook,
     .options = kTakesAssignment | kTakesSeparator | kTakesSourcePage,
     .helpTopic = kHelpTopicDbfToPhonebook,
     .desktop = {-1, 5},
     .openedExtension = ".csv"},
}};

// The table's row of a transfer.
[[nodiscard]] constexpr const Transfer& TransferOf(TransferId id) {
  return kTransfers[static_cast<std::size_t>(id)];
}

namespace detail {
constexpr bool TableInIdOrder() {
  for (std::size_t i = 0; i < kTransfers.size(); ++i) {
    if (static_cast<std::size_t>(kTransfers[i].id) != i) return false;
  }
  return true;
}
}  // namespace detail
static_assert(detail::TableInIdOrder(), "TransferOf indexes the table by id");

}  // namespace morvil
