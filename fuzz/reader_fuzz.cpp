// Fuzz target: any bytes as a file of any format, opened as every front end
// opens one (ParseSoundingSource: the reader drivers tell the format by
// content, the name's extension only breaking a tie), in every mode. The
// name's extension is chosen by the input's length, so the tie-breaks are
// fuzzed too.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/formats/reader.h"
#include "core/formats/soundingsource.h"
#include "fuzz/importcheck.h"

using fuzzcheck::Require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char *>(data), size);
  static const std::vector<std::string> extensions = orvika::TransferFunctionExtensions();
  const std::size_t pick = size % (extensions.size() + 1);
  const std::string fileName = pick < extensions.size() ? "fuzz." + extensions[pick] : "fuzz";
  const orvika::TReaderDriver &driver = orvika::IdentifyReader(bytes, fileName);
  const bool transferFunction = driver.Read != nullptr;

  for (orvika::TTfMode mode : {orvika::TTfMode::Xy, orvika::TTfMode::Yx, orvika::TTfMode::Det}) {
    orvika::TTfOptions options;
    options.Mode = mode;
    const orvika::TSoundingSource source = orvika::ParseSoundingSource(bytes, "fuzz", options, fileName);
    Require(source.Format == driver.Name, "the source is read by the driver the bytes are identified with");
    Require((source.Kind == orvika::TSoundingKind::TransferFunction) == transferFunction,
            "a transfer-function driver gives a transfer function");
    fuzzcheck::CheckRead(source.Read);
    if (!transferFunction) {
      Require(source.Read.Status == orvika::ParseSounding(bytes).Status, "other bytes are read as a sounding file");
      continue;
    }
    fuzzcheck::CheckImport(source.Import, options);
    Require(source.Read.Status == orvika::TfReadResult(source.Import).Status &&
                source.Read.Data.Count == orvika::TfReadResult(source.Import).Data.Count,
            "the source's sounding is its import's");
    const orvika::TTfImport imported = orvika::ImportTransferFunction(bytes, "fuzz", options, fileName);
    Require(!imported.Refusal == !source.Import.Refusal && imported.Points.size() == source.Import.Points.size(),
            "the import of the bytes is the source's");
  }

  const orvika::TTransferFunction tf = orvika::ReadTransferFunction(bytes, "fuzz", fileName);
  Require(transferFunction || tf.Refusal, "bytes no transfer-function driver claims are refused");
  if (tf.Refusal) fuzzcheck::CheckReason(tf.Refusal.Reason);
  for (const std::string &line : tf.Mended) Require(fuzzcheck::OneLine(line), "each mending is said in one line");
  return 0;
}
