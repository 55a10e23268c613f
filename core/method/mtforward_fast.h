// Conventions: docs/methods/forward-engines.md
// The 1-D magnetotelluric forward response in double precision and closed
// form, for bulk work: surveys of many stations, soundings of many periods.
// Same physical quantity and constants as MTForward1D; agrees with it to
// about 1e-12 relative, not bit for bit.
#pragma once
#include <cstdint>
#include <string_view>
#include "core/base/arrays.h"

namespace orvika {

// Working arrays of one call, kept by the caller so that repeated calls of
// the same size allocate nothing. After a call Re/Im hold the surface factor
// a of every period (Z = a Z1 of the top layer); nothing else is kept.
struct TFastForwardScratch {
  DArray PermittivityOmega;  // eps * omega per period
  DArray MuOmega;            // mu0 * omega per period
  DArray LowerWave;          // sqrt(x/2) of the layer below, per period
  DArray Re;                 // normalised impedance, per period
  DArray Im;
  // One layer's intermediate values per period, between the passes of the
  // recursion: the wave part, its ratio to the layer below's, the capped
  // phase 2 s h, exp(-t) and exp(-t) - 1, sin t, cos t and cos t - 1.
  DArray Wave, Ratio, Phase, DecayValue, DecayMinusOne, Sine, Cosine, CosineMinusOne;
};

// Same arguments, indexing and contract as MTForward1D (appRho resized to
// n+2 keeping existing elements, inputs shorter than n+1 / L+1 read as 0),
// and thicknesses must be non-negative. Layers so thick that their
// attenuation underflows give the limit of an infinitely thick layer.
void MTForward1DFast(std::int32_t n, std::int32_t L, DArray &appRho, const DArray &periods,
                     const DArray &resistivities, const DArray &thicknesses, TFastForwardScratch &scratch);

// The instruction set MTForward1DFast runs on here: "avx512", "avx2" or
// "baseline" (the plain build, on every processor).
const char *FastForwardInstructionSet();

// MTForward1DFast on the named instruction set, so each build of the loop
// can be checked. Returns false, computing nothing, when the name is unknown
// or the processor lacks the set.
bool MTForward1DFastOn(std::string_view instructionSet, std::int32_t n, std::int32_t L, DArray &appRho,
                       const DArray &periods, const DArray &resistivities, const DArray &thicknesses,
                       TFastForwardScratch &scratch);

}  // namespace orvika
