// Fuzz target: any bytes as an EMTF Z-file, in every mode, and through the
// reader drivers as any file. A refused file must say why; an accepted one
// must give a sounding the program can take.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/formats/zfile.h"
#include "core/formats/reader.h"
#include "fuzz/importcheck.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char *>(data), size);
  fuzzcheck::CheckEveryMode([&](const orvika::TTfOptions &o) { return orvika::ImportZFile(bytes, "fuzz", o); });
  const orvika::TReaderDriver &driver = orvika::IdentifyReader(bytes, "fuzz");
  const orvika::TReaderResult opened = driver.Open(bytes, "fuzz", {});
  if (opened.TransferFunction) fuzzcheck::CheckImport(opened.Import, {});
  return 0;
}
