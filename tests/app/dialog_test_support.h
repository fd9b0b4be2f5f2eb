// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#pragma once

#include <QRect>
#include <QString>
#include <QWidget>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/form_metrics.h"

namespace morvil::testing {

// One control of a stored form: where it is (120 pixels-per-inch values), its
// tag, its caption ("" when it has none to check).
struct ControlRow {
  const char* name;
  QRect design;
  int tag;
  const char* caption;
};

// Checks every row against the controls of `form` found by name.
void ExpectControls(QWidget& form, const std::vector<ControlRow>& rows);

// The focusable controls of `form` in the order Tab visits them, from the
// first one, by object name (radio buttons by their text).
[[nodiscard]] std::vector<QString> TabOrder(QWidget& form, QWidget* first);

[[nodiscard]] QString PathText(const std::filesystem::path& path);
[[nodiscard]] std::string ReadAll(const std::filesystem::path& path);

}  // namespace morvil::testing
