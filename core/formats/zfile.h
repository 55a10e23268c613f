// Conventions: docs/methods/readers.md
// The EMTF Z-file reader (.zmm robust remote reference, .zrr, .zss single
// station): a header with the station, its coordinates, the channels with
// their orientations, then per period the transfer functions of the
// predicted channels (Hz, Ex, Ey) on Hx and Hy, the inverse coherent signal
// power matrix and the residual covariance, each a lower triangle.
// Impedances are in field units (mV/km/nT).
#pragma once
#include <string_view>

#include "core/formats/tfimport.h"
#include "core/formats/tfconvert.h"

namespace orvika {

// A TConfidence: Certain when the title names transfer functions or
// impedances and the header counts the channels.
int IdentifyZFile(std::string_view bytes);

// The transfer function of a Z-file, turned as below (Refusal says why
// there is none).
TTransferFunction ReadZFile(std::string_view bytes, std::string_view stem);

// Reads and converts the bytes of a Z-file: the impedance turned from the
// channels' orientations (from magnetic north, plus the header's
// declination) to x = geographic north, y = east, its variances from the
// residual and inverse signal covariances.
TTfImport ImportZFile(std::string_view bytes, std::string_view stem, const TTfOptions &options);

}  // namespace orvika
