// Fuzz target: any bytes as an EDI file, in every mode. A refused file
// must say why; an accepted one must give a sounding the program can take.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/formats/edisounding.h"
#include "fuzz/importcheck.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char *>(data), size);
  fuzzcheck::CheckEveryMode([&](const orvika::TTfOptions &o) { return orvika::ImportEdi(bytes, "fuzz", o); });
  return 0;
}
