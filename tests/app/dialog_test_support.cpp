// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#include "tests/app/dialog_test_support.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QtTest/QTest>
#include <fstream>
#include <sstream>

namespace morvil::testing {

namespace {

// Compares a live form with a table of expected controls, walks its Tab chain, and turns paths and
// files into strings for the tests. ExpectControls finds a control by object name and has
// CaptionOf pick its text by widget type; TabOrder sends real key presses, so the form must be
// able to take the focus.
QString CaptionOf(const QWidget& widget) {
  if (const auto* button = qobject_cast<const QAbstractButton*>(&widget)) return button->text();
  if (const auto* group = qobject_cast<const QGroupBox*>(&widget)) return group->title();
  if (const auto* label = qobject_cast<const QLabel*>(&widget)) return label->text();
  return widget.windowTitle();
}

}  // namespace

void ExpectControls(QWidget& form, const std::vector<ControlRow>& rows) {
  const FormScale scale = FormScale::ForScreen();
  for (const ControlRow& row : rows) {
    const auto* control = form.findChild<QWidget*>(QString::fromLatin1(row.name));
    // ASSERT leaves the function at the first missing control, so the rows after it go unchecked.
    ASSERT_NE(control, nullptr) << row.name;
    const QRect& d = row.design;
    EXPECT_EQ(control->geometry(), scale.Rect(d.x(), d.y(), d.width(), d.height())) << row.name;
    EXPECT_EQ(Tag(*control), row.tag) << row.name;
    if (*row.caption != '\0') {
      EXPECT_EQ(CaptionOf(*control).toStdString(), std::string(row.caption)) << row.name;
    }
  }
}

std::vector<QString> TabOrder(QWidget& /*form*/, QWidget* first) {
  std::vector<QString> order;
  first->setFocus();
  QWidget* start = QApplication::focusWidget();
  if (start == nullptr) return order;
  QWidget* current = start;
  // The walk ends when the focus comes back to its start or is lost; the limit of 64 entries stops
  // a chain that never returns there.
  do {
    const auto* button = qobject_cast<const QAbstractButton*>(current);
    const bool isRadio = button != nullptr && button->autoExclusive();
    order.push_back(isRadio ? button->text() : current->objectName());
    QTest::keyClick(current, Qt::Key_Tab);
    current = QApplication::focusWidget();
  } while (current != nullptr && current != start && order.size() < 64);
  return order;
}

QString PathText(const std::filesystem::path& path) {
  return QFile::decodeName(QByteArray::fromStdString(path.native()));
}

std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

}  // namespace morvil::testing
