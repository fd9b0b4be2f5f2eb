#include "formats/dbf.h"
#include "transfers/drivers/transfers.h"

namespace morvil {

std::vector<AnsiString> ListDbfFields(const std::filesystem::path& source,
                                      const TransferOptions& options) {
  DbfFile dbf(options.page, *options.fileSystem);
  dbf.Init(source);
  dbf.Open();
  std::vector<AnsiString> names;
  names.reserve(static_cast<std::size_t>(dbf.FieldCount()) + 1);
  names.emplace_back("< Aucun >");
  for (int k = 1; k <= dbf.FieldCount(); ++k) names.push_back(dbf.FieldName(k));
  dbf.Close();
  return names;
}

}  // namespace morvil
