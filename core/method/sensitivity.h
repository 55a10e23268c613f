// Conventions: docs/methods/smooth-model.md
// The response of a layered model together with its exact derivatives with
// respect to the logarithm of each layer's resistivity, for the methods that
// linearise (the smooth model, the layered model's fit, which also takes
// the derivatives with respect to the logarithm of each thickness). The recursion is the fast engine's, written
// in complex numbers and differentiated: one pass up from the half-space
// keeps each layer's local derivatives, one pass down chains them (reverse
// mode), so a period costs O(layers) for all layers at once.
#pragma once
#include <cstddef>
#include <vector>
#include <Eigen/Dense>
#include "core/method/mtdata.h"
#include "core/method/response.h"

namespace orvika {

struct TSensitivity {
  TResponse Response;  // rho_a (ohm.m) and phase (degrees) per period
  std::size_t Layers = 0;
  // Row-major, periods x layers: d log10 rho_a / d log10 rho_k and
  // d phase (degrees) / d log10 rho_k.
  std::vector<double> LogRhoApp;
  std::vector<double> Phase;
  double LogRhoAppAt(std::size_t period, std::size_t layer) const { return LogRhoApp[period * Layers + layer]; }
  double PhaseAt(std::size_t period, std::size_t layer) const { return Phase[period * Layers + layer]; }
  // Row-major, periods x (layers - 1): d log10 rho_a / d log10 h_k and
  // d phase (degrees) / d log10 h_k, k a layer above the half-space.
  std::vector<double> LogRhoAppH;
  std::vector<double> PhaseH;
  double LogRhoAppHAt(std::size_t period, std::size_t layer) const {
    return LogRhoAppH[period * (Layers - 1) + layer];
  }
  double PhaseHAt(std::size_t period, std::size_t layer) const { return PhaseH[period * (Layers - 1) + layer]; }
};

// resistivities[0..L-1] (ohm.m, the last the half-space), thicknesses[0..L-2]
// (m), periods (s): the same model and contract as FastResponse.
TSensitivity ResponseSensitivity(const std::vector<double> &periods, const std::vector<double> &resistivities,
                                 const std::vector<double> &thicknesses);

// The weighted sensitivity matrix W J of the smooth model's fit: one row
// per datum of data (WeighData's order), the derivative of its value
// (log10 rho_a or phase in degrees) with respect to each layer's log10
// resistivity divided by its standard deviation.
Eigen::MatrixXd WeightedSensitivity(const TSensitivity &j, const std::vector<TDatum> &data);

}  // namespace orvika
