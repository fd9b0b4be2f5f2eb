// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#include "cli/usage.h"

#include "language/translate.h"

namespace morvil::cli {

namespace {

// Descriptions start at column 22, counted from 0, here and in the option pieces below: two
// spaces, the 17 characters of "dbf2dan SOURCE..." and three spaces make 22. The list of commands
// is written by hand, so a new command needs a line here besides its own text and its case in
// HelpText.
constexpr char kGeneral[] = N_(R"(Usage : morvil-cli COMMANDE [OPTIONS] [FICHIER...]

Transfère des fiches d'adresses entre fichiers dBase et annuaires WinFax, et
prépare des fichiers dBase pour WinPhone Suite. Les fichiers source ne sont
jamais modifiés ; un fichier de sortie est écrit en entier ou pas du tout.

Commandes :
  dbf2dan SOURCE...   fichier dBase vers annuaire WinFax (SOURCE.DAN à côté)
  dan2dbf SOURCE...   annuaire WinFax (version 3 ou 5) vers fichier dBase (.DBF)
  dan2pkg SOURCE...   annuaire WinFax vers fichier dBase pour WinPhone (.DBF)
  dan2vcf SOURCE...   annuaire WinFax vers carnet d'adresses vCard (.vcf)
  dan2csv SOURCE...   annuaire WinFax vers tableau CSV (.csv)
  dbf2vcf SOURCE...   fichier dBase vers carnet vCard, par l'affectation
  dbf2csv SOURCE...   fichier dBase vers tableau CSV, par l'affectation
  vcf2dan SOURCE...   carnet d'adresses vCard vers annuaire WinFax (.DAN)
  csv2dan SOURCE...   tableau CSV vers annuaire WinFax, par l'affectation
  fields SOURCE       les champs d'un fichier dBase ou les colonnes d'un CSV
  montrer SOURCE      les premières fiches telles que le transfert les écrirait
  map [CHAMP=N ...]   affiche ou modifie l'affectation des champs (morvil.ini)
  map --auto SOURCE   l'affectation que proposent les noms des champs de SOURCE
  info FICHIER        dit ce qu'est un fichier : annuaire ou dBase

Options générales :
  --help              affiche cette aide (morvil-cli COMMANDE --help : l'aide
                      de la commande)
  --version           affiche la version

Codes de sortie : 0 transfert effectué, 1 échec (rien n'est laissé à moitié
écrit), 2 ligne de commande incorrecte, 3 remplacement refusé (rien n'est
écrit).
)");

// Closes the option list of the nine transfer commands. It has to stay the last option piece: its
// final paragraph stands at the margin, and an option appended after it would fall outside the
// list. The worst exit code is not the largest one: 0, 3 and 1 give 1, while 0 and 3 give 3. The
// synopsis of each of these commands repeats the options by hand and must change with them.
constexpr char kReplaceOptions[] =
    N_(R"(  -o, --sortie CHEMIN le fichier de sortie (pour un annuaire, son fichier .DAN),
                      ou un répertoire où l'écrire sous son nom habituel ; avec
                      plusieurs SOURCE, un répertoire
  --essai             lit tout et n'écrit rien : le bilan de ce que ferait le
                      transfert (code de sortie 0 s'il pourrait avoir lieu)
  -v, --verbeux       le bilan détaille chaque changement (fiche, champ,
                      avant -> après)
  -q, --silencieux    n'affiche que les erreurs
  --yes               remplace le fichier de sortie s'il existe déjà
  --no                ne le remplace pas (code de sortie 3)
                      Sans l'une ni l'autre, la question est posée quand
                      l'entrée standard est un terminal ; sinon le fichier
                      n'est pas remplacé.
  --oem 850|437       page de code des fichiers (850 par défaut)

Plusieurs SOURCE sont transférés l'un après l'autre avec les mêmes options ;
un échec n'arrête pas les suivants, et le code de sortie est le pire (1, puis 3,
puis 0). Après le message de fin, le bilan (sur la sortie d'erreur, lignes
« morvil-cli: bilan : ») compte les valeurs coupées par champ, les caractères
écrits en toutes lettres, les fiches sans nom ni société, les fiches supprimées
transférées ou non.
)");

// The vCard and CSV outputs, which a stream can take as they are made.
constexpr char kStandardOutputOption[] =
    N_(R"(Avec -o -, le fichier part sur la sortie standard au fil des fiches (une seule
SOURCE ; le message de fin va sur la sortie d'erreur) ; un échec en cours de
route laisse ce qui est déjà parti, avec le code de sortie 1.
)");

// The sources that can be read once, in order: a vCard or CSV file.
constexpr char kStandardInputSource[] =
    N_(R"(SOURCE « - » : l'entrée standard, seule SOURCE, la sortie nommée par -o.
)");

// The commands that describe one file of any kind.
constexpr char kStandardInputDescribed[] = N_(R"(SOURCE « - » : l'entrée standard.
)");
// Separate from the text above because the synopsis of info calls its argument FICHIER, where
// fields and montrer say SOURCE.
constexpr char kStandardInputInfo[] = N_(R"(FICHIER « - » : l'entrée standard.
)");

// The page of a dBase source, where the commands that read one take it.
constexpr char kPageSourceOption[] =
    N_(R"(  --page-source PAGE  page de code du fichier dBase : 850, 437, 1252, utf-8,
                      latin-1, 1250, 1251... Sans elle : celle du fichier .cpg
                      à côté, sinon celle de l'octet de langue de l'en-tête,
                      sinon UTF-8 ou Windows-1252 si le texte l'est nettement,
                      sinon la page OEM (--oem).
)");

// Ends inside its option list, with no blank line, so that the --page-source entry HelpText adds
// next reads as one more option. The text fixes the order in which an assignment is looked for:
// morvil.ini, then the one the field names suggest, then none and no output. csv2dan follows
// another order, so the two descriptions cannot be shared.
constexpr char kDbfToDan[] =
    N_(R"(Usage : morvil-cli dbf2dan SOURCE... [--settings FICHIER] [--sans-supprimees]
                  [--page-source PAGE] [-o CHEMIN] [--essai] [-v|-q]
                  [--yes|--no] [--oem 850|437]

Crée l'annuaire WinFax SOURCE.DAN (extension du fichier remplacée) à côté du
fichier dBase SOURCE, une fiche par enregistrement, y compris les
enregistrements marqués supprimés (sauf avec --sans-supprimees). Les champs
mémo sont lus dans le fichier mémo voisin (.DBT ou .FPT), les dates écrites
JJ/MM/AAAA et les champs logiques Oui ou Non. Les champs de l'annuaire
reçoivent les champs dBase que leur donne l'affectation de morvil.ini (voir
« map »), qui est seulement lue ; quand elle ne prend aucun champ du fichier,
celle que proposent les noms de ses champs (NOM, PRENOM, VILLE...), si elle
donne un nom ou une société et un autre champ, et une ligne le dit ; sinon
rien n'est écrit. Les fichiers annexes de l'ancien annuaire (.CRT .ADR
.I01 .I02 .GRP) sont supprimés une fois le nouvel annuaire en place. Une
lettre que la page de code de l'annuaire ne contient pas est transcrite (œ en
oe, € en EUR, cyrillique et grec en lettres latines), avec un avertissement
par fiche concernée.

Options :
  --settings FICHIER  lit l'affectation dans FICHIER (qui doit exister) au lieu
                      de ./morvil.ini
  --sans-supprimees   ne transfère pas les enregistrements marqués supprimés
)");

