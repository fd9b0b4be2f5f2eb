// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
// One Qt application for every widget test of the program, made once the
// test run begins (not while the tests are only listed).
#include <gtest/gtest.h>

#include <QApplication>
#include <QStandardPaths>
#include <memory>

#include "platform/application.h"

namespace {

class QtEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    static int argc = 1;
    static char name[] = "morvil-test";
    static char* argv[] = {name, nullptr};
    // What the program remembers between runs goes to a test directory, not
    // the configuration of whoever runs the tests.
    QStandardPaths::setTestModeEnabled(true);
    application_ = std::make_unique<QApplication>(argc, argv);
    morvil::SetApplicationTitle(QStringLiteral("Morvil"));
    morvil::SetApplicationHelpFile(QStringLiteral("MORVIL.HLP"));
  }
  void TearDown() override { application_.reset(); }

 private:
  std::unique_ptr<QApplication> application_;
};

const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new QtEnvironment);

}  // namespace
