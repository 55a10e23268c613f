// What the fuzz targets check: exactly what the readers' headers promise
// (core/formats/soundingfile.h, tfimport.h, tfconvert.h, reader.h), so a
// broken promise aborts here, with what was broken, and in the corpus
// replay of the normal build, instead of surfacing later as a wrong picture.
#pragma once
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "core/formats/soundingfile.h"
#include "core/formats/tfconvert.h"
#include "core/formats/tfimport.h"
#include "core/method/domain.h"

namespace fuzzcheck {

inline void Require(bool holds, const char *what) {
  if (holds) return;
  std::fprintf(stderr, "broken promise: %s\n", what);
  std::abort();
}

inline bool PositiveFinite(double v) { return std::isfinite(v) && v > 0.0; }

inline bool OneLine(std::string_view text) {
  return !text.empty() && text.find_first_of("\r\n") == std::string_view::npos;
}

// A refusal says why, in one line.
inline void CheckReason(std::string_view reason) { Require(OneLine(reason), "a refusal has a one-line reason"); }

// NaN, or within the range (both ends included).
inline bool NanOrIn(double v, const orvika::TDomainRange &range) {
  return std::isnan(v) || orvika::InDomain(v, range);
}

// A sounding file's read result: refused with a reason, or at least one
// point, the columns count+1 long (the phases count+1 or empty), periods
// and resistivities positive and finite, no two consecutive equal periods,
// each phase and its error within their ranges and NaN together.
inline void CheckRead(const orvika::TReadResult &r) {
  if (r.Status != orvika::TReadStatus::Ok) {
    Require(r.Status == orvika::TReadStatus::Unreadable, "bytes are refused as unreadable, never as unopened");
    CheckReason(r.Refusal.Reason);
    return;
  }
  const orvika::TSoundingData &d = r.Data;
  Require(d.Count >= 1, "an accepted file has at least one point");
  const auto size1 = static_cast<std::size_t>(d.Count) + 1;
  Require(d.Period.size() == size1 && d.RhoApp.size() == size1 && d.Error.size() == size1,
          "the columns hold count+1 elements");
  Require((d.Phase.empty() || d.Phase.size() == size1) && (d.PhaseError.empty() || d.PhaseError.size() == size1),
          "the phase columns hold count+1 elements or none");
  for (std::int32_t i = 1; i <= d.Count; ++i) {
    const auto at = static_cast<std::size_t>(i);
    Require(PositiveFinite(d.Period[at]) && PositiveFinite(d.RhoApp[at]),
            "periods and resistivities are positive and finite");
    Require(i == 1 || d.Period[at] != d.Period[at - 1], "no two consecutive periods are equal");
    Require(std::isfinite(d.Error[at]), "errors are finite");
    const double phase = at < d.Phase.size() ? d.Phase[at] : NAN;
    const double phaseError = at < d.PhaseError.size() ? d.PhaseError[at] : NAN;
    Require(NanOrIn(phase, orvika::PhaseRange) && NanOrIn(phaseError, orvika::PhaseErrorRange),
            "phases and their errors lie within their ranges");
    Require(std::isnan(phase) == std::isnan(phaseError), "a phase and its error are given together");
  }
}

// A transfer-function import: refused with a one-line reason and no
// points; or points by period ascending, each with a positive finite
// period and resistivity, an error that is finite and at least the floor,
// a phase in 0..90 with a finite error, or a NaN phase with a NaN error;
// every row of the file either a point or a dropped row; the sounding it
// gives, as a read result and as a sounding file's text, holds the same
// points.
inline void CheckImport(const orvika::TTfImport &import, const orvika::TTfOptions &options) {
  const orvika::TTfReport &report = import.Report;
  for (const std::vector<std::string> *lines : {&report.Dropped, &report.Warnings, &report.Notes})
    for (const std::string &line : *lines) Require(OneLine(line), "each report line is one non-empty line");
  if (import.Refusal) {
    CheckReason(import.Refusal.Reason);
    Require(import.Points.empty(), "a refused import has no points");
    Require(orvika::TfReadResult(import).Status == orvika::TReadStatus::Unreadable,
            "a refused import reads as unreadable");
    return;
  }
  Require(!import.Points.empty(), "an accepted import has points");
  Require(static_cast<std::size_t>(report.FrequencyCount) == import.Points.size() + report.Dropped.size(),
          "every row of the file is a point or a dropped row");
  Require(report.MissingErrorCount >= 0 && static_cast<std::size_t>(report.MissingErrorCount) <= import.Points.size(),
          "no more points lack an error than there are points");
  const double floor = orvika::UsableErrorFloor(options);
  double previous = 0.0;
  for (const orvika::TTfPoint &p : import.Points) {
    Require(PositiveFinite(p.Period) && p.Period > previous, "periods are positive, finite and ascending");
    Require(orvika::InDomain(p.Period, orvika::PeriodRange) && orvika::InDomain(p.RhoApp, orvika::ApparentRhoRange),
            "periods and resistivities lie in the method's domain");
    Require(std::isfinite(p.Error) && p.Error >= floor, "errors are finite and at least the floor");
    if (std::isnan(p.Phase)) {
      Require(std::isnan(p.PhaseError), "a point without a phase has no phase error");
    } else {
      // The file's sign convention brings a layered earth's phases into
      // 0..90; what a 3-D earth leaves outside is kept, within a turn.
      Require(orvika::InDomain(p.Phase, orvika::PhaseRange), "phases lie in -180..180 degrees");
      Require(orvika::InDomain(p.PhaseError, orvika::PhaseErrorRange), "a phase has a finite error in range");
    }
    previous = p.Period;
  }
  const orvika::TReadResult r = orvika::TfReadResult(import);
  Require(r.Status == orvika::TReadStatus::Ok && r.Data.Count == static_cast<std::int32_t>(import.Points.size()),
          "the read result holds every point");
  CheckRead(r);
  const std::vector<std::string> lines = orvika::TfSoundingLines(import);
  Require(lines.size() == import.Points.size() + 1, "the sounding file's text is the count and a line per point");
  std::string text;
  for (const std::string &line : lines) text += line + "\n";
  const orvika::TReadResult again = orvika::ParseSounding(text);
  Require(again.Status == orvika::TReadStatus::Ok && again.Data.Count == r.Data.Count,
          "the sounding file's text reads back with every point");
  Require(!orvika::TfReportLines(import).empty(), "the report has lines");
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
