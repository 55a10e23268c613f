// What every build knows of EMTF XML, with or without the parser: how a
// file is recognised and how its transfer function becomes a sounding.
#include <string_view>

#include "core/formats/emtfxml.h"
#include "core/formats/reader.h"
#include "core/formats/textlines.h"
#include "core/formats/tfconvert.h"

namespace orvika {

int IdentifyEmtfXml(std::string_view bytes) {
  // The first element's name, past the declaration, comments and a DOCTYPE.
  std::size_t i = 0;
  while ((i = bytes.find('<', i)) != std::string_view::npos && i < (1u << 16)) {
    const std::string_view rest = bytes.substr(i + 1);
    if (!rest.empty() && (rest[0] == '?' || rest[0] == '!')) {
      ++i;
      continue;
    }
    return UpperAscii(rest.substr(0, 5)) == "EM_TF" && (rest.size() == 5 || std::string_view(" \t\r\n>/").find(rest[5]) != std::string_view::npos)
               ? Certain
               : NotMine;
  }
  return NotMine;
}

TTfImport ImportEmtfXml(std::string_view bytes, std::string_view stem, const TTfOptions &options) {
  return ConvertTransferFunction(ReadEmtfXml(bytes, stem), options);
}

}  // namespace orvika