// Stops right after its Options heading because dan2dbf has no option of its own: kReplaceOptions
// supplies the whole list, and without it the heading would stand over nothing.
constexpr char kDanToDbf[] =
    N_(R"(Usage : morvil-cli dan2dbf SOURCE... [-o CHEMIN] [--essai] [-v|-q]
                  [--yes|--no] [--oem 850|437]

Copie toutes les fiches de l'annuaire WinFax SOURCE (version 3 ou 5) dans le
fichier dBase SOURCE.DBF à côté de lui (13 champs pour la version 3, 22 pour
la version 5).

Options :
)");

// --second-line is explained in this text alone. kShow only names it and refers to the transfer
// shown, so a change in its meaning is described here.
constexpr char kDanToPkg[] =
    N_(R"(Usage : morvil-cli dan2pkg SOURCE... [--second-line] [-o CHEMIN] [--essai]
                  [-v|-q] [--yes|--no] [--oem 850|437]

Copie toutes les fiches de l'annuaire WinFax SOURCE dans le fichier dBase
SOURCE.DBF aux 33 champs de l'annuaire de WinPhone Suite : un alias unique par
fiche, les deux lignes d'adresse réunies, le type de préférence tiré du numéro
de fax. Une fiche sans nom ni société reçoit l'alias ALIAS et un avertissement.

Options :
  --second-line       seconde ligne d'adresse systématique, même vide
)");

