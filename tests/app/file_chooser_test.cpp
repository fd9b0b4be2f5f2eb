// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
// The file chooser as a person types in it: the extension a bare name gets,
// names found whatever their case.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTimer>
#include <QTreeView>
#include <QtTest/QTest>
#include <algorithm>
#include <functional>
#include <map>

#include "platform/file_columns.h"
#include "platform/form_metrics.h"
#include "platform/open_file_dialog.h"
#include "tests/support/temp_dir.h"
#include "transfers/dialogs/dantodbf.h"

namespace morvil {
namespace {

// fromStdString reads UTF-8, so the path's bytes must be UTF-8 for an accented name such as
// "région" to survive the conversion.
QString Text(const std::filesystem::path& path) { return QString::fromStdString(path.string()); }

// The dBase filter comes first and the catch-all second. The separate DBF string is the request's
// own default extension, which applies when the chosen filter names none.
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
  // Queued before ExecOpenDialog because that call blocks until the dialog closes; the timer then
  // fires from the dialog's own event loop. Capturing by reference works since TypeIn is still
  // waiting inside that call.
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    // The directory is set before the name is typed, so a bare name is looked up in the test's
    // folder; `before` can still adjust the dialog in between.
    dialog->setDirectory(Text(dir));
    if (before) before(*dialog);
    auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(name, nullptr);
    name->setText(typed);
    // accept is protected in QFileDialog, so it is invoked by name through the meta-object system.
    QMetaObject::invokeMethod(dialog, "accept");
    // Refused names leave the dialog up (behind Qt's own "not found" box).
    QTimer::singleShot(200, [] {
      while (QWidget* modal = QApplication::activeModalWidget()) modal->close();
    });
  });
  return ExecOpenDialog(nullptr, request);
}

// Only a filter with a single pattern and a concrete extension yields one, in the case it was
// written: "vCard (*.vcf)" gives "vcf". A wildcard extension, two patterns or no parentheses give
// an empty string.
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
  // The last two names differ only in case, so they are two files only on a case-sensitive file
  // system. Asking for "Twice.Dan" matches both, and "TWICE.DAN" is expected because capitals sort
  // before small letters.
  for (const char* name : {"bigdb.dbf", "Contacts.Dan", "contacts.DBF", "twice.dan", "TWICE.DAN"}) {
    testing::WriteText(dir / name, "x");
  }
  // Apart from case this matches the "FOLDER.DAN" asked for below, so only its being a directory
  // rules it out.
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
      // The expected path carries the spelling on disk, not the one asked for. An empty optional
      // compares unequal to a string, so a name not found fails here without being dereferenced.
      EXPECT_EQ(found, Text(dir / row.found)) << row.name;
    }
  }
}

// "contacts" typed in a phonebook chooser is the phonebook, not the dBase file
// an earlier transfer left beside it; "bigdb" in the dBase one finds bigdb.dbf.
TEST(FileChooser, ANameTypedWithoutExtensionTakesTheListsType) {
  testing::TempDir dir;
  // Both "contacts" files exist, so the extension alone decides between them. The phonebook's is
  // in small letters while the default suffix is DAN, so finding it takes the suffix first and
  // then the search ignoring case.
  for (const char* name : {"contacts.DBF", "contacts.dan", "bigdb.dbf"}) {
    testing::WriteText(dir / name, "x");
  }
  EXPECT_EQ(TypeIn(PhonebookOpenDialog(), dir.path(), QStringLiteral("contacts")),
            Text(dir / "contacts.dan"));
  EXPECT_EQ(TypeIn(DbaseChooser(), dir.path(), QStringLiteral("contacts")),
            Text(dir / "contacts.DBF"));
  EXPECT_EQ(TypeIn(DbaseChooser(), dir.path(), QStringLiteral("bigdb")), Text(dir / "bigdb.dbf"));
  // The name becomes "bigdb.DAN", which matches nothing: bigdb.dbf is not offered in its place.
  EXPECT_EQ(TypeIn(PhonebookOpenDialog(), dir.path(), QStringLiteral("bigdb")), std::nullopt);
}

TEST(FileChooser, TheDefaultExtensionFollowsTheChosenType) {
  QFileDialog phonebooks;
  ConfigureFileDialog(phonebooks, PhonebookOpenDialog());
  EXPECT_EQ(phonebooks.defaultSuffix(), QStringLiteral("DAN"));
  QFileDialog dialog;
  TOpenDialog mixed = DbaseChooser();
  // The first filter now says DAN while the request's default extension is still DBF, so the DAN
  // expected below can only come from the filter.
  mixed.filters.prepend(QStringLiteral("Annuaires (*.DAN)"));
  ConfigureFileDialog(dialog, mixed);
  EXPECT_EQ(dialog.defaultSuffix(), QStringLiteral("DAN"));
  dialog.selectNameFilter(QStringLiteral("dBase (*.DBF)"));
  // Qt emits filterSelected when the user picks a filter, not on selectNameFilter, so the test
  // emits it by hand.
  emit dialog.filterSelected(QStringLiteral("dBase (*.DBF)"));
  EXPECT_EQ(dialog.defaultSuffix(), QStringLiteral("DBF"));
  // Every file: the window's own default.
  emit dialog.filterSelected(QStringLiteral("Tous les fichiers (*.*)"));
  EXPECT_EQ(dialog.defaultSuffix(), QStringLiteral("DBF"));
}

