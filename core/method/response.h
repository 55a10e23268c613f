// Conventions: docs/methods/phase.md
// The response of a layered model at a set of periods: apparent resistivity
// and impedance phase, in plain 0-based arrays, from either forward engine.
// Everything that shows or fits a phase takes it from here.
//
// Phase convention: time factor e^{+i omega t}, Z = E_x / H_y; the phase is
// arg Z in degrees, which lies in 0..90 for any layered earth and is 45 for
// a half-space. The recursion's surface factor a (Z = a Z1, rho_a =
// |a|^2 rho1) turns Z1, which stands at 45 degrees, by -arg a.
#pragma once
#include <atomic>
#include <cstddef>
#include <vector>
#include "core/method/forwardengine.h"
#include "core/method/mtforward_fast.h"

namespace orvika {

// A layered earth in 0-based arrays.
struct TLayeredModel {
  std::vector<double> Rho;        // ohm.m, the last the half-space
  std::vector<double> Thickness;  // m, one fewer
};

struct TResponse {
  std::vector<double> RhoApp;  // ohm.m, one per period
  std::vector<double> Phase;   // degrees
};

// The fast engine's response of resistivities[0..L-1] (ohm.m; the last the
// half-space) and thicknesses[0..L-2] (m) at periods[0..n-1] (s). Same
// requirements as MTForward1DFast: positive finite periods and
// resistivities, non-negative thicknesses. The scratch makes repeated calls
// of one size allocation-free.
void FastResponse(const std::vector<double> &periods, const std::vector<double> &resistivities,
                  const std::vector<double> &thicknesses, TResponse &out, TFastForwardScratch &scratch);

// The response on either engine: Exact through the extended-precision
// recursion (RhoApp the same bits as MTForward1D), Fast as FastResponse.
// Model and requirements as for FastResponse. With a cancel flag the
// periods go in blocks of about ForwardBlockWork layer-periods (each period's
// response is its own, so the numbers are the same) and the flag is looked
// at between them: false, out empty, when the run was stopped.
inline constexpr std::size_t ForwardBlockWork = std::size_t{1} << 20;
bool ForwardResponse(TForwardEngine engine, const std::vector<double> &periods,
                     const std::vector<double> &resistivities, const std::vector<double> &thicknesses,
                     TResponse &out, const std::atomic<bool> *cancel = nullptr);

struct TWorkspace;

// The response of the workspace's current model (ModelRho over Thickness,
// LayerCount layers) at periods[0..n-1] on the workspace's engine, so a
// resistivity-only fit shows the phase it predicts. Empty while no model
// belongs to the sounding (before a start, after loading another one).
// At the subset's periods its RhoApp is CalcRhoApp.
TResponse WorkspaceModelResponse(const TWorkspace &ws, const std::vector<double> &periods);

// The phase in degrees of the surface factor a = re + i im.
double PhaseFromSurfaceFactor(double re, double im);

}  // namespace orvika
