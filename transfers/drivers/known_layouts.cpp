// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#include "transfers/drivers/known_layouts.h"

#include <initializer_list>
#include <string>
#include <string_view>

#include "formats/text/codepage.h"

namespace morvil {

namespace {

// A phonebook field and the column that feeds it in a layout (UTF-8, as
// the export writes it), the `occurrence`-th column of that name. Several
// feeds of one field are alternatives: the first the header has is taken.
struct Feed {
  // An index into the FieldMap, 0 to 21, written with the constants below.
  int item;
  // Compared through KeyOf and not byte by byte, so it can be spelled here just as the export
  // shows it.
  const char* column;
  // Counts from 1 and only among columns with the same key; it matters where a header repeats a
  // name.
  int occurrence = 1;
};

// Tells whether a layout also gets phone pairs from GooglePhones, and which word names the column
// beside the value. With kByColumns the feeds alone place the phones.
enum class Phones { kByColumns, kGoogleType, kGoogleLabel };

// One row of the table below. A row fills either `whole` or `signature`: Matches ignores the
// signature once `whole` has names, and a row with neither would match every header. The lists do
// not own their elements, so a Layout must not outlive the braces it was built from; the rows of
// kLayouts have static storage, and so do their lists.
struct Layout {
  // Goes into the proposal as it is. It need not be unique: both Google rows bear the same name.
  const char* name;
  // Our own outputs: the whole header, in order. Empty for the others.
  std::initializer_list<const char*> whole = {};
  // The others: columns that every version of the export writes.
  std::initializer_list<const char*> signature = {};
  // The order counts where two feeds name the same item, since the earlier one is tried first.
  // Columns listed here may be absent from the header; the item then stays unassigned.
  std::initializer_list<Feed> feeds = {};
  Phones phones = Phones::kByColumns;
};

// These must keep the numbering of FieldMap::Captions(), because they are passed to Entry and
// SetEntry as they are. References 2 to 6 have no constant of their own: kReference1 + 1 to
// kReference1 + 5 give 16 to 20, just before kNotes.
constexpr int kQualite = 0, kPrenom = 1, kNom = 2, kSociete1 = 3, kSociete2 = 4, kAdresse1 = 5,
              kAdresse2 = 6, kPostal = 7, kVille = 8, kPays = 9, kTelephone1 = 10, kTelephone2 = 11,
              kFax = 12, kModem = 13, kMinitel = 14, kReference1 = 15, kNotes = 21;

// The captions of the assignment list, which dan2csv writes as its header.
constexpr std::initializer_list<const char*> kCaptions = {
    "Qualité",     "Prénom",      "Nom",         "Société 1",    "Société 2",
    "Adresse 1",   "Adresse 2",   "Code postal", "Ville",        "Pays",
    "Téléphone 1", "Téléphone 2", "Numéro Fax",  "Numéro Modem", "Numéro Minitel",
    "Référence 1", "Référence 2", "Référence 3", "Référence 4",  "Référence 5",
    "Référence 6", "Notes"};

// dan2dbf's field names for a version 5 phonebook: the captions' order.
constexpr std::initializer_list<const char*> kDbf5Names = {
    "QUALITE",    "PRENOM",     "NOM",        "SOCIETE1",   "SOCIETE2",   "ADRESSE1",
    "ADRESSE2",   "POSTAL",     "VILLE",      "PAYS",       "TELEPHONE1", "TELEPHONE2",
    "TELECOPIE",  "MODEM",      "MINITEL",    "REFERENCE1", "REFERENCE2", "REFERENCE3",
    "REFERENCE4", "REFERENCE5", "REFERENCE6", "NOTES"};

// FromKnownLayout takes the first row that matches and tries no other, so a row whose signature is
// contained in another's has to come after it. To add an export, list in the signature only
// columns that are sure to be there, and leave optional ones to the feeds. The Google rows also
// feed telephones 1 and 2 by column, besides the pairs that GooglePhones collects.
const Layout kLayouts[] = {
    {.name = "MORVIL dan2csv",
     .whole = kCaptions,
     .feeds = {{kQualite, "Qualité"},
               {kPrenom, "Prénom"},
               {kNom, "Nom"},
               {kSociete1, "Société 1"},
               {kSociete2, "Société 2"},
               {kAdresse1, "Adresse 1"},
               {kAdresse2, "Adresse 2"},
               {kPostal, "Code postal"},
               {kVille, "Ville"},
               {kPays, "Pays"},
               {kTelephone1, "Téléphone 1"},
               {kTelephone2, "Téléphone 2"},
               {kFax, "Numéro Fax"},
               {kModem, "Numéro Modem"},
               {kMinitel, "Numéro Minitel"},
               {kReference1, "Référence 1"},
               {kReference1 + 1, "Référence 2"},
               {kReference1 + 2, "Référence 3"},
               {kReference1 + 3, "Référence 4"},
               {kReference1 + 4, "Référence 5"},
               {kReference1 + 5, "Référence 6"},
               {kNotes, "Notes"}}},
    {.name = "MORVIL dan2dbf",
     .whole = kDbf5Names,
     .feeds = {{kQualite, "QUALITE"},
               {kPrenom, "PRENOM"},
               {kNom, "NOM"},
               {kSociete1, "SOCIETE1"},
               {kSociete2, "SOCIETE2"},
               {kAdresse1, "ADRESSE1"},
               {kAdresse2, "ADRESSE2"},
               {kPostal, "POSTAL"},
               {kVille, "VILLE"},
               {kPays, "PAYS"},
               {kTelephone1, "TELEPHONE1"},
               {kTelephone2, "TELEPHONE2"},
               {kFax, "TELECOPIE"},
               {kModem, "MODEM"},
               {kMinitel, "MINITEL"},
               {kReference1, "REFERENCE1"},
               {kReference1 + 1, "REFERENCE2"},
               {kReference1 + 2, "REFERENCE3"},
               {kReference1 + 3, "REFERENCE4"},
               {kReference1 + 4, "REFERENCE5"},
               {kReference1 + 5, "REFERENCE6"},
               {kNotes, "NOTES"}}},
    // A version 3 phonebook through dan2dbf or dan2csv: its company lines,
    // and its correspondent, who is the person.
    {.name = "MORVIL annuaire version 3",
     .whole = {"NOM1", "NOM2", "ADRESSE1", "ADRESSE2", "POSTAL", "VILLE", "PAYS", "TELEPHONE1",
               "TELEPHONE2", "TELECOPIE", "MODEM", "REFERENCE", "CORRESPOND"},
     .feeds = {{kSociete1, "NOM1"},
               {kSociete2, "NOM2"},
               {kAdresse1, "ADRESSE1"},
               {kAdresse2, "ADRESSE2"},
               {kPostal, "POSTAL"},
               {kVille, "VILLE"},
               {kPays, "PAYS"},
               {kTelephone1, "TELEPHONE1"},
               {kTelephone2, "TELEPHONE2"},
               {kFax, "TELECOPIE"},
               {kModem, "MODEM"},
               {kReference1, "REFERENCE"},
               {kNom, "CORRESPOND"}}},
    // Google Contacts since 2023: "Label" beside each value, organisation
    // without a number.
    {.name = "Google Contacts",
     .signature = {"First Name", "Middle Name", "Last Name", "Name Prefix", "File As",
                   "Organization Name", "Labels"},
     .feeds = {{kQualite, "Name Prefix"},
               {kPrenom, "First Name"},
               {kNom, "Last Name"},
               {kSociete1, "Organization Name"},
               {kSociete2, "Organization Department"},
               {kAdresse1, "Address 1 - Street"},
               {kAdresse2, "Address 1 - Extended Address"},
               {kPostal, "Address 1 - Postal Code"},
               {kVille, "Address 1 - City"},
               {kPays, "Address 1 - Country"},
               {kTelephone1, "Phone 1 - Value"},
               {kTelephone2, "Phone 2 - Value"},
               {kNotes, "Notes"}},
     .phones = Phones::kGoogleLabel},
    // The older Google CSV: "Type" beside each value, numbered organisations.
    {.name = "Google Contacts",
     .signature = {"Name", "Given Name", "Additional Name", "Family Name", "Name Prefix",
                   "Group Membership"},
     .feeds = {{kQualite, "Name Prefix"},
               {kPrenom, "Given Name"},
               {kNom, "Family Name"},
               {kSociete1, "Organization 1 - Name"},
               {kSociete2, "Organization 1 - Department"},
               {kAdresse1, "Address 1 - Street"},
               {kAdresse2, "Address 1 - Extended Address"},
               {kPostal, "Address 1 - Postal Code"},
               {kVille, "Address 1 - City"},
               {kPays, "Address 1 - Country"},
               {kTelephone1, "Phone 1 - Value"},
               {kTelephone2, "Phone 2 - Value"},
               {kNotes, "Notes"}},
     .phones = Phones::kGoogleType},
    // Outlook's desktop export and Outlook.com's share these columns.
    {.name = "Outlook",
     .signature = {"First Name", "Last Name", "Company", "Business Street", "Business City",
                   "Business Postal Code", "Business Phone", "Business Fax", "Mobile Phone"},
     .feeds = {{kQualite, "Title"},
               {kPrenom, "First Name"},
               {kNom, "Last Name"},
               {kSociete1, "Company"},
               {kSociete2, "Department"},
               {kAdresse1, "Business Street"},
               {kAdresse2, "Business Street 2"},
               {kPostal, "Business Postal Code"},
               {kVille, "Business City"},
               {kPays, "Business Country/Region"},
               {kPays, "Business Country"},
               {kTelephone1, "Business Phone"},
               {kTelephone2, "Mobile Phone"},
               {kFax, "Business Fax"},
               {kNotes, "Notes"}}},
    {.name = "Outlook (français)",
     .signature = {"Prénom", "Nom", "Société", "Code postal (bureau)", "Ville (bureau)",
                   "Téléphone (bureau)", "Télécopie (bureau)"},
     .feeds = {{kQualite, "Titre"},
               {kPrenom, "Prénom"},
               {kNom, "Nom"},
               {kSociete1, "Société"},
               {kSociete2, "Service"},
               {kAdresse1, "Rue (bureau)"},
               {kAdresse1, "Adresse (bureau)"},
               {kAdresse2, "Rue (bureau) 2"},
               {kAdresse2, "Adresse (bureau) 2"},
               {kPostal, "Code postal (bureau)"},
               {kVille, "Ville (bureau)"},
               {kPays, "Pays/Région (bureau)"},
               {kPays, "Pays (bureau)"},
               {kTelephone1, "Téléphone (bureau)"},
               {kTelephone2, "Tél. mobile"},
               {kTelephone2, "Téléphone mobile"},
               {kFax, "Télécopie (bureau)"},
               {kNotes, "Notes"}}},
    {.name = "Thunderbird",
     .signature = {"First Name", "Last Name", "Display Name", "Primary Email", "Work Phone",
                   "Fax Number", "Mobile Number", "Work Address", "Work ZipCode"},
     .feeds = {{kPrenom, "First Name"},
               {kNom, "Last Name"},
               {kSociete1, "Organization"},
               {kSociete2, "Department"},
               {kAdresse1, "Work Address"},
               {kAdresse2, "Work Address 2"},
               {kPostal, "Work ZipCode"},
               {kVille, "Work City"},
               {kPays, "Work Country"},
               {kTelephone1, "Work Phone"},
               {kTelephone2, "Mobile Number"},
               {kFax, "Fax Number"},
               {kNotes, "Notes"}}},
    // The home address's Ville, Code postal and Pays/Région come first under
    // the same names as the work address's.
    {.name = "Thunderbird (français)",
     .signature = {"Prénom", "Nom de famille", "Nom à afficher", "Adresse électronique principale",
                   "Tél. professionnel", "Portable", "Adresse professionnelle"},
     .feeds = {{kPrenom, "Prénom"},
               {kNom, "Nom de famille"},
               {kSociete1, "Société"},
               {kSociete2, "Service"},
               {kAdresse1, "Adresse professionnelle"},
               {kAdresse2, "Adresse professionnelle 2"},
               {kPostal, "Code postal", 2},
               {kVille, "Ville", 2},
               {kPays, "Pays/Région", 2},
               {kTelephone1, "Tél. professionnel"},
               {kTelephone2, "Portable"},
               {kFax, "Fax"},
               {kNotes, "Notes"}}},
};

// The names in the tables are UTF-8, while the header's arrive as AnsiString. Converting first
// makes NameKey work on the same encoding on both sides; otherwise accented names such as "Prénom"
// would not compare equal.
std::string KeyOf(const char* utf8) { return NameKey(Utf8ToAnsi(utf8)); }

// The column (from 0) that is the `occurrence`-th named `key`, or -1.
int Find(const std::vector<std::string>& keys, const std::string& key, int occurrence) {
  for (std::size_t k = 0; k < keys.size(); ++k) {
    // The count goes down only on a column whose key matches, as the right side of && is not
    // evaluated otherwise. With "Ville" at columns 5 and 12 and an occurrence of 2, column 5
    // brings the count to 1 and column 12 brings it to 0, so 12 is returned.
    if (keys[k] == key && --occurrence == 0) return static_cast<int>(k);
  }
  // Also the result when the name is there but too few times. A French Thunderbird header with a
  // single "Ville" therefore leaves the city unassigned and does not fall back on that column.
  return -1;
}

// Two kinds of test: a `whole` header must agree in number, order and names, while a signature
// only asks that its columns be present, in any order and among any others.
bool Matches(const Layout& layout, const std::vector<std::string>& keys) {
  if (layout.whole.size() != 0) {
    // Refuses a header with a column more or less, and also keeps keys[k++] below within bounds,
    // since both lists then have the same length.
    if (keys.size() != layout.whole.size()) return false;
    std::size_t k = 0;
    for (const char* name : layout.whole) {
      if (keys[k++] != KeyOf(name)) return false;
    }
    return true;
  }
  for (const char* name : layout.signature) {
    // Asking for the first occurrence is enough to know that the column exists; its position is
    // not used here.
    if (Find(keys, KeyOf(name), 1) < 0) return false;
  }
  return true;
}

// Google's "Phone 1 - Type" (or "- Label") and "Phone 1 - Value", each
// number that has both.
std::vector<PhoneColumns> GooglePhones(const std::vector<std::string>& keys, Phones phones) {
  // The words are in the form that NameKey gives the header: "Phone 1 - Type" is looked up as
  // "phone1type", and "Phone 1 - Label" as "phone1label".
  const char* typeWord = phones == Phones::kGoogleType ? "type" : "label";
  std::vector<PhoneColumns> found;
  // The loop has no upper limit of its own. It ends because it goes on only while the header has a
  // value column for the number, and a header has finitely many columns.
  for (int n = 1;; ++n) {
    const std::string stem = "phone" + std::to_string(n);
    const int type = Find(keys, stem + typeWord, 1);
    const int value = Find(keys, stem + "value", 1);
    // A missing value column ends the search, whereas a missing type column only skips that
    // number. If phones 1 to 3 have values but phone 2 has no type, the result holds 1 and 3. If
    // phone 2 has no value, phone 3 is not looked at. Swapping the two tests would make the loop
    // endless, as a number with neither column would be skipped for ever.
    if (value < 0) break;
    if (type < 0) continue;
    // These are column positions from 0, unlike the field numbers of the FieldMap, which start at
    // 1.
    found.push_back({static_cast<std::size_t>(type), static_cast<std::size_t>(value)});
  }
  return found;
}

}  // namespace

// `names` is the header in column order, and the position of a name decides the number assigned to
// it. The result is a proposal built from the names alone; no record is looked at.
std::optional<NameProposal> FromKnownLayout(const std::vector<AnsiString>& names) {
  std::vector<std::string> keys;
  keys.reserve(names.size());
  // One key for each column, unnamed ones included, so that an index into `keys` is also the
  // column's index in the source.
  for (const AnsiString& name : names) keys.push_back(NameKey(name));
  for (const Layout& layout : kLayouts) {
    if (!Matches(layout, keys)) continue;
    NameProposal proposal;
    proposal.layout = layout.name;
    for (const Feed& feed : layout.feeds) {
      // An item already fed keeps its column, so the order of the feeds decides and not that of
      // the header. If an Outlook header has both "Business Country/Region" and "Business
      // Country", the first is taken wherever it stands.
      if (proposal.fields.Entry(feed.item) != 0) continue;
      const int column = Find(keys, KeyOf(feed.column), feed.occurrence);
      // Columns count from 0 and field numbers from 1, in one byte. Column 254 becomes 255, the
      // highest number; column 255 would become 256, which the byte would store as 0, meaning no
      // field. Skipping the feed leaves the item open for a later alternative.
      if (column < 0 || column >= FieldMap::kHighestFieldNumber) continue;
      proposal.fields.SetEntry(feed.item, static_cast<std::uint8_t>(column + 1));
    }
    // The pairs are extra to the telephone feeds above and are not bound by the 255 limit, as they
    // do not go through the one-byte entries.
    if (layout.phones != Phones::kByColumns) {
      proposal.phonesByType = GooglePhones(keys, layout.phones);
    }
    // Returned even if some feeds found no column: a match rests on the header test alone, and the
    // items not found stay at 0.
    return proposal;
  }
  // No row matched. This differs from a proposal with empty items, which still names a layout.
  return std::nullopt;
}

}  // namespace morvil
