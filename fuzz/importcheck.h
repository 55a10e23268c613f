// What every transfer-function fuzz target checks of an import: a refused
// file says why; an accepted one gives a sounding the program can take.
#pragma once
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "core/formats/edisounding.h"

namespace fuzzcheck {

inline void Check(bool condition) {
  if (!condition) std::abort();
}

inline void CheckImport(const orvika::TEdiImport &import, const orvika::TEdiOptions &options) {
  if (!import.Ok) {
    Check(!import.Reason.empty());
    return;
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
  Check(!orvika::EdiReportLines(import).empty());
}

// Imports the bytes in every mode with the reader given.
template <typename Import>
void CheckEveryMode(Import import) {
  for (orvika::TEdiMode mode : {orvika::TEdiMode::Xy, orvika::TEdiMode::Yx, orvika::TEdiMode::Det}) {
    orvika::TEdiOptions options;
    options.Mode = mode;
    CheckImport(import(options), options);
  }
}

}  // namespace fuzzcheck
