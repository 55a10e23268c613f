#include "core/method/response.h"

#include <cmath>
#include <numbers>

namespace orvika {

double PhaseFromSurfaceFactor(double re, double im) { return 45.0 - std::atan2(im, re) * 180.0 / std::numbers::pi; }

void FastResponse(const std::vector<double> &periods, const std::vector<double> &resistivities,
                  const std::vector<double> &thicknesses, TResponse &out, TFastForwardScratch &scratch) {
  const auto n = static_cast<std::int32_t>(periods.size());
  const auto layers = static_cast<std::int32_t>(resistivities.size());
  // The engine indexes from 1: element 0 is unused.
  thread_local DArray p, r, h, rho;
  p.assign(periods.size() + 1, 0.0);
  r.assign(resistivities.size() + 1, 0.0);
  h.assign(resistivities.size() + 1, 0.0);
  for (std::size_t i = 0; i < periods.size(); ++i) p[i + 1] = periods[i];
  for (std::size_t k = 0; k < resistivities.size(); ++k) r[k + 1] = resistivities[k];
  for (std::size_t k = 0; k < thicknesses.size() && k + 1 < resistivities.size(); ++k) h[k + 1] = thicknesses[k];
  MTForward1DFast(n, layers, rho, p, r, h, scratch);
  out.RhoApp.resize(periods.size());
  out.Phase.resize(periods.size());
  for (std::size_t i = 0; i < periods.size(); ++i) {
    out.RhoApp[i] = rho[i + 1];
    // After a call the scratch holds the surface factor of every period.
    out.Phase[i] = layers > 0 ? PhaseFromSurfaceFactor(scratch.Re[i], scratch.Im[i]) : NAN;
  }
}

}  // namespace orvika
