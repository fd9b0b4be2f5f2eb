// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#include "formats/text/text_page.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <optional>
#include <string>

namespace morvil {
namespace {

struct NameRow {
  const char* name;
  const char* typed;
  const char* page;  // nullptr: no page
};

// As users type them on the command line and as GDAL, ESRI and QGIS write
// them in a .cpg.
const NameRow kNames[] = {
    {"oem number", "850", "CP850"},
    {"oem with cp", "CP850", "CP850"},
    {"oem ibm lower case", "ibm437", "CP437"},
    {"ansi number", "1252", "CP1252"},
    {"esri ansi with blank", "ANSI 1252", "CP1252"},
    {"windows with hyphen", "Windows-1252", "CP1252"},
    {"cp lower case", "cp1250", "CP1250"},
    {"cyrillic windows", "1251", "CP1251"},
    {"utf-8", "UTF-8", "UTF-8"},
    {"utf8 lower case", "utf8", "UTF-8"},
    {"utf-8 windows number", "65001", "UTF-8"},
    {"iso latin 1", "ISO-8859-1", "ISO-8859-1"},
    {"iso with underscore", "iso8859_15", "ISO-8859-15"},
    {"esri 88591", "88591", "ISO-8859-1"},
    {"latin-1", "latin-1", "ISO-8859-1"},
    {"latin1 capitals", "LATIN1", "ISO-8859-1"},
    {"latin9", "latin9", "ISO-8859-15"},
    {"windows number for iso", "28592", "ISO-8859-2"},
    {"line end of a .cpg", " UTF-8\r\n", "UTF-8"},
    {"koi8-r", "KOI8-R", "KOI8-R"},
    {"unknown number", "1234", nullptr},
    {"iso part 12 does not exist", "ISO-8859-12", nullptr},
    {"a word", "klingon", nullptr},
    {"empty", "", nullptr},
    {"digits too long", "8500000", nullptr},
};

TEST(TextPageTest, NamesAsPeopleAndProgramsWriteThem) {
  for (const NameRow& row : kNames) {
    const std::optional<TextPage> page = ParsePageName(row.typed);
    if (row.page == nullptr) {
      EXPECT_FALSE(page) << row.name << ": " << page->name();
    } else {
      ASSERT_TRUE(page) << row.name;
      EXPECT_EQ(page->name(), row.page) << row.name;
    }
  }
}

// Every page a name or a language driver can give must be one glibc's iconv
// opens, or decoding would fail on the user's file.
TEST(TextPageTest, EveryPageReachableIsOneIconvOpens) {
  std::vector<TextPage> pages;
  for (int driver = 0; driver < 256; ++driver) {
    if (auto page = PageOfLanguageDriver(static_cast<unsigned char>(driver)))
      pages.push_back(*page);
  }
  for (int n = 1; n < 30000; ++n) {
    if (auto page = ParsePageName(std::to_string(n))) pages.push_back(*page);
  }
  for (const char* name : {"utf-8", "latin1", "latin2", "iso-8859-16", "koi8-u", "macintosh"}) {
    pages.push_back(*ParsePageName(name));
  }
  ASSERT_GT(pages.size(), 40u);
  for (const TextPage& page : pages) {
    const iconv_t handle = ::iconv_open("UTF-32LE", page.name().c_str());
    EXPECT_NE(handle, reinterpret_cast<iconv_t>(-1)) << page.name();
    if (handle != reinterpret_cast<iconv_t>(-1)) ::iconv_close(handle);
  }
}

struct DriverRow {
  unsigned char driver;
  const char* page;  // nullptr: says nothing
};

// dbfread's table (codepages.py) and GDAL's shapelib agree on these.
const DriverRow kDrivers[] = {
    {0x00, nullptr},  {0x01, "CP437"},  {0x02, "CP850"},  {0x03, "CP1252"}, {0x08, "CP865"},
    {0x0A, "CP850"},  {0x1B, "CP437"},  {0x26, "CP866"},  {0x37, "CP850"},  {0x57, "CP1252"},
    {0x58, "CP1252"}, {0x59, "CP1252"}, {0x64, "CP852"},  {0x65, "CP866"},  {0x66, "CP865"},
    {0x67, "CP861"},  {0x6A, "CP737"},  {0x6B, "CP857"},  {0x7B, "CP932"},  {0x7D, "CP1255"},
    {0x87, "CP852"},  {0xC8, "CP1250"}, {0xC9, "CP1251"}, {0xCA, "CP1254"}, {0xCB, "CP1253"},
    {0xCC, "CP1257"}, {0xF0, nullptr},  {0xFF, nullptr},
};

TEST(TextPageTest, LanguageDriverBytes) {
  for (const DriverRow& row : kDrivers) {
    const std::optional<TextPage> page = PageOfLanguageDriver(row.driver);
    if (row.page == nullptr) {
      EXPECT_FALSE(page) << "driver " << int{row.driver};
    } else {
      ASSERT_TRUE(page) << "driver " << int{row.driver};
      EXPECT_EQ(page->name(), row.page) << "driver " << int{row.driver};
    }
  }
  // What this system writes reads back as the page it was written in.
  for (OemCodePage oem : {OemCodePage::kCp850, OemCodePage::kCp437}) {
    EXPECT_EQ(PageOfLanguageDriver(LanguageDriverOf(oem)), TextPage::Oem(oem));
  }
  EXPECT_EQ(LanguageDriverOf(OemCodePage::kCp850), 0x02);
  EXPECT_EQ(LanguageDriverOf(OemCodePage::kCp437), 0x01);
}

}  // namespace
}  // namespace morvil
