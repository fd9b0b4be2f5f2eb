// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#pragma once

// The WinFax phonebook file set, byte by byte. docs/phonebook_format.md tells
// the same story in prose; every offset and width the code uses lives here.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace morvil {

inline constexpr std::size_t kPhonebookHeaderSize = 768;
inline constexpr std::size_t kPhonebookRecordSize = 768;

// The record count is 16 bits wide.
inline constexpr std::uint32_t kPhonebookMaxRecords = 65535;

// Extensions appended to the base name of a set (never replacing a dot in it).
inline constexpr std::string_view kPhonebookMainExtension = ".DAN";
// Deleted, in this order, once a new main file is in place; never read.
inline constexpr std::array<std::string_view, 5> kPhonebookSideExtensions = {".CRT", ".ADR", ".I01",
                                                                             ".I02", ".GRP"};

// ---------------------------------------------------------------- header
// Integers are little-endian; 16-bit values are unsigned, the data offset is
// 32-bit signed.

inline constexpr std::string_view kPhonebookHeaderText = "ANNUAIRE BVRP SOFTW. VER 05.00";
// The second digit of the version number inside the header text: the only
// byte of the text that readers look at.
inline constexpr std::size_t kHeaderVersionOffset = 26;
inline constexpr char kPhonebookVersion3 = '3';
inline constexpr char kPhonebookVersion5 = '5';

// Line feed first, then carriage return, at both places.
inline constexpr std::size_t kHeaderLineBreak1Offset = 32;
inline constexpr std::size_t kHeaderLineBreak2Offset = 77;
inline constexpr std::size_t kHeaderEofMarkOffset = 79;  // 0x1A
inline constexpr unsigned char kHeaderEofMark = 0x1A;

// Constant 16-bit words that a written header carries; readers ignore them.
struct HeaderWord {
  std::size_t offset;
  std::uint16_t value;
};
inline constexpr std::array<HeaderWord, 4> kHeaderConstantWords = {{
    {80, 0xA9D6},
    {82, 0x0106},
    {84, 256},
    {88, 96},
}};

inline constexpr std::size_t kHeaderDataOffsetOffset = 92;   // 32-bit signed
inline constexpr std::size_t kHeaderCountOffset = 96;        // 16-bit
inline constexpr std::size_t kHeaderRecordSizeOffset = 98;   // 16-bit
inline constexpr std::size_t kHeaderFieldCountOffset = 100;  // 16-bit

// The field table: 8-byte entries (32-bit offset, 16-bit width, 16-bit
// attribute). It is written as WinFax expects it and read by nobody. Its
// later entries do not follow the record layout (the 15th gives 363, the
// 18th and 19th are equal): they are kept exactly so.
inline constexpr std::size_t kHeaderFieldTableOffset = 160;
inline constexpr std::size_t kFieldTableEntrySize = 8;

struct FieldTableEntry {
  std::uint32_t offset;
  std::uint16_t width;
  std::uint16_t attribute;
};
inline constexpr std::array<FieldTableEntry, 31> kFieldTable = {{
    {0, 32, 1},   {32, 32, 1},  {64, 32, 1},  {96, 32, 1},  {128, 32, 1}, {160, 5, 1},
    {165, 32, 1}, {197, 32, 1}, {229, 24, 1}, {253, 24, 1}, {277, 32, 1}, {309, 16, 1},
    {325, 24, 6}, {349, 24, 1}, {363, 24, 1}, {387, 24, 1}, {411, 24, 1}, {435, 24, 1},
    {435, 24, 1}, {459, 24, 1}, {483, 21, 1}, {504, 4, 1},  {508, 21, 1}, {529, 12, 1},
    {541, 21, 1}, {562, 14, 1}, {576, 64, 1}, {640, 21, 1}, {661, 12, 1}, {683, 12, 1},
    {695, 12, 1},
}};
static_assert(kHeaderFieldTableOffset + kFieldTable.size() * kFieldTableEntrySize <= 408);

// What a written header holds besides the text, the constants and the table.
inline constexpr std::int32_t kWrittenDataOffset = 768;
inline constexpr std::uint16_t kWrittenRecordSize = 768;

// ---------------------------------------------------------------- records
// A text field holds OEM text from its first byte, followed by NULs up to its
// width; a text as long as the field has no NUL.

struct RecordField {
  std::uint16_t offset;
  std::uint16_t width;
};

// Texts in memory are at most 31 characters long, the notes 63.
inline constexpr std::size_t kPhonebookTextMax = 31;
inline constexpr std::size_t kPhonebookNotesMax = 63;

// Indexes of the texts of a version 3 record, in the order of ReadRecord.
enum Phonebook3Value : std::size_t {
  kV3Nom1,
  kV3Nom2,
  kV3Adresse1,
  kV3Adresse2,
  kV3Postal,
  kV3Ville,
  kV3Pays,
  kV3Correspond,
  kV3Reference,
  kV3Telephone1,
  kV3Telephone2,
  kV3Telecopie,
  kV3Modem,
  kPhonebook3ValueCount
};

inline constexpr std::array<RecordField, kPhonebook3ValueCount> kPhonebook3Fields = {{
    {0, 32},    // NOM1
    {32, 32},   // NOM2
    {64, 32},   // ADRESSE1
    {96, 32},   // ADRESSE2
    {160, 5},   // POSTAL
    {165, 32},  // VILLE
    {197, 32},  // PAYS
    {229, 24},  // CORRESPOND
    {325, 24},  // REFERENCE
    {469, 14},  // TELEPHONE1
    {483, 14},  // TELEPHONE2
    {542, 21},  // TELECOPIE
    {575, 21},  // MODEM
}};

// Indexes of the texts of a version 5 record, in the order of ReadRecord and FillRecord.
enum Phonebook5Value : std::size_t {
  kV5Societe1,
  kV5Societe2,
  kV5Adresse1,
  kV5Adresse2,
  kV5Postal,
  kV5Ville,
  kV5Pays,
  kV5Qualite,
  kV5Prenom,
  kV5Nom,
  kV5Reference1,
  kV5Reference2,
  kV5Reference3,
  kV5Reference4,
  kV5Reference5,
  kV5Reference6,
  kV5Telephone1,
  kV5Telephone2,
  kV5Minitel,
  kV5Telecopie,
  kV5Modem,
  kV5Notes,
  kPhonebook5ValueCount
};

// The postcode is held twice: its first five characters in the field listed
// here, and the whole of it in kV5PostalFull, which readers prefer unless its
// first byte is NUL (files of older writers leave it empty).
inline constexpr std::array<RecordField, kPhonebook5ValueCount> kPhonebook5Fields = {{
    {0, 32},    // SOCIETE1 (written upper case)
    {32, 32},   // SOCIETE2
    {64, 32},   // ADRESSE1
    {96, 32},   // ADRESSE2
    {160, 5},   // POSTAL, first five characters
    {165, 32},  // VILLE (written upper case)
    {197, 32},  // PAYS
    {229, 24},  // QUALITE
    {253, 24},  // PRENOM
    {277, 32},  // NOM
    {325, 24},  // REFERENCE1
    {349, 24},  // REFERENCE2
    {373, 24},  // REFERENCE3
    {397, 24},  // REFERENCE4
    {421, 24},  // REFERENCE5
    {445, 24},  // REFERENCE6
    {469, 24},  // TELEPHONE1
    {493, 24},  // TELEPHONE2
    {517, 21},  // MINITEL
    {542, 21},  // TELECOPIE
    {575, 21},  // MODEM
    {610, 64},  // NOTES
}};
inline constexpr RecordField kV5PostalFull = {596, 14};

}  // namespace morvil
