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

}  // namespace

DbaseSink::DbaseSink(const OutputNames& names, OemCodePage page, fileio::FileSystem& fileSystem)
    : dbf_(page, fileSystem) {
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
  if (record.layout == RecordLayout::kFields3) {
    PutSameNames(dbf_, fields_, record.number, record.fields3, context.report);
  } else {
    PutSameNames(dbf_, fields_, record.number, record.fields5, context.report);
  }
}

}  // namespace morvil
