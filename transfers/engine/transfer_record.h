// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#pragma once

#include <cstdint>
#include <vector>

#include "formats/phonebook/phonebook.h"
#include "transfers/drivers/contact_mapping.h"
#include "transfers/drivers/report_builder.h"
#include "transfers/engine/transfer_user.h"

namespace morvil {

// The fields a record has: a version 3 phonebook's 13, or the 22 of a
// version 5 phonebook that every other source is read into.
enum class RecordLayout { kFields3, kFields5 };

// How a record's texts are held. Record text is Windows-1252, fit for the
// phonebook's page (what a phonebook holds, and what a dBase file read for a
// phonebook gives); UTF-8 keeps every character of a source that has more.
// A phonebook read for a vCard or CSV file hands its page's own bytes, which
// go to UTF-8 in one pass, with no Windows-1252 form on the way.
enum class RecordText { kWindows1252, kUtf8, kPageBytes };

// One record on its way from a source to a sink. The loop keeps one for the
// whole run, so that a record allocates nothing once the first is read.
struct TransferRecord {
  // The record's place in the source, from 1, records left out included.
  std::int32_t number = 0;
  // The source marks the record deleted (a dBase file's deletion flag).
  bool deleted = false;
  // Read, counted, and not to be written (a deleted record left out).
  bool leftOut = false;
  RecordLayout layout = RecordLayout::kFields5;
  RecordText text = RecordText::kWindows1252;
  // The one of these the layout and the text say.
  Phonebook3Values fields3;
  Phonebook5Values fields5;
  Utf8Record5 utf8;
  Phonebook3Bytes bytes3;
  Phonebook5Bytes bytes5;
  // Characters of the source the phonebook's page lacks, spelt out on the
  // way in, each once.
  std::vector<char32_t> spelled;
};

// What a source and a sink tell about a record as they handle it: the
// user's notes and warnings, and the report's account.
struct RecordContext {
  TransferUser& user;
  ReportBuilder& report;
};

}  // namespace morvil
