// What the EDI tests share: the fixtures' folder, reading one of them
// whole, importing one in a mode, and finding a part among report lines.
#pragma once
#include <fstream>
#include <iterator>
#include <string>
#include <vector>
#include "core/formats/edifile.h"
#include "core/formats/edisounding.h"

namespace orvika::testing_edi {

inline std::string Fixture(const std::string &name) { return std::string(ORVIKA_TEST_DATA_DIR) + "/edi/" + name; }

inline std::string ReadBytes(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline TTfImport Import(const std::string &name, TTfMode mode, double floor = DefaultTfErrorFloor) {
  TTfOptions options;
  options.Mode = mode;
  options.ErrorFloor = floor;
  return ReadEdiFile(Fixture(name), options);
}

inline bool Contains(const std::vector<std::string> &lines, const std::string &part) {
  for (const std::string &l : lines)
    if (l.find(part) != std::string::npos) return true;
  return false;
}

}  // namespace orvika::testing_edi
