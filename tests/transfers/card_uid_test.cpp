// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#include <gtest/gtest.h>

#include <string>

#include "transfers/drivers/contact_mapping.h"

namespace morvil {
namespace {

struct UidCase {
  const char* source;
  std::int32_t record;
  const char* uid;
};

// An address book that imports a file again matches its contacts by UID:
// the UIDs earlier versions wrote must come out the same, to the digit. The
// first rows are what the earlier program wrote for sources named so on its
// command line (which names them by their full path), the last a path of
// accented letters.
TEST(CardUidTest, StaysWhatEarlierVersionsWrote) {
  const UidCase cases[] = {
      {"/dev/shm/cwrite/source.DAN", 0, "urn:uuid:780fd29d-2910-83ea-84b1-d037ff1584bd"},
      {"/dev/shm/cwrite/source.DAN", 1, "urn:uuid:fda0af7e-07cd-8892-b088-943ea1b20905"},
      {"/dev/shm/cwrite/source.DAN", 9, "urn:uuid:58ad1b23-abd9-8348-8e01-c926282ed05f"},
      {"/dev/shm/cwrite/source.DAN", 10, "urn:uuid:c947ed30-ff71-84ac-b2a8-ab1bfeaec6b4"},
      {"/dev/shm/cwrite/source.DAN", 99, "urn:uuid:640339fe-48cc-8c39-b364-7504bf619427"},
      {"/dev/shm/cwrite/source.DAN", 65534, "urn:uuid:e76d2c6b-46e1-8781-a192-ef3859844a92"},
      {"/dev/shm/cwrite/ab/rand5.DAN", 0, "urn:uuid:f09b4a5d-be89-82d3-9ee1-3dbe3725c55a"},
      {"/dev/shm/cwrite/ab/rand5.DAN", 3999, "urn:uuid:104b5b71-2f28-8325-a914-0bf1f70cc42e"},
      {"/home/\xC3\xA9lise/T\xC3\xA9l\xC3\xA9"
       "copies/CLIENTS.DAN",
       12345, "urn:uuid:783ff2a9-53fe-8ca3-8a7c-5d185f45bb11"},
  };
  std::string uid = "left over from another card";
  for (const UidCase& c : cases) {
    SCOPED_TRACE(c.record);
    CardUid(c.source).Format(c.record, uid);
    EXPECT_EQ(uid, c.uid);
  }
}

}  // namespace
}  // namespace morvil
