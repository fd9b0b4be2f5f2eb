// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#include "transfers/engine/preview.h"

#include <algorithm>
#include <array>
#include <limits>
#include <memory>

#include "formats/dbase/dbf.h"
#include "formats/files/output_names.h"
#include "formats/files/runtime_error.h"
#include "formats/phonebook/phonebook.h"
#include "formats/text/codepage.h"
#include "transfers/drivers/report_builder.h"
#include "transfers/drivers/transfer_result.h"
#include "transfers/engine/prepared_cells.h"
#include "transfers/engine/record_loop.h"
#include "transfers/engine/transfer_parts.h"

namespace morvil {

namespace {

// A preview asks nobody anything and shows no box per record; it keeps the
// notes about the run as a whole for its caller.
class NoteKeeper : public TransferUser {
 public:
  explicit NoteKeeper(std::vector<std::string>& notes) : notes_(notes) {}
  bool AskYesNo(const std::string&, const std::string&) override { return false; }
  void ShowMessage(MessageType, const std::string&) override {}
  void WarnRecord(std::int32_t, const std::string&, const std::string&) override {}
  void Note(const std::string& text) override { notes_.push_back(text); }
  void ShowProgress(std::int32_t) override {}
  void SetProgress(std::int32_t) override {}
  void SetBusy(bool) override {}

 private:
  std::vector<std::string>& notes_;
};

// The report of the shown records, every change of each kept: the cut marks
// are the cuts the transfer's account tells.
class ShownReport {
 public:
  explicit ShownReport(OemCodePage page)
      : builder_(report_, std::numeric_limits<std::int32_t>::max(), page) {}
  ReportBuilder& builder() { return builder_; }
  // The fields cut in the record prepared since the last call, by caption.
  std::vector<std::string> TakeCuts() {
    std::vector<std::string> cut;
    for (const TransferReport::Change& change : report_.changes) {
      if (change.kind == TransferReport::Change::Kind::kCut) cut.push_back(change.field);
    }
    report_.changes.clear();
    return cut;
  }

 private:
  TransferReport report_;
  ReportBuilder builder_;
};

// The rows of a preview, each from the record as the target prepared it in
// memory, read back the way the target's reader reads the file.
class PreviewRows {
 public:
  PreviewRows(Preview& preview, const PreviewRequest& request, TransferId transfer)
      : transfer_(TransferOf(transfer)),
        preview_(preview),
        request_(request),
        page_(CodePage::Oem(request.options.page)),
        separator_(request.options.csvSeparator != 0 ? request.options.csvSeparator : ',') {}

  [[nodiscard]] const Transfer& transfer() const { return transfer_; }

  [[nodiscard]] bool Full() const {
    return static_cast<std::int32_t>(preview_.rows.size()) >= request_.rows;
  }

  // The items a phonebook's columns are, fed as the source feeds them.
  void SetPhonebookFed(const std::array<bool, FieldMap::kUsedEntries>& fed) { phonebookFed_ = fed; }

  void Take(std::int32_t number, const PreparedForm& form, const std::vector<std::string>& cuts) {
    std::vector<Preview::Cell> cells;
    if (form.dbase != nullptr) {
      DbaseCells(*form.dbase, cells);
    } else if (form.phonebook != nullptr) {
      PhonebookCells(*form.phonebook, cells);
    } else if (!form.header.empty() || preview_.target == SinkKind::kCsv) {
      CsvCells(form, cells);
    } else {
      CardCells(form.text, cells);
    }
    for (std::size_t c = 0; c < cells.size(); ++c) {
      cells[c].cut = std::find(cuts.begin(), cuts.end(), preview_.columns[c]) != cuts.end();
    }
    preview_.numbers.push_back(number);
    preview_.rows.push_back(std::move(cells));
  }

 private:
  void DbaseCells(const DbfFile& dbf, std::vector<Preview::Cell>& cells) {
    if (preview_.columns.empty()) {
      for (int k = 1; k <= dbf.FieldCount(); ++k) {
        preview_.columns.push_back(page_.ToUtf8(dbf.FieldName(k)));
        preview_.fed.push_back(true);
      }
    }
    cells.resize(preview_.columns.size());
    for (int k = 1; k <= dbf.FieldCount(); ++k) {
      dbf.GetPut(k, text_);
      cells[static_cast<std::size_t>(k - 1)].text = page_.ToUtf8(text_);
    }
  }

