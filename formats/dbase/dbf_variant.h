// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#pragma once

#include <optional>
#include <string>

namespace morvil {

// The families of dBase files, told by the version byte. They differ in the
// descriptors (dBase level 7), the memo file (.DBT or .FPT) and the binary
// field types (Visual FoxPro, dBase level 7).
enum class DbfDialect { kDbase3, kDbase4, kFoxBase, kFoxPro, kVisualFoxPro, kDbase7 };

// The family of a version byte that the programs users meet write; nothing
// for any other byte.
[[nodiscard]] std::optional<DbfDialect> DialectOf(unsigned char version) noexcept;

// The name users know the family by ("dBase III", "Visual FoxPro", ...).
[[nodiscard]] const char* DialectName(DbfDialect dialect) noexcept;

// Whether memo fields of this family find their memo file under .FPT first.
[[nodiscard]] bool PrefersFpt(DbfDialect dialect) noexcept;

// The refusal of a file that is a dBase file of a kind not read here.
[[nodiscard]] std::string UnsupportedVersionMessage(unsigned char version);
// The refusal of a file that is no dBase file at all, naming it.
[[nodiscard]] std::string NotDbaseMessage(const std::string& file);

}  // namespace morvil
