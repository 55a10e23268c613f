// Synthetic soundings of layered earths for the tests of the fitting
// methods: the fast engine's response with stated errors and seeded noise.
#pragma once
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "core/base/random.h"
#include "core/method/mtdata.h"
#include "core/method/response.h"

namespace orvika::synthetic {

// count periods evenly spaced in log10 from 10^first to 10^last s.
inline std::vector<double> LogPeriods(double first, double last, int count) {
  std::vector<double> p;
  for (int i = 0; i < count; ++i) p.push_back(std::pow(10.0, first + (last - first) * i / (count - 1)));
  return p;
}

// The model's response at the periods with the relative error `error` on
// rho_a and the matching phase error, plus `noise` times that much Gaussian
// noise (0: none) drawn from seed, rho_a's before the phase's at each period.
inline TMtData SyntheticSounding(const TLayeredModel &m, const std::vector<double> &periods, double error,
                                 double noise, std::uint64_t seed) {
  TResponse r;
  TFastForwardScratch scratch;
  FastResponse(periods, m.Rho, m.Thickness, r, scratch);
  TRandom random(seed);
  TMtData d;
  d.Period = periods;
  const double phaseError = PhaseFloorFor(error);
  for (std::size_t i = 0; i < periods.size(); ++i) {
    const double rhoNoise = noise != 0.0 ? noise * random.Normal() * error / std::numbers::ln10 : 0.0;
    const double phaseNoise = noise != 0.0 ? noise * random.Normal() * phaseError : 0.0;
    d.RhoApp.push_back(r.RhoApp[i] * std::pow(10.0, rhoNoise));
    d.RhoError.push_back(error);
    d.Phase.push_back(r.Phase[i] + phaseNoise);
    d.PhaseError.push_back(phaseError);
  }
  return d;
}

// log10 of the model's resistivity at a depth, m.
inline double TrueLogRhoAt(const TLayeredModel &m, double depth) {
  double top = 0.0;
  for (std::size_t k = 0; k < m.Thickness.size(); ++k) {
    top += m.Thickness[k];
    if (depth < top) return std::log10(m.Rho[k]);
  }
  return std::log10(m.Rho.back());
}

}  // namespace orvika::synthetic