// Unlike the other command texts, this one has no Options heading: HelpText puts the standard
// input paragraph first and adds the heading after it. Entry 0 means no field, so the file's first
// field is 1, and these are the numbers map takes: "Nom=2" fills the name from the second field
// listed.
constexpr char kFields[] =
    N_(R"(Usage : morvil-cli fields SOURCE [--separateur SEP] [--page-source PAGE]
                      [--oem 850|437] [--sans-en-tete]

Liste les champs du fichier dBase SOURCE comme l'affectation les numérote :
« 0 < Aucun > », puis une ligne « i NOM » par champ i. Pour un fichier .csv,
les champs sont les noms de la ligne d'en-tête, colonne i pour le champ i.
)");

// Shared by dan2vcf and dbf2vcf. montrer accepts --vcard3 too but groups it with other transfer
// options in its own text, so it does not use this piece.
constexpr char kVcardOptions[] =
    N_(R"(  --vcard3            écrit des vCard 3.0 pour les carnets d'adresses anciens
                      (4.0 par défaut)
)");

// For the commands that write CSV, where a missing --separateur means a comma. kCsvReadOptions
// describes the same option for reading, where a missing one means the separator is worked out
// from the header line, so the two pieces cannot be merged.
constexpr char kCsvWriteOptions[] =
    N_(R"(  --separateur SEP    sépare les champs par SEP : « , » (par défaut), « ; » pour
                      les tableurs en français, ou « tab »
)");

// Used by csv2dan, fields, info and montrer. With its two leading spaces, "--page-source
// utf-8|1252" takes 26 characters and runs past column 22, so its description starts on the next
// line.
constexpr char kCsvReadOptions[] =
    N_(R"(  --separateur SEP    « , », « ; » ou « tab » ; sans elle, celui que la ligne
                      d'en-tête emploie le plus
  --page-source utf-8|1252
                      codage du fichier CSV ; sans elle, UTF-8 s'il commence par
                      sa marque ou s'il en est d'un bout à l'autre, sinon
                      Windows-1252
)");

// The synopsis names neither --settings nor --page-source, which dbf2vcf has for its dBase source;
// HelpText accordingly adds only the vCard piece and the common options under the heading that
// ends this text.
constexpr char kDanToVcf[] =
    N_(R"(Usage : morvil-cli dan2vcf SOURCE... [--vcard3] [-o CHEMIN] [--essai] [-v|-q]
                  [--yes|--no] [--oem 850|437]

Écrit toutes les fiches de l'annuaire WinFax SOURCE (version 3 ou 5) dans le
carnet d'adresses SOURCE.vcf à côté de lui : une vCard par fiche, en UTF-8,
chacune avec un UID qui reste le même pour la même fiche du même annuaire.
Aucun champ rempli n'est perdu (voir docs/vcard_mapping.md).

Options :
)");

// The header line depends on the source: the 22 assignment fields, or the phonebook's own field
// names for version 3. The figure 22 also stands in the texts of dbf2csv and map and has to agree
// with them.
constexpr char kDanToCsv[] =
    N_(R"(Usage : morvil-cli dan2csv SOURCE... [--separateur SEP] [-o CHEMIN] [--essai]
                  [-v|-q] [--yes|--no] [--oem 850|437]

Écrit toutes les fiches de l'annuaire WinFax SOURCE dans le tableau SOURCE.csv
à côté de lui : une ligne d'en-tête (les 22 champs de l'affectation, ou les
noms des champs d'un annuaire version 3), puis une ligne par fiche, en UTF-8
avec sa marque, pour que les tableurs lisent bien les accents.

Options :
)");