  void PhonebookCells(const Phonebook5File& phonebook, std::vector<Preview::Cell>& cells) {
    if (preview_.columns.empty()) {
      for (int item = 0; item < FieldMap::kUsedEntries; ++item) {
        const auto i = static_cast<std::size_t>(item);
        preview_.columns.push_back(AnsiToUtf8(FieldMap::Captions()[i]));
        preview_.fed.push_back(phonebookFed_[i]);
      }
    }
    phonebook.ReadFilled(held_);
    cells.resize(FieldMap::kUsedEntries);
    for (std::size_t v = 0; v < kPhonebook5ValueCount; ++v) {
      cells[static_cast<std::size_t>(kFillRecordItem[v])].text = page_.ToUtf8(held_[v]);
    }
  }

  void CsvCells(const PreparedForm& form, std::vector<Preview::Cell>& cells) {
    if (preview_.columns.empty()) {
      ReadCsvRowText(form.header, separator_, fields_);
      for (std::string& name : fields_) {
        preview_.columns.push_back(std::move(name));
        preview_.fed.push_back(true);
      }
      // A dBase source's table has a column per item, in their order, fed
      // or not.
      if (transfer_.source == SourceKind::kDbase) {
        for (std::size_t c = 0; c < preview_.fed.size() && c < phonebookFed_.size(); ++c) {
          preview_.fed[c] = phonebookFed_[c];
        }
      }
    }
    ReadCsvRowText(form.text, separator_, fields_);
    cells.resize(preview_.columns.size());
    for (std::size_t c = 0; c < cells.size() && c < fields_.size(); ++c) {
      cells[c].text = std::move(fields_[c]);
    }
  }

  // One column per property as written, in the order they first come.
  void CardCells(std::string_view card, std::vector<Preview::Cell>& cells) {
    ReadCardText(card, properties_);
    cells.resize(preview_.columns.size());
    for (std::size_t p = 0; p < properties_.size(); ++p) {
      // A property a card holds twice (two e-mails) gets a column of its own
      // the second time, as a table of the cards would.
      std::size_t seen = 0;
      for (std::size_t q = 0; q < p; ++q) seen += properties_[q].head == properties_[p].head;
      std::size_t c = 0;
      for (std::size_t match = 0; c < preview_.columns.size(); ++c) {
        if (preview_.columns[c] == properties_[p].head && match++ == seen) break;
      }
      if (c == preview_.columns.size()) {
        preview_.columns.push_back(properties_[p].head);
        preview_.fed.push_back(true);
        for (std::vector<Preview::Cell>& row : preview_.rows) row.emplace_back();
        cells.emplace_back();
      }
      cells[c].text = std::move(properties_[p].value);
    }
  }

  const Transfer& transfer_;
  Preview& preview_;
  const PreviewRequest& request_;
  const CodePage& page_;
  char separator_;
  std::array<bool, FieldMap::kUsedEntries> phonebookFed_ = [] {
    std::array<bool, FieldMap::kUsedEntries> all{};
    all.fill(true);
    return all;
  }();
  Phonebook5Values held_;
  AnsiString text_;
  std::vector<std::string> fields_;
  std::vector<CardProperty> properties_;
};

// The items a dBase or CSV source feeds through the assignment, and the
// telephones a CSV source places by their type.
std::array<bool, FieldMap::kUsedEntries> FedItems(const PreviewRequest& request) {
  std::array<bool, FieldMap::kUsedEntries> fed{};
  for (int item = 0; item < FieldMap::kUsedEntries; ++item) {
    fed[static_cast<std::size_t>(item)] = request.fieldMap.Entry(item) != 0;
  }
  if (!request.phonesByType.empty()) {
    for (const std::size_t v : {kV5Telephone1, kV5Telephone2, kV5Telecopie, kV5Modem}) {
      fed[static_cast<std::size_t>(kFillRecordItem[v])] = true;
    }
  }
  return fed;
}

// The transfer's own sink, shown rather than written: each of the first
// records prepared as the transfer prepares it and read back from that form;
// every record counted.
class PreviewSink final : public RecordSink {
 public:
  PreviewSink(RecordSink& target, PreviewRows& rows, ShownReport& report, Preview& preview)
      : target_(target), rows_(rows), report_(report), preview_(preview) {}
  void Begin(const RecordSource& source) override { target_.Begin(source); }
  void Create() override {}
  void Prepare(const TransferRecord& record, RecordContext& context) override {
    ++preview_.recordCount;
    if (rows_.Full()) return;
    (void)report_.TakeCuts();
    target_.Prepare(record, context);
    rows_.Take(record.number, target_.Prepared(), report_.TakeCuts());
    // Only a source that marks records deleted says which are.
    if (rows_.transfer().Takes(kTakesSkipDeleted)) preview_.deleted.push_back(record.deleted);
  }
  void Write() override {}
  void Commit() override {}

