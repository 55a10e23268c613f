#include "core/formats/edisounding.h"

#include "core/formats/edirows.h"
#include "core/formats/filebytes.h"
#include "core/formats/tfconvert.h"

namespace orvika {

TTfImport ConvertEdi(const TEdiFile &file, const TTfOptions &options) {
  return ConvertTransferFunction(EdiTransferFunction(file), options);
}

TTfImport ImportEdi(std::string_view bytes, std::string_view stem, const TTfOptions &options) {
  return ConvertEdi(ParseEdi(bytes, stem), options);
}

TTfImport ReadEdiFile(const std::string &path, const TTfOptions &options) {
  TFileBytes file = ReadRegularFileBytes(path);
  if (file.Refusal) return Refused(TTfImport{}, std::move(file.Refusal.Reason));
  return ImportEdi(file.Bytes, FileStem(path), options);
}

}  // namespace orvika