// Under LANG=C Qt's file model writes "22 Dec 2026 07:13:17", "Folder" and
// "37.5 MiB"; the chooser speaks French like the rest of the program, and
// its detail columns show their texts whole.
TEST(FileChooser, SizesInFrench) {
  // Zero takes the singular, as in French. From 1024 bytes up the unit changes and two decimals
  // appear after a comma: 1536 / 1024 = 1.5, written "1,50 Kio".
  const struct {
    const char* name;
    qint64 bytes;
    const char* text;
  } rows[] = {
      {"empty", 0, "0 octet"},
      {"one", 1, "1 octet"},
      {"some", 512, "512 octets"},
      {"kibibytes", 1536, "1,50 Kio"},
      {"mebibytes", 37 * 1024 * 1024 + 512 * 1024, "37,50 Mio"},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(FileSizeText(row.bytes).toStdString(), row.text) << row.name;
  }
}

TEST(FileChooser, ColumnsInFrenchAndWhole) {
  testing::TempDir dir;
  std::filesystem::create_directories(dir / "Archives 2025");
  testing::WriteText(dir / "notes.txt", "x");
  {
    // The inner scope closes the file before the dialog lists the folder. resize gives it 37.5 MiB
    // without writing any data.
    QFile big(Text(dir / "Annuaire des fournisseurs de la région.DAN"));
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    ASSERT_TRUE(big.resize(37 * 1024 * 1024 + 512 * 1024));
  }
  QFileDialog dialog;
  ConfigureFileDialog(dialog, PhonebookOpenDialog());
  dialog.setFileMode(QFileDialog::ExistingFile);
  // The phonebook filter would hide notes.txt, and the wait for three rows would time out.
  dialog.selectNameFilter(QStringLiteral("Tous les fichiers (*.*)"));
  dialog.setDirectory(Text(dir.path()));
  dialog.show();
  auto* view = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(view->isVisible());
  // The texts are read through the view's own model, so they are the ones displayed.
  const QAbstractItemModel* model = view->model();
  // Qt's file model fills from a background thread, so rows arrive after show(). Three are
  // expected: the folder and two files.
  ASSERT_TRUE(QTest::qWaitFor([&] { return model->rowCount(view->rootIndex()) == 3; }, 5000));
  QTest::qWait(100);

  EXPECT_EQ(dialog.font().family(), DesktopFont().family());
  EXPECT_EQ(dialog.font().weight(), QFont::Normal);
  QStringList headers;
  for (int column = 0; column < 4; ++column) {
    headers << model->headerData(column, Qt::Horizontal).toString();
  }
  EXPECT_EQ(headers, (QStringList{"Nom", "Taille", "Type", "Modifié le"}));

  // The times depend on when the test runs, so only the shape is checked, as in "22/12/2026
  // 07:13".
  const QRegularExpression frenchDate(QStringLiteral(R"(^\d\d/\d\d/\d{4} \d\d:\d\d$)"));
  // Keyed by name, so the checks don't depend on the sort order.
  std::map<QString, QStringList> rows;
  for (int row = 0; row < model->rowCount(view->rootIndex()); ++row) {
    const QModelIndex name = model->index(row, 0, view->rootIndex());
    QStringList cells;
    for (int column = 1; column < 4; ++column) {
      cells << model->index(row, column, view->rootIndex()).data().toString();
    }
    EXPECT_TRUE(frenchDate.match(cells[2]).hasMatch()) << cells[2].toStdString();
    rows[name.data().toString()] = cells.mid(0, 2);
  }
  EXPECT_EQ(rows[QStringLiteral("Archives 2025")], (QStringList{"", "Dossier"}));
  EXPECT_EQ(rows[QStringLiteral("notes.txt")], (QStringList{"1 octet", "Fichier TXT"}));
  EXPECT_EQ(rows[QStringLiteral("Annuaire des fournisseurs de la région.DAN")],
            (QStringList{"37,50 Mio", "Fichier DAN"}));

  // Nothing cut: every column is wider than its widest text (and the name's
  // icon), its heading included.
  const QFontMetrics metrics(view->font());
  // A view without an explicit icon size reports a width that isn't positive; 16 pixels are
  // assumed then.
  const int icon = view->iconSize().width() > 0 ? view->iconSize().width() : 16;
  for (int column = 0; column < 4; ++column) {
    // The heading is measured in the header's font, the cells in the view's.
    int widest = QFontMetrics(view->header()->font()).horizontalAdvance(headers[column]);
    for (int row = 0; row < model->rowCount(view->rootIndex()); ++row) {
      const QString text = model->index(row, column, view->rootIndex()).data().toString();
      widest = std::max(widest, metrics.horizontalAdvance(text) + (column == 0 ? icon : 0));
    }
    EXPECT_GT(view->header()->sectionSize(column), widest)
        << "column " << headers[column].toStdString();
  }
}

}  // namespace
}  // namespace morvil