 private:
  RecordSink& target_;
  PreviewRows& rows_;
  ShownReport& report_;
  Preview& preview_;
};

// A card's UID is for the address book that imports it, not for the person
// reading the cards: its column goes last, the first a narrow table leaves out.
void UidLast(Preview& preview) {
  const auto uid = std::find(preview.columns.begin(), preview.columns.end(), "UID");
  if (uid == preview.columns.end()) return;
  const auto c = uid - preview.columns.begin();
  std::rotate(uid, uid + 1, preview.columns.end());
  std::rotate(preview.fed.begin() + c, preview.fed.begin() + c + 1, preview.fed.end());
  for (std::vector<Preview::Cell>& row : preview.rows) {
    std::rotate(row.begin() + c, row.begin() + c + 1, row.end());
  }
}

Preview::Source SourceOf(SourceKind kind) {
  switch (kind) {
    case SourceKind::kDbase:
      return Preview::Source::kDbf;
    case SourceKind::kCsv:
      return Preview::Source::kCsv;
    case SourceKind::kVcard:
      return Preview::Source::kVcard;
    case SourceKind::kPhonebook:
      break;
  }
  return Preview::Source::kPhonebook5;
}

}  // namespace

std::optional<Preview> PreviewTransfer(TransferId id, const PreviewRequest& request) {
  const Transfer& transfer = TransferOf(id);
  Preview preview;
  preview.target = transfer.sink;
  preview.source = SourceOf(transfer.source);
  PreviewRows rows(preview, request, id);
  if (transfer.Takes(kTakesAssignment)) rows.SetPhonebookFed(FedItems(request));

  const TransferInputs inputs{.source = request.source,
                              .assignment = &request.fieldMap,
                              .phonesByType = &request.phonesByType,
                              .secondLine = request.secondLine};
  NoteKeeper user(preview.notes);
  const std::unique_ptr<RecordSource> source = MakeRecordSource(id, inputs, request.options);
  source->Open(RecordSource::kNoLimit, user);
  if (!source->Recognised()) return std::nullopt;
  if (transfer.source == SourceKind::kPhonebook) {
    preview.source = source->Layout() == RecordLayout::kFields3 ? Preview::Source::kPhonebook3
                                                                : Preview::Source::kPhonebook5;
  }
  // Never created: a preview writes nothing.
  const OutputNames unused = OutputNames::SingleAt(request.source);
  const std::unique_ptr<RecordSink> target = MakeRecordSink(id, unused, inputs, request.options);
  ShownReport report(request.options.page);
  PreviewSink sink(*target, rows, report, preview);
  sink.Begin(*source);
  RecordContext context{user, report.builder()};
  if (request.options.skipDeleted && transfer.Takes(kTakesSkipDeleted)) {
    // Which records are left out is known only by reading each.
    (void)CopyRecords(*source, sink, context);
    preview.leftOut = source->Count() - preview.recordCount;
  } else {
    // Nothing is left out: the source's count is the transfer's, and the
    // records past the shown ones need not be read.
    TransferRecord record;
    for (std::int32_t i = 1; i <= source->Count() && !rows.Full(); ++i) {
      if (!source->Next(record, context)) throw RuntimeError(kReadBeyondEnd);
      sink.Prepare(record, context);
    }
    preview.recordCount = source->Count();
  }
  source->Close();
  if (transfer.sink == SinkKind::kVcard) UidLast(preview);
  return preview;
}

}  // namespace morvil
