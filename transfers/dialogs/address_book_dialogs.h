// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#pragma once

#include "transfers/dialogs/dantodbf.h"
#include "transfers/dialogs/dbftodan.h"

class QCheckBox;

namespace morvil {

// The transfers to and from today's address books, in the windows of the
// three others: a phonebook source in the phonebook dialog's form, a dBase
// source in the assignment dialog's form, each with the one choice its
// output has.

// Phonebook to BASE.vcf; Version3 writes vCard 3.0 for older address books.
class TDANVCF : public TDANDBF {
  Q_OBJECT
 public:
  TDANVCF(QWidget* owner, DialogServices services);
  QCheckBox* Version3;
  void LancerClick();

 protected:
  [[nodiscard]] std::filesystem::path UsualOutput() const override;
  void PreviewChoices(PreviewRequest& request) const override;
};

// Phonebook to BASE.csv; PointVirgule separates with ';' for French
// spreadsheets.
class TDANCSV : public TDANDBF {
  Q_OBJECT
 public:
  TDANCSV(QWidget* owner, DialogServices services);
  QCheckBox* PointVirgule;
  void LancerClick();

 protected:
  [[nodiscard]] std::filesystem::path UsualOutput() const override;
  void PreviewChoices(PreviewRequest& request) const override;
};

// vCard file to the phonebook BASE.DAN.
class TVCFDAN : public TDANDBF {
  Q_OBJECT
 public:
  TVCFDAN(QWidget* owner, DialogServices services);
  void LancerClick();

 protected:
  [[nodiscard]] std::filesystem::path UsualOutput() const override;
};

// dBase file to BASE.vcf through the field assignment.
class TDBFVCF : public TDBFDAN5 {
  Q_OBJECT
 public:
  TDBFVCF(QWidget* owner, DialogServices services);
  QCheckBox* Version3;

 protected:
  [[nodiscard]] TransferOptions LaunchOptions() const override;
  [[nodiscard]] std::filesystem::path UsualOutput() const override;
};

// dBase file to BASE.csv through the field assignment.
class TDBFCSV : public TDBFDAN5 {
  Q_OBJECT
 public:
  TDBFCSV(QWidget* owner, DialogServices services);
  QCheckBox* PointVirgule;

 protected:
  [[nodiscard]] TransferOptions LaunchOptions() const override;
  [[nodiscard]] std::filesystem::path UsualOutput() const override;
};

}  // namespace morvil
