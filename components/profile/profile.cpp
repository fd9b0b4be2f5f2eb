// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#include "components/profile/profile.h"

#include <string>
#include <string_view>
#include <utility>

#include "components/profile/ini_file.h"

namespace morvil {

namespace {

// Reads and writes one entry of an initialisation file as text, boolean or integer, on top of the
// functions of ini_file.h. State and Value convert what Text reads, and SetState and SetValue hand
// their text to SetText, so one path leads in and one leads out. Both share lastText_: Text
// records what it got, SetText skips the write when the new text equals it, and a change of
// section, entry or file name clears it.
AnsiString Cut(AnsiView text) { return AnsiString(text.substr(0, ini::kMaxProfileText)); }

int DigitValue(char c, bool hex) {
  if (c >= '0' && c <= '9') return c - '0';
  if (!hex) return -1;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

namespace profile_text {

namespace {

struct Scan {
  IntegerKind kind;
  std::int32_t value;
};

// One pass over the text as the platform's conversion reads it.
Scan ScanInteger(AnsiView text) noexcept {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  const bool hex = i < text.size() && text[i] == '$';
  if (hex) ++i;
  // A sign or "$" with no digit after it ends here as kOther, so the loop below starts on a digit.
  if (i == text.size() || DigitValue(text[i], hex) < 0) return {IntegerKind::kOther, 0};
  // The magnitude may reach 2^31 only for a negative number.
  const std::int64_t limit = negative ? std::int64_t{1} << 31 : (std::int64_t{1} << 31) - 1;
  const int base = hex ? 16 : 10;
  std::int64_t magnitude = 0;
  bool tooLarge = false;
  for (; i < text.size(); ++i) {
    const int digit = DigitValue(text[i], hex);
    if (digit < 0) return {IntegerKind::kNumberThenMore, 0};
    // Once past the limit the magnitude stops growing, which keeps it far inside 64 bits however
    // long the text is. The loop still runs to the end, since a later non-digit turns
    // "99999999999x" into kNumberThenMore rather than kOutOfRange.
    if (!tooLarge) {
      magnitude = magnitude * base + digit;
      tooLarge = magnitude > limit;
    }
  }
  if (tooLarge) return {IntegerKind::kOutOfRange, 0};
  // "-$1F" arrives with magnitude 1 * 16 + 15 = 31 and gives -31.
  return {IntegerKind::kInteger, static_cast<std::int32_t>(negative ? -magnitude : magnitude)};
}

}  // namespace

std::optional<std::int32_t> ToInteger(AnsiView text) noexcept {
  const Scan scan = ScanInteger(text);
  if (scan.kind != IntegerKind::kInteger) return std::nullopt;
  return scan.value;
}

IntegerKind ClassifyInteger(AnsiView text) noexcept { return ScanInteger(text).kind; }

bool IsTrue(AnsiView text) noexcept {
  if (text == "1") return true;
  std::string upper(text.size() <= 4 ? text : AnsiView());
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return upper == "TRUE" || upper == "YES";
}

}  // namespace profile_text

void TProfile::SetDefaultText(AnsiView text) {
  if (text != defaultText_) defaultText_ = Cut(text);
}

void TProfile::SetEntry(AnsiView entry) {
  const AnsiString cut = Cut(entry);
  // Cut names are compared, so a longer name that cuts to the current one keeps lastText_, which
  // still belongs to the same entry.
  if (cut == entry_) return;
  entry_ = cut;
  lastText_.clear();
}

void TProfile::SetFileName(std::string fileName) {
  if (fileName == fileName_) return;
  fileName_ = std::move(fileName);
  lastText_.clear();
}

void TProfile::SetSection(AnsiView section) {
  const AnsiString cut = Cut(section);
  if (cut == section_) return;
  section_ = cut;
  lastText_.clear();
}

bool TProfile::Addressed() const noexcept {
  return !section_.empty() && !entry_.empty() && !fileName_.empty();
}

AnsiString TProfile::Text() {
  if (!Addressed()) {
    lastText_.clear();
    return AnsiString();
  }
  lastText_ = ini::GetPrivateProfileString(section_, entry_, defaultText_, fileName_, *fileSystem_);
  return lastText_;
}

void TProfile::SetText(AnsiView text) {
  const AnsiString cut = Cut(text);
  if (cut == lastText_ || !Addressed()) return;
  // lastText_ moves only on success; otherwise the equality test above would skip the next attempt
  // with the same text.
  if (ini::WritePrivateProfileString(section_, entry_, cut, fileName_, *fileSystem_))
    lastText_ = cut;
}

bool TProfile::State() { return profile_text::IsTrue(Text()); }

// SetText compares bytes, so an entry last read as "YES" is rewritten as "True".
void TProfile::SetState(bool state) { SetText(state ? "True" : "False"); }

std::int32_t TProfile::Value() {
  if (const auto value = profile_text::ToInteger(Text())) return *value;
  // Not a number: the entry is read again and taken as a boolean.
  return State() ? 1 : 0;
}

void TProfile::SetValue(std::int32_t value) { SetText(std::to_string(value)); }

}  // namespace morvil
