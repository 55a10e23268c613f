// Fuzz target: any bytes as an EDI file, in every mode. A refused file
// must say why; an accepted one must give a sounding the program can take.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include "core/formats/edisounding.h"

namespace {
void Check(bool condition) {
  if (!condition) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char *>(data), size);
  const orvika::TEdiFile file = orvika::ParseEdi(bytes, "fuzz");
  for (orvika::TEdiMode mode : {orvika::TEdiMode::Xy, orvika::TEdiMode::Yx, orvika::TEdiMode::Det}) {
    orvika::TEdiOptions options;
    options.Mode = mode;
    const orvika::TEdiImport import = orvika::ConvertEdi(file, options);
    if (!import.Ok) {
      Check(!import.Reason.empty());
      continue;
    }
    Check(!import.Points.empty());
    double previous = 0.0;
    for (const orvika::TEdiPoint &p : import.Points) {
      Check(std::isfinite(p.Period) && p.Period > previous);
      Check(std::isfinite(p.RhoApp) && p.RhoApp > 0.0);
      Check(std::isfinite(p.Error) && p.Error >= options.ErrorFloor);
      Check(std::isfinite(p.Phase) && std::isfinite(p.PhaseError));
      previous = p.Period;
    }
    const orvika::TReadResult r = orvika::EdiReadResult(import);
    Check(r.Status == orvika::TReadStatus::Ok && r.Data.Count == static_cast<std::int32_t>(import.Points.size()));
    Check(orvika::EdiSoundingLines(import).size() == import.Points.size() + 1);
  }
  return 0;
}
