// Conventions: docs/methods/tem.md
// A synthetic central-loop TEM sounding of a layered model, with optional
// reproducible noise, so a class can hand out a TEM sounding beside an MT
// station of the same earth.
#pragma once
#include <cstdint>
#include "core/base/arrays.h"
#include "core/formats/temfile.h"

namespace orvika {

// The gates of a synthetic sounding: 1 us to 10 ms, 8 a decade, as a
// central-loop system of a few tens of metres records them.
inline constexpr double SyntheticTemFirstGate = 1e-6;
inline constexpr double SyntheticTemLastGate = 1e-2;
inline constexpr int SyntheticTemGatesPerDecade = 8;
// The receiver's moment the file states, m^2; dB/dt normalised by current
// does not depend on it.
inline constexpr double SyntheticTemReceiverMoment = 1.0;
// A noise-free sounding still states an error, this part of |dB/dt|, so a
// fit weighs its gates.
inline constexpr double NoiseFreeTemRelativeError = 0.01;

struct TTemSyntheticRequest {
  bool SquareLoop = false;
  double LoopSize = 0.0;   // m: the radius, or the side of a square loop
  double Noise = 0.0;      // Gaussian relative standard deviation on dB/dt, 0 to 1
  std::uint64_t Seed = 1;  // the noise's seed
};

DArray SyntheticTemGates();

// The step-off response of the model (resistivities[1..L], thicknesses[1..L-1],
// as for MTForward1D) at SyntheticTemGates(), each gate times (1 + Noise *
// a standard normal deviate) and its error Noise |dB/dt| (NoiseFreeTemRelativeError
// |dB/dt| without noise).
TTemSounding SyntheticTemSounding(const TTemSyntheticRequest &request, std::int32_t L, const DArray &resistivities,
                                  const DArray &thicknesses);

}  // namespace orvika
