#include "core/method/response.h"

#include <cmath>
#include <numbers>

#include <algorithm>
#include "core/base/cancel.h"
#include "core/method/mtforward.h"
#include "core/method/workspace.h"

namespace orvika {

namespace {
// The engines index from 1: element 0 is unused.
void OneBased(const std::vector<double> &periods, const std::vector<double> &resistivities,
              const std::vector<double> &thicknesses, DArray &p, DArray &r, DArray &h) {
  p.assign(periods.size() + 1, 0.0);
  r.assign(resistivities.size() + 1, 0.0);
  h.assign(resistivities.size() + 1, 0.0);
  for (std::size_t i = 0; i < periods.size(); ++i) p[i + 1] = periods[i];
  for (std::size_t k = 0; k < resistivities.size(); ++k) r[k + 1] = resistivities[k];
  // h has a slot for every layer: the half-space's entry and any missing thickness stay 0, and
  // surplus thicknesses are ignored.
  for (std::size_t k = 0; k < thicknesses.size() && k + 1 < resistivities.size(); ++k) h[k + 1] = thicknesses[k];
}
}  // namespace

// A positive real factor leaves the phase at 45 degrees; re = im = 1 has an argument of 45 degrees
// and gives 0.
double PhaseFromSurfaceFactor(double re, double im) { return 45.0 - std::atan2(im, re) * 180.0 / std::numbers::pi; }

void FastResponse(const std::vector<double> &periods, const std::vector<double> &resistivities,
                  const std::vector<double> &thicknesses, TResponse &out, TFastForwardScratch &scratch) {
  const auto n = static_cast<std::int32_t>(periods.size());
  const auto layers = static_cast<std::int32_t>(resistivities.size());
  // Each thread keeps these buffers between calls, so filling p, r and h again at the same size
  // needs no new allocation.
  thread_local DArray p, r, h, rho;
  OneBased(periods, resistivities, thicknesses, p, r, h);
  MTForward1DFast(n, layers, rho, p, r, h, scratch);
  out.RhoApp.resize(periods.size());
  out.Phase.resize(periods.size());
  for (std::size_t i = 0; i < periods.size(); ++i) {
    // rho counts from 1 but the scratch from 0, hence the two different indices in this loop.
    out.RhoApp[i] = rho[i + 1];
    // After a call the scratch holds the surface factor of every period.
    out.Phase[i] = layers > 0 ? PhaseFromSurfaceFactor(scratch.Re[i], scratch.Im[i]) : NAN;
  }
}

namespace {

void WholeResponse(TForwardEngine engine, const std::vector<double> &periods, const std::vector<double> &resistivities,
                   const std::vector<double> &thicknesses, TResponse &out) {
  if (engine == TForwardEngine::Fast) {
    thread_local TFastForwardScratch scratch;
    FastResponse(periods, resistivities, thicknesses, out, scratch);
    return;
  }
  DArray p, r, h, rho, phase;
  OneBased(periods, resistivities, thicknesses, p, r, h);
  MTForward1DWithPhase(static_cast<std::int32_t>(periods.size()), static_cast<std::int32_t>(resistivities.size()),
                       rho, phase, std::move(p), std::move(r), std::move(h));
  out.RhoApp.assign(rho.begin() + 1, rho.begin() + 1 + static_cast<std::ptrdiff_t>(periods.size()));
  out.Phase.assign(phase.begin() + 1, phase.begin() + 1 + static_cast<std::ptrdiff_t>(periods.size()));
}

}  // namespace

bool ForwardResponse(TForwardEngine engine, const std::vector<double> &periods,
                     const std::vector<double> &resistivities, const std::vector<double> &thicknesses,
                     TResponse &out, const std::atomic<bool> *cancel) {
  if (cancel == nullptr) {
    WholeResponse(engine, periods, resistivities, thicknesses, out);
    return true;
  }
  const std::size_t block = std::max<std::size_t>(1, ForwardBlockWork / std::max<std::size_t>(1, resistivities.size()));
  TResponse whole, part;
  whole.RhoApp.reserve(periods.size());
  whole.Phase.reserve(periods.size());
  for (std::size_t first = 0; first < periods.size(); first += block) {
    if (CancelRequested(cancel)) {
      out = {};
      return false;
    }
    const auto begin = periods.begin() + static_cast<std::ptrdiff_t>(first);
    const std::vector<double> some(begin, begin + static_cast<std::ptrdiff_t>(std::min(block, periods.size() - first)));
    WholeResponse(engine, some, resistivities, thicknesses, part);
    whole.RhoApp.insert(whole.RhoApp.end(), part.RhoApp.begin(), part.RhoApp.end());
    whole.Phase.insert(whole.Phase.end(), part.Phase.begin(), part.Phase.end());
  }
  out = std::move(whole);
  return true;
}

TResponse WorkspaceModelResponse(const TWorkspace &ws, const std::vector<double> &periods) {
  TResponse out;
  const std::int32_t layers = HeldCount(ws.LayerCount, ws.ModelRho, ws.Thickness);
  // The held count must equal LayerCount and be at least 1; otherwise the caller gets empty
  // vectors.
  if (!ws.StepReady || layers < 1 || layers != ws.LayerCount) return out;
  const std::vector<double> rho(ws.ModelRho.begin() + 1, ws.ModelRho.begin() + 1 + layers);
  // One entry fewer than rho: with 3 layers, elements 1 and 2 are copied and the half-space's is
  // left out.
  const std::vector<double> thickness(ws.Thickness.begin() + 1, ws.Thickness.begin() + layers);
  ForwardResponse(ws.Engine, periods, rho, thickness, out);
  return out;
}

}  // namespace orvika
