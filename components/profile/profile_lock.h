// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#pragma once

#include <string>

namespace morvil::ini {

// An advisory lock over the initialisation files of one directory, held for
// the life of the object, so that two programs that each read a file, change
// it and write it back do so one after the other rather than mix their
// changes. Readers need none: a file is always replaced whole.
//
// The lock is taken on the directory itself, which leaves no lock file behind
// in the user's directory; every program of the system that writes settings
// takes it there. It is advice only: where the directory cannot be opened or
// locked (no read permission, a file system without such locks), nothing is
// held and the caller goes on as it would have without it.
class ProfileLock {
 public:
  // Waits for the lock of the directory where `fileName` lives (resolved as
  // the initialisation-file functions resolve it).
  explicit ProfileLock(const std::string& fileName);
  ~ProfileLock();
  ProfileLock(ProfileLock&& other) noexcept;
  ProfileLock& operator=(ProfileLock&& other) noexcept;
  ProfileLock(const ProfileLock&) = delete;
  ProfileLock& operator=(const ProfileLock&) = delete;

  [[nodiscard]] bool held() const noexcept { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

}  // namespace morvil::ini
