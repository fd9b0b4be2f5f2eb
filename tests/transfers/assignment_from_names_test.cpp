// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#include "transfers/drivers/assignment_from_names.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "formats/text/codepage.h"
#include "transfers/drivers/phones_by_type.h"

namespace morvil {
namespace {

// A header written as the export writes it (UTF-8, comma-separated: none of
// these names holds a comma), as the reader hands it over (Windows-1252).
std::vector<AnsiString> Header(const std::string& utf8, char separator = ',') {
  // Splits on the raw UTF-8 bytes before converting. That works for an ASCII separator, because no
  // byte of a multi-byte UTF-8 character has an ASCII value. There is no quoting, so a name cannot
  // hold the separator.
  std::vector<AnsiString> names;
  std::size_t start = 0;
  for (;;) {
    // With no separator left, end is npos and end - start is still a huge count, which substr cuts
    // down to the rest of the text. The last name therefore needs no branch of its own.
    const std::size_t end = utf8.find(separator, start);
    names.push_back(Utf8ToAnsi(utf8.substr(start, end - start)));
    // The test for the end comes after the push, so the number of names is always one more than
    // the number of separators: ",," gives three empty names and an empty text gives one. Empty
    // names must be kept, since a column is known by its position.
    if (end == std::string::npos) return names;
    // When the text ends with a separator, start becomes equal to its size. substr accepts that
    // position and returns an empty string, so the last, nameless column is still counted.
    start = end + 1;
  }
}

// The column of each assigned caption: "Prénom=First Name|Pays=Ville#2"
// names the column that feeds it, "#n" for the n-th of that name. Every
// caption not listed must be 0.
std::map<std::string, int> ExpectedColumns(const std::vector<AnsiString>& header,
                                           const std::string& expected) {
  // Keys are captions in UTF-8 as the table spells them, values are column numbers counted from 1.
  // A caption that is not a key is one the caller expects to be 0.
  std::map<std::string, int> columns;
  std::size_t start = 0;
  // An empty text never enters the loop and gives an empty map, which is how a row says that no
  // field at all may be assigned.
  while (start < expected.size()) {
    std::size_t end = expected.find('|', start);
    // The last entry has no bar after it and runs to the end of the text. For "Nom=Nom", of 7
    // characters, end becomes 7 and start then becomes 8, which ends the loop.
    if (end == std::string::npos) end = expected.size();
    const std::string entry = expected.substr(start, end - start);
    start = end + 1;
    // The first equals sign divides the entry, so a caption cannot hold one, though a column name
    // could. Nothing is trimmed on either side: blanks around a name count as part of it.
    const std::size_t equals = entry.find('=');
    std::string column = entry.substr(equals + 1);
    // A name without a mark means its first occurrence, so "Nom=Nom" and "Nom=Nom#1" ask for the
    // same column.
    int occurrence = 1;
    // The mark is cut off before the search, so "Ville#2" looks for "Ville" with occurrence 2.
    // What follows it must be a number from 1 up: stoi throws on text without digits, and a count
    // starting at 0 would never come down to 0 in the search. A header name holding a "#" itself
    // cannot be written in this notation.
    if (const std::size_t hash = column.find('#'); hash != std::string::npos) {
      occurrence = std::stoi(column.substr(hash + 1));
      column.resize(hash);
    }
    // 0 stands for not found, which is possible because real columns are numbered from 1. It also
    // stops the loop below at the first hit.
    int found = 0;
    for (std::size_t k = 0; k < header.size() && found == 0; ++k) {
      // The count goes down only where the name matches, since the right side of && is not
      // evaluated otherwise. For "Ville#2" in the French Thunderbird header, index 14 brings it
      // from 2 to 1 and index 20 from 1 to 0, so found is 21. The comparison is exact, with case,
      // accents and blanks, which is why the table writes " PRÉNOM " with its blanks.
      if (header[k] == Utf8ToAnsi(column) && --occurrence == 0) found = static_cast<int>(k) + 1;
    }
    // Catches a slip in the table itself. Without this check a misspelt column would yield 0, the
    // very value of an unassigned field, and a proposal that missed the field would pass.
    EXPECT_NE(found, 0) << "the header has no column " << column;
    columns[entry.substr(0, equals)] = found;
  }
  return columns;
}

// One row of the table below. The texts are UTF-8 and reach the tested code only through Header,
// which converts them to Windows-1252. The initialisers go by position, so a new member belongs at
// the end, with a default, or every row has to change.
struct HeaderCase {
  const char* name;
  const char* header;
  const char* layout;    // "" for names understood one by one
  const char* expected;  // as ExpectedColumns reads it
  // How many remarks about columns left aside the proposal must carry. Rows that expect none omit
  // it. "Société,Téléphone,Tel,Company,Mobile" expects 2, one for Tel and one for Company, whose
  // fields are already fed by earlier columns.
  int notes = 0;
};

// The exports' headers as those programs write them, built from what those
// products are known to export (no export was at hand to copy): Google
// Contacts' current and older CSV, Outlook's desktop and web exports,
// Thunderbird's, in English and French; then our own outputs and the names
// people give dBase fields and spreadsheet columns.
const HeaderCase kHeaders[] = {
    {"morvil_dan2csv",
     "Qualité,Prénom,Nom,Société 1,Société 2,Adresse 1,Adresse 2,Code postal,Ville,Pays,"
     "Téléphone 1,Téléphone 2,Numéro Fax,Numéro Modem,Numéro Minitel,Référence 1,Référence 2,"
     "Référence 3,Référence 4,Référence 5,Référence 6,Notes",
     "MORVIL dan2csv",
     "Qualité=Qualité|Prénom=Prénom|Nom=Nom|Société 1=Société 1|Société 2=Société 2|"
     "Adresse 1=Adresse 1|Adresse 2=Adresse 2|Code postal=Code postal|Ville=Ville|Pays=Pays|"
     "Téléphone 1=Téléphone 1|Téléphone 2=Téléphone 2|Numéro Fax=Numéro Fax|"
     "Numéro Modem=Numéro Modem|Numéro Minitel=Numéro Minitel|Référence 1=Référence 1|"
     "Référence 2=Référence 2|Référence 3=Référence 3|Référence 4=Référence 4|"
     "Référence 5=Référence 5|Référence 6=Référence 6|Notes=Notes"},
    {"morvil_dan2dbf_version_5",
     "QUALITE,PRENOM,NOM,SOCIETE1,SOCIETE2,ADRESSE1,ADRESSE2,POSTAL,VILLE,PAYS,TELEPHONE1,"
     "TELEPHONE2,TELECOPIE,MODEM,MINITEL,REFERENCE1,REFERENCE2,REFERENCE3,REFERENCE4,REFERENCE5,"
     "REFERENCE6,NOTES",
     "MORVIL dan2dbf",
     "Qualité=QUALITE|Prénom=PRENOM|Nom=NOM|Société 1=SOCIETE1|Société 2=SOCIETE2|"
     "Adresse 1=ADRESSE1|Adresse 2=ADRESSE2|Code postal=POSTAL|Ville=VILLE|Pays=PAYS|"
     "Téléphone 1=TELEPHONE1|Téléphone 2=TELEPHONE2|Numéro Fax=TELECOPIE|Numéro Modem=MODEM|"
     "Numéro Minitel=MINITEL|Référence 1=REFERENCE1|Référence 2=REFERENCE2|"
     "Référence 3=REFERENCE3|Référence 4=REFERENCE4|Référence 5=REFERENCE5|"
     "Référence 6=REFERENCE6|Notes=NOTES"},
    {"morvil_version_3",
     "NOM1,NOM2,ADRESSE1,ADRESSE2,POSTAL,VILLE,PAYS,TELEPHONE1,TELEPHONE2,TELECOPIE,MODEM,"
     "REFERENCE,CORRESPOND",
     "MORVIL annuaire version 3",
     "Nom=CORRESPOND|Société 1=NOM1|Société 2=NOM2|Adresse 1=ADRESSE1|Adresse 2=ADRESSE2|"
     "Code postal=POSTAL|Ville=VILLE|Pays=PAYS|Téléphone 1=TELEPHONE1|Téléphone 2=TELEPHONE2|"
     "Numéro Fax=TELECOPIE|Numéro Modem=MODEM|Référence 1=REFERENCE"},
    {"google_current",
     "First Name,Middle Name,Last Name,Phonetic First Name,Phonetic Middle Name,"
     "Phonetic Last Name,Name Prefix,Name Suffix,Nickname,File As,Organization Name,"
     "Organization Title,Organization Department,Birthday,Notes,Photo,Labels,E-mail 1 - Label,"
     "E-mail 1 - Value,E-mail 2 - Label,E-mail 2 - Value,Phone 1 - Label,Phone 1 - Value,"
     "Phone 2 - Label,Phone 2 - Value,Phone 3 - Label,Phone 3 - Value,Address 1 - Label,"
     "Address 1 - Formatted,Address 1 - Street,Address 1 - City,Address 1 - PO Box,"
     "Address 1 - Region,Address 1 - Postal Code,Address 1 - Country,"
     "Address 1 - Extended Address,Website 1 - Label,Website 1 - Value",
     "Google Contacts",
     "Qualité=Name Prefix|Prénom=First Name|Nom=Last Name|Société 1=Organization Name|"
     "Société 2=Organization Department|Adresse 1=Address 1 - Street|"
     "Adresse 2=Address 1 - Extended Address|Code postal=Address 1 - Postal Code|"
     "Ville=Address 1 - City|Pays=Address 1 - Country|Téléphone 1=Phone 1 - Value|"
     "Téléphone 2=Phone 2 - Value|Notes=Notes"},
    {"google_older",
     "Name,Given Name,Additional Name,Family Name,Yomi Name,Given Name Yomi,"
     "Additional Name Yomi,Family Name Yomi,Name Prefix,Name Suffix,Initials,Nickname,"
     "Short Name,Maiden Name,Birthday,Gender,Location,Billing Information,Directory Server,"
     "Mileage,Occupation,Hobby,Sensitivity,Priority,Subject,Notes,Language,Photo,"
     "Group Membership,E-mail 1 - Type,E-mail 1 - Value,Phone 1 - Type,Phone 1 - Value,"
     "Phone 2 - Type,Phone 2 - Value,Address 1 - Type,Address 1 - Formatted,"
     "Address 1 - Street,Address 1 - City,Address 1 - PO Box,Address 1 - Region,"
     "Address 1 - Postal Code,Address 1 - Country,Address 1 - Extended Address,"
     "Organization 1 - Type,Organization 1 - Name,Organization 1 - Yomi Name,"
     "Organization 1 - Title,Organization 1 - Department,Organization 1 - Symbol,"
     "Organization 1 - Location,Organization 1 - Job Description,Website 1 - Type,"
     "Website 1 - Value",
     "Google Contacts",
     "Qualité=Name Prefix|Prénom=Given Name|Nom=Family Name|Société 1=Organization 1 - Name|"
     "Société 2=Organization 1 - Department|Adresse 1=Address 1 - Street|"
     "Adresse 2=Address 1 - Extended Address|Code postal=Address 1 - Postal Code|"
     "Ville=Address 1 - City|Pays=Address 1 - Country|Téléphone 1=Phone 1 - Value|"
     "Téléphone 2=Phone 2 - Value|Notes=Notes"},
    {"outlook_desktop_english",
     "Title,First Name,Middle Name,Last Name,Suffix,Company,Department,Job Title,"
     "Business Street,Business Street 2,Business Street 3,Business City,Business State,"
     "Business Postal Code,Business Country/Region,Home Street,Home Street 2,Home Street 3,"
     "Home City,Home State,Home Postal Code,Home Country/Region,Other Street,Other Street 2,"
     "Other Street 3,Other City,Other State,Other Postal Code,Other Country/Region,"
     "Assistant's Phone,Business Fax,Business Phone,Business Phone 2,Callback,Car Phone,"
     "Company Main Phone,Home Fax,Home Phone,Home Phone 2,ISDN,Mobile Phone,Other Fax,"
     "Other Phone,Pager,Primary Phone,Radio Phone,TTY/TDD Phone,Telex,Account,Anniversary,"
     "Assistant's Name,Billing Information,Birthday,Business Address PO Box,Categories,"
     "Children,Directory Server,E-mail Address,E-mail Type,E-mail Display Name,"
     "E-mail 2 Address,E-mail 2 Type,E-mail 2 Display Name,E-mail 3 Address,E-mail 3 Type,"
     "E-mail 3 Display Name,Gender,Government ID Number,Hobby,Home Address PO Box,Initials,"
     "Internet Free Busy,Keywords,Language,Location,Manager's Name,Mileage,Notes,"
     "Office Location,Organizational ID Number,Other Address PO Box,Priority,Private,"
     "Profession,Referred By,Sensitivity,Spouse,User 1,User 2,User 3,User 4,Web Page",
     "Outlook",
     "Qualité=Title|Prénom=First Name|Nom=Last Name|Société 1=Company|Société 2=Department|"
     "Adresse 1=Business Street|Adresse 2=Business Street 2|Code postal=Business Postal Code|"
     "Ville=Business City|Pays=Business Country/Region|Téléphone 1=Business Phone|"
     "Téléphone 2=Mobile Phone|Numéro Fax=Business Fax|Notes=Notes"},
    {"outlook_web_english",
     "First Name,Middle Name,Last Name,Title,Suffix,Nickname,Given Yomi,Surname Yomi,"
     "E-mail Address,E-mail 2 Address,E-mail 3 Address,Home Phone,Home Phone 2,Business Phone,"
     "Business Phone 2,Mobile Phone,Car Phone,Other Phone,Primary Phone,Pager,Business Fax,"
     "Home Fax,Other Fax,Company Main Phone,Callback,Radio Phone,Telex,TTY/TDD Phone,IMAddress,"
     "Job Title,Department,Company,Office Location,Manager's Name,Assistant's Name,"
     "Assistant's Phone,Company Yomi,Business Street,Business City,Business State,"
     "Business Postal Code,Business Country/Region,Home Street,Home City,Home State,"
     "Home Postal Code,Home Country/Region,Other Street,Other City,Other State,"
     "Other Postal Code,Other Country/Region,Personal Web Page,Spouse,Schools,Hobby,Location,"
     "Web Page,Birthday,Anniversary,Notes",
     "Outlook",
     "Qualité=Title|Prénom=First Name|Nom=Last Name|Société 1=Company|Société 2=Department|"
     "Adresse 1=Business Street|Code postal=Business Postal Code|Ville=Business City|"
     "Pays=Business Country/Region|Téléphone 1=Business Phone|Téléphone 2=Mobile Phone|"
     "Numéro Fax=Business Fax|Notes=Notes"},
    // Its courtesy title and its job title are both "Titre": the first is
    // the courtesy title.
    {"outlook_desktop_french",
     "Titre,Prénom,Deuxième prénom,Nom,Suffixe,Société,Service,Titre,Rue (bureau),"
     "Rue (bureau) 2,Rue (bureau) 3,Ville (bureau),Dép/Région (bureau),Code postal (bureau),"
     "Pays/Région (bureau),Rue (domicile),Rue (domicile) 2,Rue (domicile) 3,Ville (domicile),"
     "Dép/Région (domicile),Code postal (domicile),Pays/Région (domicile),Rue (autre),"
     "Rue (autre) 2,Rue (autre) 3,Ville (autre),Dép/Région (autre),Code postal (autre),"
     "Pays/Région (autre),Téléphone de l'assistant(e),Télécopie (bureau),Téléphone (bureau),"
     "Téléphone 2 (bureau),Rappel,Téléphone (voiture),Téléphone société,Télécopie (domicile),"
     "Téléphone (domicile),Téléphone 2 (domicile),RNIS,Tél. mobile,Télécopie (autre),"
     "Téléphone (autre),Récepteur de radiomessagerie,Téléphone principal,Radio téléphone,"
     "Téléphone TDD/TTY,Télex,Compte,Anniversaire,Nom de l'assistant(e),"
     "Informations facturation,Date de naissance,Boîte postale (bureau),Catégories,Enfants,"
     "Serveur d'annuaire,Adresse de messagerie,Type de messagerie,"
     "Nom complet de l'adresse de messagerie,Adresse de messagerie 2,Type de messagerie 2,"
     "Nom complet de l'adresse de messagerie 2,Adresse de messagerie 3,Type de messagerie 3,"
     "Nom complet de l'adresse de messagerie 3,Sexe,Numéro d'identification du gouvernement,"
     "Passe-temps,Boîte postale (domicile),Initiales,Disponibilité Internet,Mots clés,Langue,"
     "Emplacement,Nom du manager,Kilométrage,Notes,Bureau,"
     "Numéro d'identification de l'organisation,Boîte postale (autre),Priorité,Privé,"
     "Profession,Recommandé par,Critère de diffusion,Conjoint(e),Utilisateur 1,"
     "Utilisateur 2,Utilisateur 3,Utilisateur 4,Page Web",
     "Outlook (français)",
     "Qualité=Titre#1|Prénom=Prénom|Nom=Nom|Société 1=Société|Société 2=Service|"
     "Adresse 1=Rue (bureau)|Adresse 2=Rue (bureau) 2|Code postal=Code postal (bureau)|"
     "Ville=Ville (bureau)|Pays=Pays/Région (bureau)|Téléphone 1=Téléphone (bureau)|"
     "Téléphone 2=Tél. mobile|Numéro Fax=Télécopie (bureau)|Notes=Notes"},
    {"thunderbird_english",
     "First Name,Last Name,Display Name,Nickname,Primary Email,Secondary Email,Screen Name,"
     "Work Phone,Home Phone,Fax Number,Pager Number,Mobile Number,Home Address,"
     "Home Address 2,Home City,Home State,Home ZipCode,Home Country,Work Address,"
     "Work Address 2,Work City,Work State,Work ZipCode,Work Country,Job Title,Department,"
     "Organization,Web Page 1,Web Page 2,Birth Year,Birth Month,Birth Day,Custom 1,Custom 2,"
     "Custom 3,Custom 4,Notes",
     "Thunderbird",
     "Prénom=First Name|Nom=Last Name|Société 1=Organization|Société 2=Department|"
     "Adresse 1=Work Address|Adresse 2=Work Address 2|Code postal=Work ZipCode|"
     "Ville=Work City|Pays=Work Country|Téléphone 1=Work Phone|Téléphone 2=Mobile Number|"
     "Numéro Fax=Fax Number|Notes=Notes"},
    // Home, then work, under the same names: the work address by its place.
    {"thunderbird_french",
     "Prénom,Nom de famille,Nom à afficher,Surnom,Adresse électronique principale,"
     "Adresse électronique secondaire,Nom d’écran,Tél. professionnel,Tél. personnel,Fax,"
     "Pager,Portable,Adresse privée,Adresse privée 2,Ville,Pays/État,Code postal,"
     "Pays/Région,Adresse professionnelle,Adresse professionnelle 2,Ville,Pays/État,"
     "Code postal,Pays/Région,Profession,Service,Société,Site web 1,Site web 2,"
     "Année de naissance,Mois,Jour,Divers 1,Divers 2,Divers 3,Divers 4,Notes",
     "Thunderbird (français)",
     "Prénom=Prénom|Nom=Nom de famille|Société 1=Société|Société 2=Service|"
     "Adresse 1=Adresse professionnelle|Adresse 2=Adresse professionnelle 2|"
     "Code postal=Code postal#2|Ville=Ville#2|Pays=Pays/Région#2|"
     "Téléphone 1=Tél. professionnel|Téléphone 2=Portable|Numéro Fax=Fax|Notes=Notes"},
    // Names as people give them, understood one by one.
    {"dbase_habits", "NOM,PRENOM,RAISONSOC,ADR1,ADR2,CP,VILLE,TEL,PORTABLE,FAX,MINITEL,REMARQUES",
     "",
     "Prénom=PRENOM|Nom=NOM|Société 1=RAISONSOC|Adresse 1=ADR1|Adresse 2=ADR2|Code postal=CP|"
     "Ville=VILLE|Téléphone 1=TEL|Téléphone 2=PORTABLE|Numéro Fax=FAX|Numéro Minitel=MINITEL|"
     "Notes=REMARQUES"},
    {"dbase_habits_other_spellings",
     "CIVILITE,NOM,PRENOM,SOCIETE,ADRESSE,CODEPOST,VILLE,TELEPHONE,TELECOPIE,REF,OBS", "",
     "Qualité=CIVILITE|Prénom=PRENOM|Nom=NOM|Société 1=SOCIETE|Adresse 1=ADRESSE|"
     "Code postal=CODEPOST|Ville=VILLE|Téléphone 1=TELEPHONE|Numéro Fax=TELECOPIE|"
     "Référence 1=REF|Notes=OBS"},
    {"spreadsheet_french",
     "Civilité,Prénom,Nom,Société,Adresse,Code postal,Ville,Téléphone (bureau),Portable,"
     "Télécopie,E-mail,Remarques",
     "",
     "Qualité=Civilité|Prénom=Prénom|Nom=Nom|Société 1=Société|Adresse 1=Adresse|"
     "Code postal=Code postal|Ville=Ville|Téléphone 1=Téléphone (bureau)|Téléphone 2=Portable|"
     "Numéro Fax=Télécopie|Notes=Remarques"},
    {"case_accents_blanks_punctuation",
     " PRÉNOM ,nom,code-postal,VILLE.,Télé-phone,raison_sociale,C.P.", "",
     "Prénom= PRÉNOM |Nom=nom|Code postal=code-postal|Ville=VILLE.|Téléphone 1=Télé-phone|"
     "Société 1=raison_sociale",
     1},
    // pandas writes its index as a first column without a name.
    {"pandas_index_and_english_words", ",name,company,city,zip,phone,mobile,comments", "",
     "Nom=name|Société 1=company|Ville=city|Code postal=zip|Téléphone 1=phone|"
     "Téléphone 2=mobile|Notes=comments"},
    {"whole_name_stands_back_for_the_family_name", "Name,First Name,Last Name,Company", "",
     "Prénom=First Name|Nom=Last Name|Société 1=Company"},
    {"home_address_only_when_no_office_one", "Last Name,Home Street,Home City,Home Phone", "",
     "Nom=Last Name|Adresse 1=Home Street|Ville=Home City|Téléphone 2=Home Phone"},
    {"home_address_stands_back", "Nom,Home Street,Business Street,Home City", "",
     "Nom=Nom|Adresse 1=Business Street|Ville=Home City"},
    {"duplicate_names_by_position", "Nom,Ville,Nom,Téléphone", "",
     "Nom=Nom#1|Ville=Ville|Téléphone 1=Téléphone", 1},
    {"two_look_alikes_first_taken", "Société,Téléphone,Tel,Company,Mobile", "",
     "Société 1=Société|Téléphone 1=Téléphone|Téléphone 2=Mobile", 2},
    {"nothing_recognisable", "col1,col2,col3,Spalte", "", ""},
    {"empty_names", ",,", "", ""},
    // A Google signature without its telephones: still Google, the fields
    // it has.
    {"google_current_few_columns",
     "First Name,Middle Name,Last Name,Name Prefix,File As,Organization Name,Labels",
     "Google Contacts",
     "Qualité=Name Prefix|Prénom=First Name|Nom=Last Name|Société 1=Organization Name"},
};

// Runs every row of the table through ProposeFromNames and checks the layout's name, each field's
// column and the number of notes. The expected columns are worked out from the same converted
// header as the proposal, so both sides count the same positions.
TEST(AssignmentFromNames, HeaderRowsGiveTheirAssignment) {
  for (const HeaderCase& c : kHeaders) {
    SCOPED_TRACE(c.name);
    const std::vector<AnsiString> header = Header(c.header);
    const NameProposal proposal = ProposeFromNames(header);
    // An empty layout is checked as strictly as a named one: a header of everyday names must not
    // be taken for one of the known exports.
    EXPECT_EQ(proposal.layout, c.layout);
    const std::map<std::string, int> expected = ExpectedColumns(header, c.expected);
    // Goes through all the used fields and not just the expected ones, so a field filled by
    // mistake fails the test as surely as one left out.
    for (int i = 0; i < FieldMap::kUsedEntries; ++i) {
      // The captions are held in Windows-1252 while the map's keys come from this UTF-8 source.
      // Without the conversion an accented caption such as "Prénom" would never be found and would
      // be expected to be 0.
      const std::string caption = AnsiToUtf8(FieldMap::Captions()[i]);
      const auto found = expected.find(caption);
      // Entry gives a column number counted from 1, or 0 for a field that nothing feeds. With
      // "Nom,Ville,Nom,Téléphone", Nom must be 1, Ville 2, Téléphone 1 must be 4 and all other
      // fields 0.
      EXPECT_EQ(proposal.fields.Entry(i), found == expected.end() ? 0 : found->second) << caption;
    }
    // Only the number is compared here; the wording of a note has its own test below. The rows
    // with a recognised layout all expect 0, even the French Outlook one, whose header holds
    // "Titre" twice.
    EXPECT_EQ(proposal.notes.size(), static_cast<std::size_t>(c.notes));
    for (const std::string& note : proposal.notes) SCOPED_TRACE(note);
  }
}

// Checks a rule that holds whatever the table expects: two fields never share a column. It reads
// only the headers, so a mistake in a row's expected text that put one column under two captions
// would still be caught here.
TEST(AssignmentFromNames, EachColumnFeedsOneFieldAtMost) {
  for (const HeaderCase& c : kHeaders) {
    SCOPED_TRACE(c.name);
    const NameProposal proposal = ProposeFromNames(Header(c.header));
    // Maps a column number to how many fields it feeds so far. A column seen for the first time
    // starts at 0, as operator[] creates it.
    std::map<int, int> uses;
    for (int i = 0; i < FieldMap::kUsedEntries; ++i) {
      // Unassigned fields all hold 0 and must be passed over, or the second of them would count as
      // a column used twice.
      if (proposal.fields.Entry(i) != 0) {
        // Counts and checks in one step: the first use gives 1, a second one for the same column
        // gives 2 and fails at once.
        EXPECT_EQ(++uses[proposal.fields.Entry(i)], 1);
      }
    }
  }
}

TEST(AssignmentFromNames, TheLeftColumnIsNamedInTheNote) {
  const NameProposal proposal = ProposeFromNames(Header("Nom,Ville,Nom,Téléphone"));
  // ASSERT and not EXPECT, because the next line reads notes[0]: with an empty list the test has
  // to stop here instead of reading past its end.
  ASSERT_EQ(proposal.notes.size(), 1u);
  // The note names both columns, counted from 1 as in the fields, and the field they compete for.
  // The first "Nom" keeps the field and the one in column 3 is left. The text is compared as
  // UTF-8, without conversion.
  EXPECT_EQ(proposal.notes[0],
            "colonne 3 « Nom » laissée : Nom vient déjà de la colonne 1 « Nom »");
}

// The false cases each lack one half of the rule: "Nom" has a name but no second field,
// "Ville,Téléphone" has two fields but neither name nor company, and "col1,col2" has nothing
// understood. "Société,Fax" shows that a company can stand in for the name, and "Name,Company"
// that a whole name counts as one.
TEST(AssignmentFromNames, EnoughIsANameOrACompanyAndOneOtherField) {
  const struct {
    const char* header;
    bool enough;
  } cases[] = {
      {"Nom,Ville", true},    {"Prénom,Téléphone", true}, {"Société,Fax", true},
      {"Nom", false},         {"Ville,Téléphone", false}, {"col1,col2", false},
      {"Name,Company", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.header);
    EXPECT_EQ(ProposeFromNames(Header(c.header)).HoldsEnough(), c.enough);
  }
}

// Each pair holds the type's column, then the number's. Unlike the fields' entries, these
// positions count from 0, since they index the cells of a row directly: seven names come before
// "Phone 1 - Label", which gives {7, 8}.
TEST(AssignmentFromNames, GoogleKeepsEachTelephonesTypeBesideIt) {
  const NameProposal current = ProposeFromNames(
      Header("First Name,Last Name,Name Prefix,File As,Middle Name,Organization Name,Labels,"
             "Phone 1 - Label,Phone 1 - Value,Phone 2 - Label,Phone 2 - Value"));
  EXPECT_EQ(current.phonesByType, (std::vector<PhoneColumns>{{7, 8}, {9, 10}}));
  // The older export says "Type" where the current one says "Label" and must give the same kind of
  // pair, here after six names.
  const NameProposal older = ProposeFromNames(
      Header("Name,Given Name,Additional Name,Family Name,Name Prefix,Group Membership,"
             "Phone 1 - Type,Phone 1 - Value"));
  EXPECT_EQ(older.phonesByType, (std::vector<PhoneColumns>{{6, 7}}));
  // A header with a telephone but no column for its type leaves the list empty.
  EXPECT_TRUE(ProposeFromNames(Header("Nom,Téléphone")).phonesByType.empty());
}

// The key is what lets different spellings of a name meet: the first two cases must give the same
// one. Ligatures open into two letters, so "Œ" gives "oe" and "ß" gives "ss", and digits stay, as
// they tell "Phone 1" from "Phone 2". An empty name has an empty key.
TEST(AssignmentFromNames, NameKeysIgnoreAccentsCaseBlanksAndPunctuation) {
  const struct {
    const char* name;
    const char* key;
  } cases[] = {
      {"Téléphone (bureau)", "telephonebureau"},
      {"TELEPHONE_BUREAU", "telephonebureau"},
      {"Code postal", "codepostal"},
      {"Œuvre ÇÀ ß", "oeuvrecass"},
      {"Tél. mobile", "telmobile"},
      {"Organization 1 - Name", "organization1name"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(NameKey(Utf8ToAnsi(c.name)), c.key) << c.name;
}

// Two ways to tell data from names are covered: by the first row alone, where next is null, and by
// comparing it with the row below. "alpha,beta" means nothing as names, yet still counts as a
// header above a row that does not resemble it. The last case is the version 3 header from the
// table above, which must be accepted with no second row to compare.
TEST(AssignmentFromNames, AFirstRowOfDataIsNoHeader) {
  const struct {
    const char* name;
    const char* first;
    const char* next;  // nullptr: no other row
    bool data;
  } cases[] = {
      {"abook_contact", "Jean Dupont,jean@exemple.fr,01 23 45 67 89", nullptr, true},
      {"a_number_as_name", "Dupont,Jean,75002", "Martin,Paul,69001", true},
      {"same_empty_cells_below", "Dupont,,Paris", "Martin,,Lyon", true},
      {"real_names", "Nom,Ville,Téléphone", "Dupont,Paris,01 02", false},
      {"names_meaning_nothing_but_unlike_the_rows", "alpha,beta", "Dupont,01 02", false},
      {"recognised_layout",
       "NOM1,NOM2,ADRESSE1,ADRESSE2,POSTAL,VILLE,PAYS,TELEPHONE1,"
       "TELEPHONE2,TELECOPIE,MODEM,REFERENCE,CORRESPOND",
       nullptr, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Kept in a local because the call below takes its address.
    const std::vector<AnsiString> next = c.next ? Header(c.next) : std::vector<AnsiString>{};
    // A null pointer says that there is no second row, which is not the same as a row without
    // cells, so the empty vector made above is never passed on.
    EXPECT_EQ(HeaderLooksLikeData(Header(c.first), c.next ? &next : nullptr), c.data);
  }
}

// The cells lie flat, as in a row of the file, and the test pairs them two by two. The four texts
// after them are the fields expected once the numbers are placed, "" for one that must stay empty.
struct PhoneCase {
  const char* name;
  std::vector<const char*> cells;  // type, value, type, value...
  const char* telephone1;
  const char* telephone2;
  const char* fax;
  const char* modem;
};

// As vcf2dan places a card's TELs: the office's number first, a mobile
// before a home number for the second, faxes apart, what finds its place
// taken in a free one.
TEST(PhonesByType, EachRowPlacesItsNumbersByTheirType) {
  // Some cases show what happens when places run out. In "faxes_apart" the work fax takes the fax
  // field, so the home fax moves to the free second telephone. In "several_numbers_in_one_value"
  // the ":::" splits the cell in two; "01 1" and "06 1" take both telephones, and "01 2" appears
  // in none of the four fields. In "home_before_other" the home number still goes to the second
  // telephone, leaving the first for the other number.
  const PhoneCase cases[] = {
      {"work_and_mobile", {"Mobile", "06 1", "Work", "01 1"}, "01 1", "06 1", "", ""},
      {"mobile_before_home",
       {"Home", "04 1", "Mobile", "06 1", "Work", "01 1"},
       "01 1",
       "06 1",
       "",
       ""},
      {"home_before_other", {"Other", "09 1", "Home", "04 1"}, "09 1", "04 1", "", ""},
      {"no_work_number_first_free", {"Mobile", "06 1", "Home", "04 1"}, "04 1", "06 1", "", ""},
      {"faxes_apart",
       {"Work Fax", "01 9", "Home Fax", "04 9", "Work", "01 1"},
       "01 1",
       "04 9",
       "01 9",
       ""},
      {"several_numbers_in_one_value",
       {"Work", "01 1 ::: 01 2", "Mobile", "06 1"},
       "01 1",
       "06 1",
       "",
       ""},
      {"second_work_number_to_a_free_place", {"Work", "01 1 ::: 01 2"}, "01 1", "01 2", "", ""},
      {"primary_mark_and_case", {"* mobile", "06 1", "WORK", "01 1"}, "01 1", "06 1", "", ""},
      {"french_labels",
       {"Portable", "06 1", "Travail", "01 1", "Télécopie", "01 9"},
       "01 1",
       "06 1",
       "01 9",
       ""},
      {"modem", {"Modem", "01 7", "Work", "01 1"}, "01 1", "", "", "01 7"},
      {"empty_cells_are_no_number", {"Work", "", "Mobile", "  "}, "", "", "", ""},
      {"custom_label_is_other", {"Chalet", "04 5", "Work", "01 1"}, "01 1", "04 5", "", ""},
  };
  for (const PhoneCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The views point at string literals, which outlive the row, so no text has to be copied.
    std::vector<std::string_view> row;
    std::vector<PhoneColumns> phones;
    // Takes the cells by twos. Testing k + 1 keeps the value's index within the list, and a type
    // left alone at the end would simply not be used.
    for (std::size_t k = 0; k + 1 < c.cells.size(); k += 2) {
      // Must come before the cells are added: the row's size is then the index the type is about
      // to get, and one more is the value's. The first pair is {0, 1}, the second {2, 3}.
      phones.push_back({row.size(), row.size() + 1});
      row.emplace_back(c.cells[k]);
      row.emplace_back(c.cells[k + 1]);
    }
    Utf8Views5 record;
    // A record may be used again from row to row, so the placing has to clear what it does not
    // fill. The case with only empty cells proves it: it expects an empty first telephone, and
    // would find this text if the field were left alone.
    record[kV5Telephone1] = "left over from the row before";
    PlacePhonesByType(row, phones, record);
    // All four fields are checked in every case, the empty ones too, so a number put in a second
    // place or in the wrong field is noticed.
    EXPECT_EQ(record[kV5Telephone1], c.telephone1);
    EXPECT_EQ(record[kV5Telephone2], c.telephone2);
    EXPECT_EQ(record[kV5Telecopie], c.fax);
    EXPECT_EQ(record[kV5Modem], c.modem);
  }
}

}  // namespace
}  // namespace morvil
