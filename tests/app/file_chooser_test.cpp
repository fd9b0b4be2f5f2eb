// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
// The file chooser as a person types in it: the extension a bare name gets,
// names found whatever their case.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QTimer>
#include <QtTest/QTest>
#include <functional>

#include "platform/open_file_dialog.h"
#include "tests/support/temp_dir.h"
#include "transfers/dialogs/dantodbf.h"

namespace morvil {
namespace {

QString Text(const std::filesystem::path& path) { return QString::fromStdString(path.string()); }

TOpenDialog DbaseChooser() {
  return {QStringLiteral("Ouvrir le fichier dBase"),
          {QStringLiteral("dBase (*.DBF)"), QStringLiteral("Tous les fichiers (*.*)")},
          QStringLiteral("DBF"),
          ofReadOnly | ofNoChangeDir | ofPathMustExist | ofFileMustExist,
          {}};
}

// Runs the chooser of `request` in `dir`, types `typed` in its name box and
// confirms, as a person would with Enter.
std::optional<QString> TypeIn(const TOpenDialog& request, const std::filesystem::path& dir,
                              const QString& typed,
                              const std::function<void(QFileDialog&)>& before = {}) {
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    dialog->setDirectory(Text(dir));
    if (before) before(*dialog);
    auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(name, nullptr);
    name->setText(typed);
    QMetaObject::invokeMethod(dialog, "accept");
    // Refused names leave the dialog up (behind Qt's own "not found" box).
    QTimer::singleShot(200, [] {
      while (QWidget* modal = QApplication::activeModalWidget()) modal->close();
    });
  });
  return ExecOpenDialog(nullptr, request);
}

TEST(FileChooser, ExtensionOfAFilter) {
  const struct {
    const char* name;
    const char* filter;
    const char* extension;
  } rows[] = {
      {"phonebooks", "Annuaires (*.DAN)", "DAN"},
      {"dbase", "dBase (*.DBF)", "DBF"},
      {"lower_case", "vCard (*.vcf)", "vcf"},
      {"every_file", "Tous les fichiers (*.*)", ""},
      {"several_patterns", "Tableaux (*.csv *.txt)", ""},
      {"no_pattern", "Tout", ""},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(FilterExtension(QString::fromUtf8(row.filter)), QString::fromLatin1(row.extension))
        << row.name;
  }
}

TEST(FileChooser, NamesAreFoundWhateverTheirCase) {
  testing::TempDir dir;
  for (const char* name : {"bigdb.dbf", "Contacts.Dan", "contacts.DBF", "twice.dan", "TWICE.DAN"}) {
    testing::WriteText(dir / name, "x");
  }
  std::filesystem::create_directories(dir / "folder.DAN");
  const struct {
    const char* name;
    const char* asked;
    const char* found;  // nullptr: nothing
  } rows[] = {
      {"exact_name", "bigdb.dbf", "bigdb.dbf"},
      {"upper_extension", "bigdb.DBF", "bigdb.dbf"},
      {"mixed_case", "CONTACTS.DAN", "Contacts.Dan"},
      {"other_extension_is_not_taken", "bigdb.DAN", nullptr},
      {"first_in_order_of_two", "Twice.Dan", "TWICE.DAN"},
      {"a_directory_is_no_file", "FOLDER.DAN", nullptr},
      {"missing", "absent.DAN", nullptr},
  };
  for (const auto& row : rows) {
    const std::optional<QString> found = ExistingFileIgnoringCase(Text(dir / row.asked));
    if (row.found == nullptr) {
      EXPECT_FALSE(found.has_value())
          << row.name << ": " << found.value_or(QString()).toStdString();
    } else {
      EXPECT_EQ(found, Text(dir / row.found)) << row.name;
    }
  }
}

// "contacts" typed in a phonebook chooser is the phonebook, not the dBase file
// an earlier transfer left beside it; "bigdb" in the dBase one finds bigdb.dbf.
TEST(FileChooser, ANameTypedWithoutExtensionTakesTheListsType) {
  testing::TempDir dir;
  for (const char* name : {"contacts.DBF", "contacts.dan", "bigdb.dbf"}) {
    testing::WriteText(dir / name, "x");
  }
  EXPECT_EQ(TypeIn(PhonebookOpenDialog(), dir.path(), QStringLiteral("contacts")),
            Text(dir / "contacts.dan"));
  EXPECT_EQ(TypeIn(DbaseChooser(), dir.path(), QStringLiteral("contacts")),
            Text(dir / "contacts.DBF"));
  EXPECT_EQ(TypeIn(DbaseChooser(), dir.path(), QStringLiteral("bigdb")), Text(dir / "bigdb.dbf"));
  EXPECT_EQ(TypeIn(PhonebookOpenDialog(), dir.path(), QStringLiteral("bigdb")), std::nullopt);
}

TEST(FileChooser, TheDefaultExtensionFollowsTheChosenType) {
  QFileDialog phonebooks;
  ConfigureFileDialog(phonebooks, PhonebookOpenDialog());
  EXPECT_EQ(phonebooks.defaultSuffix(), QStringLiteral("DAN"));
  QFileDialog dialog;
  TOpenDialog mixed = DbaseChooser();
  mixed.filters.prepend(QStringLiteral("Annuaires (*.DAN)"));
  ConfigureFileDialog(dialog, mixed);
  EXPECT_EQ(dialog.defaultSuffix(), QStringLiteral("DAN"));
  dialog.selectNameFilter(QStringLiteral("dBase (*.DBF)"));
  emit dialog.filterSelected(QStringLiteral("dBase (*.DBF)"));
  EXPECT_EQ(dialog.defaultSuffix(), QStringLiteral("DBF"));
  // Every file: the window's own default.
  emit dialog.filterSelected(QStringLiteral("Tous les fichiers (*.*)"));
  EXPECT_EQ(dialog.defaultSuffix(), QStringLiteral("DBF"));
}

}  // namespace
}  // namespace morvil
