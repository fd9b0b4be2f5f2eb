#include "transfers/drivers/base_name.h"

#include <gtest/gtest.h>

namespace morvil {
namespace {

TEST(BaseName, CutsTheExtensionOfTheFileNameOnly) {
  struct Case {
    const char* path;
    const char* base;
  };
  const Case cases[] = {
      {"/data/CLIENTS.DBF", "/data/CLIENTS"},
      {"/data/my.dir/clients", "/data/my.dir/clients"},  // a directory's "." is no extension
      {"/data/my.dir/Clients.dbf", "/data/my.dir/Clients"},
      {"/data/archive.2024.dan", "/data/archive.2024"},  // the last "." of the name
      {"relatif.DAN", "relatif"},
      {"sans_extension", "sans_extension"},
      {"/data/clients.", "/data/clients"},
      {"/data/.DBF", "/data/"},
      {"/Données/Éléments/Fiche Été.DBF", "/Données/Éléments/Fiche Été"},
      {"", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(BaseName(c.path).native(), c.base) << c.path;
  }
}

TEST(BaseName, ExtensionIsAppendedToTheText) {
  // A base name holding a "." keeps it: the extension is added, not replaced.
  EXPECT_EQ(WithExtension("/data/archive.2024", ".DBF").native(), "/data/archive.2024.DBF");
  EXPECT_EQ(WithExtension("/data/my.dir/clients", ".DAN").native(), "/data/my.dir/clients.DAN");
}

}  // namespace
}  // namespace morvil
