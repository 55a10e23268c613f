// What every transfer-function fuzz target checks of an import: a refused
// file says why; an accepted one gives a sounding the program can take.
#pragma once
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "core/formats/tfimport.h"

namespace fuzzcheck {

inline void Check(bool condition) {
  if (!condition) std::abort();
}

inline void CheckImport(const orvika::TTfImport &import, const orvika::TTfOptions &options) {
  if (import.Refusal) {
    Check(!import.Refusal.Reason.empty());
    return;
  }
  Check(!import.Points.empty());
  double previous = 0.0;
  for (const orvika::TTfPoint &p : import.Points) {
    Check(std::isfinite(p.Period) && p.Period > previous);
    Check(std::isfinite(p.RhoApp) && p.RhoApp > 0.0);
    Check(std::isfinite(p.Error) && p.Error >= options.ErrorFloor);
    Check(std::isfinite(p.Phase) && std::isfinite(p.PhaseError));
    previous = p.Period;
  }
  const orvika::TReadResult r = orvika::TfReadResult(import);
  Check(r.Status == orvika::TReadStatus::Ok && r.Data.Count == static_cast<std::int32_t>(import.Points.size()));
  Check(orvika::TfSoundingLines(import).size() == import.Points.size() + 1);
  Check(!orvika::TfReportLines(import).empty());
}

// Imports the bytes in every mode with the reader given.
template <typename Import>
void CheckEveryMode(Import import) {
  for (orvika::TTfMode mode : {orvika::TTfMode::Xy, orvika::TTfMode::Yx, orvika::TTfMode::Det}) {
    orvika::TTfOptions options;
    options.Mode = mode;
    CheckImport(import(options), options);
  }
}

}  // namespace fuzzcheck