// --settings and --sans-supprimees are written out here, in kDbfToDan and in kDbfToCsv instead of
// being a shared piece, so a change to either option has to be made in each text. kDbfToDan adds
// that the settings file must exist.
constexpr char kDbfToVcf[] =
    N_(R"(Usage : morvil-cli dbf2vcf SOURCE... [--settings FICHIER] [--vcard3]
                  [--sans-supprimees] [--page-source PAGE] [-o CHEMIN]
                  [--essai] [-v|-q] [--yes|--no] [--oem 850|437]

Écrit une vCard par enregistrement du fichier dBase SOURCE dans SOURCE.vcf,
les champs pris par l'affectation de morvil.ini comme pour dbf2dan, mais sans
les coupures de l'annuaire.

Options :
  --settings FICHIER  lit l'affectation dans FICHIER au lieu de ./morvil.ini
  --sans-supprimees   ne transfère pas les enregistrements marqués supprimés
)");

// The list started here is continued by three pieces: separator, source page, common options. Each
// piece begins with two spaces and ends with a newline, so they join without anything between
// them.
constexpr char kDbfToCsv[] = N_(
    R"(Usage : morvil-cli dbf2csv SOURCE... [--settings FICHIER] [--separateur SEP]
                  [--sans-supprimees] [--page-source PAGE] [-o CHEMIN]
                  [--essai] [-v|-q] [--yes|--no] [--oem 850|437]

Écrit une ligne par enregistrement du fichier dBase SOURCE dans SOURCE.csv,
sous l'en-tête des 22 champs de l'affectation, les champs pris par
l'affectation de morvil.ini comme pour dbf2dan.

Options :
  --settings FICHIER  lit l'affectation dans FICHIER au lieu de ./morvil.ini
  --sans-supprimees   ne transfère pas les enregistrements marqués supprimés
)");

// Like dan2dbf, it ends on a bare Options heading that the common options fill. The limit is
// exclusive: by this text 65535 records are accepted and 65536 are refused before anything is
// written.
constexpr char kVcfToDan[] =
    N_(R"(Usage : morvil-cli vcf2dan SOURCE... [-o CHEMIN] [--essai] [-v|-q]
                  [--yes|--no] [--oem 850|437]

Crée l'annuaire WinFax SOURCE.DAN (version 5) à côté du carnet d'adresses
vCard SOURCE (versions 2.1, 3.0 et 4.0), une fiche par vCard, selon les règles
de l'annuaire (coupures, majuscules, code postal). Le fichier est lu en entier
avant toute écriture : s'il n'est pas un fichier vCard, ou s'il contient plus
de 65535 fiches, rien n'est écrit.

Options :
)");

// The assignment is looked for in this order: --settings, a recognised export, morvil.ini if it
// takes a column of the file, then the column names. A Google Contacts export therefore uses its
// own columns even when ./morvil.ini exists, unless --settings names that file.
constexpr char kCsvToDan[] = N_(
    R"(Usage : morvil-cli csv2dan SOURCE... [--settings FICHIER] [--separateur SEP]
                  [--page-source utf-8|1252] [--sans-en-tete] [-o CHEMIN]
                  [--essai] [-v|-q] [--yes|--no] [--oem 850|437]

Crée l'annuaire WinFax SOURCE.DAN à côté du tableau CSV SOURCE, lu comme un
fichier dBase dont les champs sont les colonnes : « fields SOURCE » les
numérote d'après la ligne d'en-tête, « map » les affecte, puis csv2dan
transfère une fiche par ligne. Sans --settings, un export reconnu (la sortie de
dan2csv, Google Contacts, Outlook, Thunderbird) prend ses colonnes de
lui-même, avant morvil.ini ; les téléphones de Google vont à leur place
d'après leur type. Sinon morvil.ini, s'il prend une colonne du fichier, puis
l'affectation que proposent les noms des colonnes ; une ligne dit laquelle.

Options :
  --settings FICHIER  lit l'affectation dans FICHIER au lieu de ./morvil.ini ;
                      elle passe avant tout le reste
)");

// Kept out of kCsvReadOptions because info takes the reading options but not this one; csv2dan,
// fields and montrer take both. With one record per line, a file of 5 lines gives 5 records with
// this option and 4 without it.
constexpr char kNoHeaderOption[] =
    N_(R"(  --sans-en-tete      le fichier CSV n'a pas de ligne d'en-tête : ses colonnes
                      sont numérotées de 1 à n et sa première ligne est une
                      fiche
)");

