// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#include "transfers/engine/dbase_sink.h"

namespace morvil {

namespace {

template <typename Values>
void PutSameNames(DbfFile& dbf, std::span<const DbfFieldDef> fields, std::int32_t record,
                  const Values& values, ReportBuilder& report) {
  for (std::size_t f = 0; f < fields.size(); ++f) {
    const AnsiView value = values[fields[f].value];
    dbf.PutField(static_cast<int>(f + 1), value);
    if (value.size() > fields[f].length) {
      const AnsiView kept = value.substr(0, fields[f].length);
      if (LostCharacters(value, kept)) {
        report.Cut(record, f, fields[f].name, fields[f].length, value, kept);
      }
    }
  }
  if (IsWithoutName(values)) report.WithoutName(record);
}

// The same as PutSameNames for a phonebook's bytes of the page this file is
// written in: they go as they are, and only what the report quotes is made
// record text. Blanks are the same byte in both, so what is cut is too.
template <typename Bytes>
void PutSameBytes(DbfFile& dbf, const CodePage& page, std::span<const DbfFieldDef> fields,
                  std::int32_t record, const Bytes& bytes, ReportBuilder& report) {
  const auto ansi = [&page](AnsiView text) {
    AnsiString out(text);
    page.OemToAnsi(reinterpret_cast<unsigned char*>(out.data()), out.size());
    return out;
  };
  for (std::size_t f = 0; f < fields.size(); ++f) {
    const AnsiView text = UpToNul(bytes[fields[f].value]);
    dbf.PutFieldBytes(static_cast<int>(f + 1), text);
    if (text.size() > fields[f].length) {
      const AnsiView kept = text.substr(0, fields[f].length);
      if (LostCharacters(text, kept)) {
        report.Cut(record, f, fields[f].name, fields[f].length, ansi(text), ansi(kept));
      }
    }
  }
  if (IsWithoutName(bytes)) report.WithoutName(record);
}

}  // namespace

DbaseSink::DbaseSink(const OutputNames& names, OemCodePage page, fileio::FileSystem& fileSystem)
    : page_(CodePage::Oem(page)), dbf_(page, fileSystem) {
  dbf_.Init(names);
}

void DbaseSink::Begin(const RecordSource& source) {
  if (source.Layout() == RecordLayout::kFields3) {
    fields_ = kPhonebook3DbfFields;
  } else {
    fields_ = kPhonebook5DbfFields;
  }
  for (const DbfFieldDef& field : fields_) dbf_.AddField(field.name, field.type, field.length);
}

void DbaseSink::Prepare(const TransferRecord& record, RecordContext& context) {
  if (record.text == RecordText::kPageBytes) {
    // A phonebook of the run's page, which this file is written in too.
    if (record.layout == RecordLayout::kFields3) {
      PutSameBytes(dbf_, page_, fields_, record.number, record.bytes3, context.report);
    } else {
      PutSameBytes(dbf_, page_, fields_, record.number, record.bytes5, context.report);
    }
  } else if (record.layout == RecordLayout::kFields3) {
    PutSameNames(dbf_, fields_, record.number, record.fields3, context.report);
  } else {
    PutSameNames(dbf_, fields_, record.number, record.fields5, context.report);
  }
}

}  // namespace morvil
