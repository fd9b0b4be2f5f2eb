// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#include "tests/transfers/fixtures.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <fstream>
#include <stdexcept>

#include "tests/support/temp_dir.h"
#include "transfers/drivers/field_map.h"

namespace morvil::testing {

namespace {

// Builds phonebook and dBase files byte by byte for the tests, reads them back, and writes
// settings files. ANSI values are fitted to fixed widths, converted to the OEM page and appended
// to a buffer that reaches the disk in a single write. The readers load the whole file and throw
// std::out_of_range where it ends too early, so a truncated file cannot pass for empty values.
// Layout arguments can put header values at odds with the records, which gives tests their
// malformed input.
struct Place {
  std::size_t offset;
  std::size_t width;
};

// The record layouts, written out here once more so that a slip in the
// library's own tables shows.
constexpr std::array<Place, kPhonebook5ValueCount> kPlaces5 = {{
    {0, 32},   {32, 32},  {64, 32},  {96, 32},  {160, 5},  {165, 32}, {197, 32}, {229, 24},
    {253, 24}, {277, 32}, {325, 24}, {349, 24}, {373, 24}, {397, 24}, {421, 24}, {445, 24},
    {469, 24}, {493, 24}, {517, 21}, {542, 21}, {575, 21}, {610, 64},
}};
// The first eight places match those of kPlaces5. Further on the two part: the 14-wide places at
// 469 and 483 end at 497, inside the 24-wide place that kPlaces5 has at 493, so offsets of one
// layout must not be used to read the other.
constexpr std::array<Place, kPhonebook3ValueCount> kPlaces3 = {{
    {0, 32},
    {32, 32},
    {64, 32},
    {96, 32},
    {160, 5},
    {165, 32},
    {197, 32},
    {229, 24},
    {325, 24},
    {469, 14},
    {483, 14},
    {542, 21},
    {575, 21},
}};

// Low byte first, so 0x0102 is stored as 02 01. The buffer must already reach at + 1, as nothing
// is checked or grown here.
void Put16(Bytes& b, std::size_t at, std::uint16_t v) {
  b[at] = static_cast<unsigned char>(v & 0xFF);
  b[at + 1] = static_cast<unsigned char>(v >> 8);
}
void Put32(Bytes& b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<unsigned char>(v >> (8 * i));
}
std::uint16_t Get16(const Bytes& b, std::size_t at) {
  return static_cast<std::uint16_t>(b.at(at) | (b.at(at + 1) << 8));
}
// Starts from the highest byte, stored last, so that each shift makes room for the next lower one:
// 10 02 00 00 gives 0x210.
std::uint32_t Get32(const Bytes& b, std::size_t at) {
  std::uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | b.at(at + i);
  return v;
}

// layout.count, when set, replaces the real number of records, so a header can promise more or
// fewer than follow. The text is copied without a terminator; the zeros of the fresh header end
// it.
Bytes PhonebookHeader(const PhonebookLayout& layout, std::uint16_t count) {
  Bytes header(768, 0);
  const std::string text = std::string("ANNUAIRE BVRP SOFTW. VER 0") + layout.version + ".00";
  std::memcpy(header.data(), text.data(), text.size());
  Put32(header, 92, static_cast<std::uint32_t>(layout.dataOffset));
  Put16(header, 96, layout.count.value_or(count));
  Put16(header, 98, layout.recordSize);
  return header;
}

template <std::size_t N>
void WritePhonebook(const std::filesystem::path& path,
                    const std::vector<std::array<AnsiString, N>>& records,
                    const std::array<Place, N>& places, bool postcodeTwice,
                    const PhonebookLayout& layout, OemCodePage page) {
  Bytes file = PhonebookHeader(layout, static_cast<std::uint16_t>(records.size()));
  // Zeros fill the gap when dataOffset is past 768; a smaller one cuts the end of the header off.
  file.resize(static_cast<std::size_t>(layout.dataOffset), 0);
  for (const auto& values : records) {
    Bytes record(layout.recordSize, 0);
    // The text is cut before conversion, so the width holds as long as the page gives one byte per
    // character. A value as long as its place leaves no zero behind it. Nothing checks the copy
    // against recordSize, which must reach the end of every text placed.
    const auto place = [&](std::size_t offset, std::size_t width, const AnsiString& text) {
      const std::string oem = Oem(text.substr(0, width), page);
      std::memcpy(record.data() + offset, oem.data(), oem.size());
    };
    for (std::size_t v = 0; v < N; ++v) place(places[v].offset, places[v].width, values[v]);
    // The second copy may take 14 characters: it fills bytes 596 to 609, between the place ending
    // at 575 + 21 and the one starting at 610.
    if (postcodeTwice) place(596, 14, values[kV5Postal]);
    file.insert(file.end(), record.begin(), record.end());
  }
  WriteBytes(path, file);
}

}  // namespace

AnsiString A(std::string_view utf8) { return Utf8ToAnsi(utf8); }

std::string Oem(AnsiView ansi, OemCodePage page) { return CodePage::Oem(page).AnsiToOem(ansi); }

void WritePhonebook5(const std::filesystem::path& path,
                     const std::vector<Phonebook5Values>& records, PhonebookLayout layout,
                     OemCodePage page) {
  WritePhonebook(path, records, kPlaces5, true, layout, page);
}

void WritePhonebook3(const std::filesystem::path& path,
                     const std::vector<Phonebook3Values>& records, PhonebookLayout layout,
                     OemCodePage page) {
  WritePhonebook(path, records, kPlaces3, false, layout, page);
}

// Header and records are taken as 768 bytes each, so this fits only files written with those
// sizes. Record 1, offset 160 is read at 768 + 768 + 160 = 1696.
std::string PhonebookField(const std::filesystem::path& path, int record, std::size_t offset,
                           std::size_t width) {
  const Bytes file = ReadBytes(path);
  const std::size_t at = 768 + 768 * static_cast<std::size_t>(record) + offset;
  if (at + width > file.size()) throw std::out_of_range("phonebook field past the end");
  return std::string(file.begin() + static_cast<std::ptrdiff_t>(at),
                     file.begin() + static_cast<std::ptrdiff_t>(at + width));
}

// Without a zero in the field, find gives npos and the whole width is returned. Bytes after the
// first zero are dropped; PhonebookField shows them.
std::string PhonebookText(const std::filesystem::path& path, int record, std::size_t offset,
                          std::size_t width) {
  std::string field = PhonebookField(path, record, offset, width);
  return field.substr(0, field.find('\0'));
}

void WriteDbf(const std::filesystem::path& path, const std::vector<DbfFieldDef>& fields,
              const std::vector<std::vector<AnsiString>>& records, DbfLayout layout,
              OemCodePage page) {
  // Starts at 1 for the deletion flag before each record: fields of 10 and 5 make a record of 16
  // bytes, behind a header of 32 + 64 + 1 = 97.
  int recordLength = 1;
  for (const DbfFieldDef& f : fields) recordLength += f.length;
  const int headerLength = 32 + 32 * static_cast<int>(fields.size()) + 1;
  Bytes file(32, 0);
  file[0] = 3;
  // The dBase last-update date, held constant so the same input gives the same bytes.
  file[1] = 126;
  file[2] = 1;
  file[3] = 15;
  Put32(file, 4, layout.countField.value_or(static_cast<std::uint32_t>(records.size())));
  Put16(file, 8, static_cast<std::uint16_t>(headerLength));
  Put16(file, 10, static_cast<std::uint16_t>(recordLength));
  for (std::size_t k = 0; k < fields.size(); ++k) {
    Bytes descriptor(32, 0);
    std::memcpy(descriptor.data(), fields[k].name.data(),
                std::min<std::size_t>(11, fields[k].name.size()));
    descriptor[11] = static_cast<unsigned char>(fields[k].type);
    // Stored in one byte, so a field length must not exceed 255.
    descriptor[16] = static_cast<unsigned char>(fields[k].length);
    descriptor[20] = 1;
    descriptor[23] = static_cast<unsigned char>(k + 1);
    file.insert(file.end(), descriptor.begin(), descriptor.end());
  }
  file.push_back(0x0D);
  for (std::size_t r = 0; r < records.size(); ++r) {
    file.push_back(layout.deleted.count(static_cast<int>(r)) ? '*' : ' ');
    for (std::size_t k = 0; k < fields.size(); ++k) {
      // A row shorter than the field list is completed with blank fields; values beyond the list
      // are ignored.
      const AnsiString value = k < records[r].size() ? records[r][k] : AnsiString();
      const std::string oem = Padded(layout.rawValues ? value : Oem(value, page), fields[k].length);
      file.insert(file.end(), oem.begin(), oem.end());
    }
  }
  file.push_back(0x1A);
  WriteBytes(path, file);
}

// Compares names exactly, case included; of two equal names the first is found.
int DbfImage::FieldIndex(const std::string& name) const {
  for (std::size_t k = 0; k < fields.size(); ++k) {
    if (fields[k].name == name) return static_cast<int>(k);
  }
  throw std::out_of_range("no dBase field " + name);
}

// The text comes back as stored, in OEM bytes and with its padding blanks.
const std::string& DbfImage::Value(int record, const std::string& name) const {
  return records.at(static_cast<std::size_t>(record))
      .at(static_cast<std::size_t>(FieldIndex(name)));
}

DbfImage ReadDbfImage(const std::filesystem::path& path) {
  const Bytes file = ReadBytes(path);
  DbfImage image;
  image.fileSize = file.size();
  image.count = Get32(file, 4);
  image.headerLength = Get16(file, 8);
  image.recordLength = Get16(file, 10);
  // A descriptor starts every 32 bytes until 0x0D stands where the next name would begin.
  for (std::size_t at = 32; file.at(at) != 0x0D; at += 32) {
    DbfFieldDef field;
    for (std::size_t i = 0; i < 11 && file.at(at + i) != 0; ++i)
      field.name += static_cast<char>(file[at + i]);
    field.type = static_cast<char>(file.at(at + 11));
    field.length = file.at(at + 16);
    image.fields.push_back(field);
  }
  for (std::uint32_t r = 0; r < image.count; ++r) {
    // Positions come from the lengths in the header, not from the sum of the fields, so a wrong
    // header shows as shifted values or an exception. Deleted records are kept, with their flag.
    std::size_t at = static_cast<std::size_t>(image.headerLength) +
                     r * static_cast<std::size_t>(image.recordLength);
    image.deletionFlags.push_back(static_cast<char>(file.at(at)));
    ++at;
    std::vector<std::string> values;
    for (const DbfFieldDef& field : image.fields) {
      if (at + static_cast<std::size_t>(field.length) > file.size())
        throw std::out_of_range("dBase record past the end");
      values.emplace_back(file.begin() + static_cast<std::ptrdiff_t>(at),
                          file.begin() + static_cast<std::ptrdiff_t>(at) + field.length);
      at += static_cast<std::size_t>(field.length);
    }
    image.records.push_back(std::move(values));
  }
  image.endsWithEof = !file.empty() && file.back() == 0x1A;
  return image;
}

// Also cuts: "abcd" at length 3 becomes "abc".
std::string Padded(std::string text, int length) {
  text.resize(static_cast<std::size_t>(length), ' ');
  return text;
}

TransferOptions SystemOptions(OemCodePage page) {
  TransferOptions options(fileio::SystemFileSystem());
  options.page = page;
  return options;
}

void WriteSettings(const std::filesystem::path& path,
                   const std::vector<std::pair<int, int>>& itemToField) {
  std::array<int, FieldMap::kUsedEntries> numbers{};
  // Unlisted items stay 0, the last pair for an item wins, and an item out of range throws before
  // anything is written. Field numbers are not checked, so invalid ones can be written too.
  for (const auto& [item, field] : itemToField) numbers.at(static_cast<std::size_t>(item)) = field;
  std::string text = "[champs annuaire]\r\n";
  for (int i = 0; i < FieldMap::kUsedEntries; ++i) {
    text += std::string(FieldMap::Captions()[i]) + "=" + std::to_string(numbers[i]) + "\r\n";
  }
  WriteText(path, text);
}

// Looks in this directory only, not below it. "morvil.ini" does not match, lacking the leading dot
// and the hyphen. Directory order is unspecified, so sort before comparing several names.
std::vector<std::string> TemporaryFiles(const std::filesystem::path& dir) {
  std::vector<std::string> found;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    if (name.find(".morvil-") != std::string::npos) found.push_back(name);
  }
  return found;
}

}  // namespace morvil::testing