// Complete in itself: HelpText adds no piece to it. The names listed make the 22 fields: fifteen
// from Qualité to Numéro Minitel, six references, and Notes. In the quoted examples the double
// quote comes before the closing parenthesis; the reverse order would end the raw string in the
// middle of the text.
constexpr char kMap[] =
    N_(R"(Usage : morvil-cli map [--settings FICHIER] [CHAMP=N ... | --auto SOURCE]

Sans affectation : affiche les 22 champs de l'annuaire et le numéro du champ
dBase qui remplit chacun (0 pour aucun), une ligne « Champ=N » chacun.
Avec des affectations (par exemple "Nom=2" "Prénom=1") : les applique aux
valeurs déjà enregistrées, puis enregistre les 22 champs. Les noms s'écrivent
comme ci-dessous, avec ou sans accents, en majuscules ou en minuscules, ou en
anglais ("First name=1") ; N va de 0 à 255. Une affectation incorrecte
n'écrit rien. Le fichier garde toujours les noms français. Avec --auto
SOURCE : enregistre les 22 champs de l'affectation que proposent les noms des
champs ou des colonnes de SOURCE (0 pour ceux qu'ils ne donnent pas), puis
les affiche.

Champs : Qualité, Prénom, Nom, Société 1, Société 2, Adresse 1, Adresse 2,
Code postal, Ville, Pays, Téléphone 1, Téléphone 2, Numéro Fax, Numéro Modem,
Numéro Minitel, Référence 1 à Référence 6, Notes.

Options :
  --settings FICHIER  utilise FICHIER au lieu de ./morvil.ini
)");

// "--transfert COMMANDE" fills the line up to column 22, so its description moves to the next one.
// The last entry lists three transfer options without explaining them, which leaves their wording
// to the texts of the transfers. It ends inside the option list so that the --page-source entry
// can follow.
constexpr char kShow[] =
    N_(R"(Usage : morvil-cli montrer SOURCE [-n N] [--json] [--transfert COMMANDE]
                       [--settings FICHIER] [--sans-supprimees] [--second-line]
                       [--vcard3] [--oem 850|437] [--page-source PAGE]
                       [--separateur SEP] [--sans-en-tete]
       (ou : morvil-cli show ...)

Montre les N premières fiches (10 par défaut) telles que le transfert de SOURCE
les écrirait : pour un fichier dBase ou CSV, les champs de l'annuaire que
remplit l'affectation que prendrait le transfert (--settings, un export
reconnu, morvil.ini ou les noms des colonnes ; majuscules, coupes et blancs
compris) ;
pour un carnet vCard (.vcf), tous les champs de l'annuaire comme vcf2dan les
remplit ; pour un annuaire, ses champs sous les noms du fichier dBase de
dan2dbf. Avec --transfert COMMANDE, ce que ce transfert-là écrirait de SOURCE :
les champs WinPhone de dan2pkg, les propriétés des vCard de dan2vcf ou dbf2vcf,
les colonnes CSV de dan2csv ou dbf2csv... Une valeur que la cible couperait est
suivie de « * ». Le tableau tient dans la largeur du terminal ; --json donne
tout, sous les clés que décrit le manuel (man morvil-cli).

Options :
  -n N                nombre de fiches, à partir de 1
  --json              un objet JSON au lieu du tableau
  --transfert COMMANDE
                      le transfert montré (dbf2dan, dan2pkg, dan2vcf...), qui
                      doit lire le genre de SOURCE
  --settings FICHIER  lit l'affectation dans FICHIER au lieu de ./morvil.ini
  --sans-supprimees, --second-line, --vcard3
                      comme pour le transfert montré
)");

// Ends with the --json entry so that the dBase --page-source joins the same list. The CSV options
// go under a heading of their own, since they describe --page-source again with other values.
constexpr char kInfo[] =
    N_(R"(Usage : morvil-cli info [--json] FICHIER [--page-source PAGE] [--oem 850|437]
                    [--separateur SEP]

Dit ce qu'est FICHIER : un annuaire WinFax (version, nombre de fiches, début
des données, taille d'une fiche), un fichier dBase (octet de version, nombre
de fiches, longueurs d'en-tête et de fiche, page de code et d'où elle vient,
puis nom, type et longueur de chaque champ), un carnet vCard (nombre de
fiches) ou un fichier CSV (nombre de fiches, séparateur, codage, noms des
colonnes). Autre chose : « format non reconnu » et code de sortie 1.

Options :
  --json              un objet JSON de forme stable (ses clés : man morvil-cli)
)");

}  // namespace

