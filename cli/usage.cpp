#include "cli/usage.h"

namespace morvil::cli {

namespace {

constexpr char kGeneral[] =
    R"(Usage : morvil-cli COMMANDE [OPTIONS] [FICHIER]

Transfère des fiches d'adresses entre fichiers dBase et annuaires WinFax, et
prépare des fichiers dBase pour WinPhone Suite. Les fichiers source ne sont
jamais modifiés ; un fichier de sortie est écrit en entier ou pas du tout.

Commandes :
  dbf2dan SOURCE      fichier dBase vers annuaire WinFax (SOURCE.DAN à côté)
  dan2dbf SOURCE      annuaire WinFax (version 3 ou 5) vers fichier dBase (.DBF)
  dan2pkg SOURCE      annuaire WinFax vers fichier dBase pour WinPhone (.DBF)
  fields SOURCE       liste les champs d'un fichier dBase, numérotés
  map [CHAMP=N ...]   affiche ou modifie l'affectation des champs (morvil.ini)
  info FICHIER        dit ce qu'est un fichier : annuaire ou dBase

Options générales :
  --help              affiche cette aide (morvil-cli COMMANDE --help : aide de la commande)
  --version           affiche la version

Codes de sortie : 0 transfert effectué, 1 échec (rien n'est laissé à moitié
écrit), 2 ligne de commande incorrecte, 3 remplacement refusé (rien n'est écrit).
)";

constexpr char kReplaceOptions[] =
    R"(  --yes               remplace le fichier de sortie s'il existe déjà
  --no                ne le remplace pas (code de sortie 3)
                      Sans l'une ni l'autre, la question est posée quand l'entrée
                      standard est un terminal ; sinon le fichier n'est pas remplacé.
  --oem 850|437       page de code des fichiers (850 par défaut)
)";

constexpr char kDbfToDan[] =
    R"(Usage : morvil-cli dbf2dan SOURCE [--settings FICHIER] [--sans-supprimees] [--yes|--no]
                        [--oem 850|437]

Crée l'annuaire WinFax SOURCE.DAN (extension du fichier remplacée) à côté du
fichier dBase SOURCE, une fiche par enregistrement, y compris les
enregistrements marqués supprimés (sauf avec --sans-supprimees). Les champs
mémo sont lus dans le fichier mémo voisin (.DBT ou .FPT), les dates écrites
JJ/MM/AAAA et les champs logiques Oui ou Non. Les champs de l'annuaire
reçoivent les champs dBase que leur donne l'affectation de morvil.ini (voir
« map »), qui est seulement lue. Les fichiers annexes de l'ancien annuaire
(.CRT .ADR .I01 .I02 .GRP) sont supprimés une fois le nouvel annuaire en
place.

Options :
  --settings FICHIER  lit l'affectation dans FICHIER au lieu de ./morvil.ini
  --sans-supprimees   ne transfère pas les enregistrements marqués supprimés
)";

constexpr char kDanToDbf[] =
    R"(Usage : morvil-cli dan2dbf SOURCE [--yes|--no] [--oem 850|437]

Copie toutes les fiches de l'annuaire WinFax SOURCE (version 3 ou 5) dans le
fichier dBase SOURCE.DBF à côté de lui (13 champs pour la version 3, 22 pour
la version 5).

Options :
)";

constexpr char kDanToPkg[] =
    R"(Usage : morvil-cli dan2pkg SOURCE [--second-line] [--yes|--no] [--oem 850|437]

Copie toutes les fiches de l'annuaire WinFax SOURCE dans le fichier dBase
SOURCE.DBF aux 33 champs de l'annuaire de WinPhone Suite : un alias unique par
fiche, les deux lignes d'adresse réunies, le type de préférence tiré du numéro
de fax. Une fiche sans nom ni société reçoit l'alias ALIAS et un avertissement.

Options :
  --second-line       seconde ligne d'adresse systématique, même vide
)";

constexpr char kFields[] =
    R"(Usage : morvil-cli fields SOURCE

Liste les champs du fichier dBase SOURCE comme l'affectation les numérote :
« 0 < Aucun > », puis une ligne « i NOM » par champ i.
)";

constexpr char kMap[] =
    R"(Usage : morvil-cli map [--settings FICHIER] [CHAMP=N ...]

Sans affectation : affiche les 22 champs de l'annuaire et le numéro du champ
dBase qui remplit chacun (0 pour aucun), une ligne « Champ=N » chacun.
Avec des affectations (par exemple "Nom=2" "Prénom=1") : les applique aux
valeurs déjà enregistrées, puis enregistre les 22 champs. Les noms s'écrivent
exactement comme ci-dessous, accents compris ; N va de 0 à 255. Une
affectation incorrecte n'écrit rien.

Champs : Qualité, Prénom, Nom, Société 1, Société 2, Adresse 1, Adresse 2,
Code postal, Ville, Pays, Téléphone 1, Téléphone 2, Numéro Fax, Numéro Modem,
Numéro Minitel, Référence 1 à Référence 6, Notes.

Options :
  --settings FICHIER  utilise FICHIER au lieu de ./morvil.ini
)";

constexpr char kInfo[] =
    R"(Usage : morvil-cli info FICHIER

Dit ce qu'est FICHIER : un annuaire WinFax (version, nombre de fiches, début
des données, taille d'une fiche) ou un fichier dBase (octet de version, nombre
de fiches, longueurs d'en-tête et de fiche, puis nom, type et longueur de
chaque champ). Autre chose : « format non reconnu » et code de sortie 1.
)";

}  // namespace

std::string HelpText(Command command) {
  switch (command) {
    case Command::kDbfToDan:
      return std::string(kDbfToDan) + kReplaceOptions;
    case Command::kDanToDbf:
      return std::string(kDanToDbf) + kReplaceOptions;
    case Command::kDanToPkg:
      return std::string(kDanToPkg) + kReplaceOptions;
    case Command::kFields:
      return kFields;
    case Command::kMap:
      return kMap;
    case Command::kInfo:
      return kInfo;
    default:
      return kGeneral;
  }
}

std::string VersionText() { return std::string("morvil-cli ") + MORVIL_VERSION + "\n"; }

}  // namespace morvil::cli
