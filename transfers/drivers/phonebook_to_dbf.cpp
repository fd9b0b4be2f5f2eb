#include <array>

#include "transfers/drivers/messages.h"
#include "transfers/drivers/phonebook_source.h"
#include "transfers/drivers/transfers.h"

namespace morvil {

namespace {

// Each field receives the phonebook text of the same name.
constexpr std::array<DbfFieldSpec, 13> kVersion3Fields = {{
    {"NOM1", 'C', 32, kV3Nom1},
    {"NOM2", 'C', 32, kV3Nom2},
    {"ADRESSE1", 'C', 32, kV3Adresse1},
    {"ADRESSE2", 'C', 32, kV3Adresse2},
    {"POSTAL", 'C', 5, kV3Postal},
    {"VILLE", 'C', 32, kV3Ville},
    {"PAYS", 'C', 32, kV3Pays},
    {"TELEPHONE1", 'C', 14, kV3Telephone1},
    {"TELEPHONE2", 'C', 14, kV3Telephone2},
    {"TELECOPIE", 'C', 21, kV3Telecopie},
    {"MODEM", 'C', 21, kV3Modem},
    {"REFERENCE", 'C', 24, kV3Reference},
    {"CORRESPOND", 'C', 24, kV3Correspond},
}};

constexpr std::array<DbfFieldSpec, 22> kVersion5Fields = {{
    {"QUALITE", 'C', 24, kV5Qualite},
    {"PRENOM", 'C', 24, kV5Prenom},
    {"NOM", 'C', 32, kV5Nom},
    {"SOCIETE1", 'C', 32, kV5Societe1},
    {"SOCIETE2", 'C', 32, kV5Societe2},
    {"ADRESSE1", 'C', 32, kV5Adresse1},
    {"ADRESSE2", 'C', 32, kV5Adresse2},
    {"POSTAL", 'C', 5, kV5Postal},
    {"VILLE", 'C', 32, kV5Ville},
    {"PAYS", 'C', 32, kV5Pays},
    {"TELEPHONE1", 'C', 24, kV5Telephone1},
    {"TELEPHONE2", 'C', 24, kV5Telephone2},
    {"TELECOPIE", 'C', 21, kV5Telecopie},
    {"MODEM", 'C', 21, kV5Modem},
    {"MINITEL", 'C', 21, kV5Minitel},
    {"REFERENCE1", 'C', 24, kV5Reference1},
    {"REFERENCE2", 'C', 24, kV5Reference2},
    {"REFERENCE3", 'C', 24, kV5Reference3},
    {"REFERENCE4", 'C', 24, kV5Reference4},
    {"REFERENCE5", 'C', 24, kV5Reference5},
    {"REFERENCE6", 'C', 24, kV5Reference6},
    {"NOTES", 'C', 64, kV5Notes},
}};

template <std::size_t N>
struct PutSameNames {
  const std::array<DbfFieldSpec, N>& fields;
  template <typename Values>
  void operator()(DbfFile& dbf, std::int32_t, const Values& values) const {
    for (std::size_t f = 0; f < N; ++f) {
      dbf.PutField(static_cast<int>(f + 1), values[fields[f].value]);
    }
  }
};

}  // namespace

TransferResult RunPhonebookToDbf(const std::filesystem::path& source, TransferUser& user,
                                 const TransferOptions& options) {
  if (source.empty()) {
    user.ShowMessage(MessageType::kError, kNoSourceMessage);
    return {};
  }
  TransferResult result = RunFromPhonebook(
      source, OutputNames::Dbf(BaseName(source)), user, options, kVersion3Fields, kVersion5Fields,
      PutSameNames<13>{kVersion3Fields}, PutSameNames<22>{kVersion5Fields});
  user.ShowMessage(MessageType::kInformation, PhonebookToDbfClosingMessage(result.records, source));
  result.closingMessageShown = true;
  return result;
}

}  // namespace morvil
