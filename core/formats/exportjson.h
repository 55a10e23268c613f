// JSON documents for scripts: an inversion run (the settings, the data, the
// RMS after each step, the model and its response) and a forward run (the
// model and its response).
#pragma once
#include <string>
#include <vector>
#include "core/method/bound.h"
#include "core/method/dplus.h"
#include "core/method/forwardengine.h"
#include "core/method/inversion.h"
#include "core/method/synthetic.h"
#include "core/method/workspace.h"

namespace orvika {

// A member a caller adds to a document: its name and its JSON text (as the
// compact builders of jsonwriter.h give it).
struct TJsonMember {
  std::string Name;
  std::string Json;
};

struct TInversionRun {
  std::string Source;  // the sounding file's name as given, or "example"
  TStartSettings Settings;
  std::int32_t StepsRequested = 0;
  std::vector<double> RmsPerStep;
  const TModelBound *Bound = nullptr;  // with --bound: written as "bound"
  // Where the limits came from: "default", "options" or "data".
  std::string LimitsFrom = "default";
  // The points the depth-order rule left out (1-based), in "settings" as
  // "auto_excluded": a transfer-function file's by default.
  std::vector<std::int32_t> AutoExcluded;
  // The points --exclude-non-1d left out (1-based): "non_1d_excluded" beside it.
  std::vector<std::int32_t> NonOneDExcluded;
  // The caller's own members (the browser page's curve and tables), written
  // after the run's and before "non_finite".
  std::vector<TJsonMember> Extras;
  double StaticShift = 1.0;  // rho_a of the file times this, by hand (docs/methods/static-shift.md)
};

// A JSON text of a string: quotes, backslash and control characters
// escaped (\u00XX); a byte that is not UTF-8 becomes the text \xNN, as
// every front end shows it (core/base/safetext.h), so the document stays
// valid and says which byte it was.
std::string JsonString(std::string_view text);

// The document. JSON has no NaN or infinity: such a value is written as
// null and listed under "non_finite" with its place and what it was. A
// point without a phase has "phase" and "phase_error" null (not a
// replacement, so not listed); "points_without_phase" counts the included
// points that lack one. Each response item holds the observed phase (null
// where the point has none) and the phase the model predicts.
std::string InversionJson(const TWorkspace &ws, const TInversionRun &run);

struct TForwardRun {
  TForwardEngine Engine = TForwardEngine::Exact;
  DArray Rho;        // 1..Layers, ohm.m
  DArray Thickness;  // 1..Layers, m (the half-space's unused)
  std::int32_t Layers = 0;
  TSyntheticSounding Sounding;
};

// engine, model (layer, resistivity, thickness; null for the half-space) and
// response (period, apparent resistivity, phase); non-finite values as above.
std::string ForwardJson(const TForwardRun &run);

// The best possible fit of a sounding (the data it fitted and the fit):
// chi2, best_rms, n_data (n_rho, n_phase), the sheets (depth in m,
// conductance in S) with what lies below them, and the response at the
// data's periods.
std::string DplusJson(const std::string &source, const TMtData &data, const TDplusResult &fit, double staticShift = 1.0);

}  // namespace orvika