// Builds each help from the command's own text and the shared pieces, so an option common to
// several commands is worded once. Tr receives each piece separately, not the joined text, so the
// constants marked N_ reach it unaltered. Making the first piece a std::string gives the following
// + operators a string to append to.
std::string HelpText(Command command) {
  switch (command) {
    case Command::kDbfToDan:
      return std::string(Tr(kDbfToDan)) + Tr(kPageSourceOption) + Tr(kReplaceOptions);
    case Command::kDanToDbf:
      return std::string(Tr(kDanToDbf)) + Tr(kReplaceOptions);
    case Command::kDanToPkg:
      return std::string(Tr(kDanToPkg)) + Tr(kReplaceOptions);
    case Command::kDanToVcf:
      // The lone newline makes a blank line before the paragraph on "-o -". That paragraph limits
      // a promise of the general help: an output file is written whole or not at all, but records
      // already sent to standard output stay there after a failure.
      return std::string(Tr(kDanToVcf)) + Tr(kVcardOptions) + Tr(kReplaceOptions) + "\n" +
             Tr(kStandardOutputOption);
    case Command::kDanToCsv:
      return std::string(Tr(kDanToCsv)) + Tr(kCsvWriteOptions) + Tr(kReplaceOptions) + "\n" +
             Tr(kStandardOutputOption);
    case Command::kDbfToVcf:
      // Both added entries continue the list opened in kDbfToVcf: --vcard3 for the output,
      // --page-source for the source. They have to come before kReplaceOptions, whose closing
      // paragraph ends the list.
      return std::string(Tr(kDbfToVcf)) + Tr(kVcardOptions) + Tr(kPageSourceOption) +
             Tr(kReplaceOptions) + "\n" + Tr(kStandardOutputOption);
    case Command::kDbfToCsv:
      return std::string(Tr(kDbfToCsv)) + Tr(kCsvWriteOptions) + Tr(kPageSourceOption) +
             Tr(kReplaceOptions) + "\n" + Tr(kStandardOutputOption);
    case Command::kVcfToDan:
      // The output is normally named after the source, and standard input has no name to derive it
      // from; hence the closing paragraph, which asks for -o.
      return std::string(Tr(kVcfToDan)) + Tr(kReplaceOptions) + "\n" + Tr(kStandardInputSource);
    case Command::kCsvToDan:
      return std::string(Tr(kCsvToDan)) + Tr(kCsvReadOptions) + Tr(kNoHeaderOption) +
             Tr(kReplaceOptions) + "\n" + Tr(kStandardInputSource);
    case Command::kFields:
      // --page-source appears twice in this help, first with the pages of a dBase file, then with
      // the two encodings of a CSV file; the second heading tells them apart. Each heading starts
      // with a newline to leave a blank line above it.
      return std::string(Tr(kFields)) + "\n" + Tr(kStandardInputDescribed) + Tr("\nOptions :\n") +
             Tr(kPageSourceOption) + Tr("\nOptions, pour un fichier CSV :\n") +
             Tr(kCsvReadOptions) + Tr(kNoHeaderOption);
    case Command::kMap:
      return Tr(kMap);
    case Command::kInfo:
      // kNoHeaderOption is left out here, unlike for fields and montrer, because the synopsis of
      // info does not offer --sans-en-tete.
      return std::string(Tr(kInfo)) + Tr(kPageSourceOption) + "\n" + Tr(kStandardInputInfo) +
             Tr("\nOptions, pour un fichier CSV :\n") + Tr(kCsvReadOptions);
    case Command::kShow:
      // The page entry is added before the blank line because kShow stops in the middle of its
      // option list; the standard input paragraph then closes that list.
      return std::string(Tr(kShow)) + Tr(kPageSourceOption) + "\n" + Tr(kStandardInputDescribed) +
             Tr("\nOptions, pour un fichier CSV :\n") + Tr(kCsvReadOptions) + Tr(kNoHeaderOption);
    default:
      // Serves Command::kHelp and any value without a case above. Because of this default, a
      // Command added without its own case still compiles and shows the general help.
      return Tr(kGeneral);
  }
}

// The std::string on the left is required if MORVIL_VERSION is a string literal, since + cannot
// join two literals.
std::string VersionText() { return std::string("morvil-cli ") + MORVIL_VERSION + "\n"; }

}  // namespace morvil::cli
