// Conventions: docs/methods/smooth-model.md
// The search of the Lagrange multiplier of one smooth-model iteration, in
// log10 of the multiplier: a coarse scan of the range, then golden-section
// refinement around the least misfit, or bisection for the largest
// multiplier that still meets the target.
#pragma once
#include <functional>
#include <vector>

namespace orvika {

// The scan's spacing and the refinements' final width, decades.
inline constexpr double MultiplierScanStep = 1.0;
inline constexpr double MultiplierTolerance = 1e-3;

struct TMultiplierTrial {
  double LogMultiplier = 0.0;
  double Rms = 0.0;
};

struct TMultiplierChoice {
  double LogMultiplier = 0.0;
  double Rms = 0.0;
  bool MeetsTarget = false;
  std::vector<TMultiplierTrial> Trials;  // in the order they were made
};

// rmsAt(log10 mu) is the misfit of the model the multiplier gives
// (+infinity where that model is not admissible). While no multiplier in
// [logLow, logHigh] meets the target: the one of least misfit found; once
// one does: the largest that meets it (the smoothest model). Deterministic.
TMultiplierChoice SearchMultiplier(const std::function<double(double)> &rmsAt, double logLow, double logHigh,
                                   double target);

}  // namespace orvika
