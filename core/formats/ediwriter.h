// Writes a layered model's response as an EDI file, with optional noise,
// so a synthetic station can be handed out like field data.
#pragma once
#include <complex>
#include <cstdint>
#include <string>
#include <vector>

#include "core/base/arrays.h"
#include "core/formats/tfconvert.h"

namespace orvika {

struct TEdiStationResponse {
  std::string Station = "SYNTH";
  std::vector<double> Periods;                 // s, as given (written by frequency, highest first)
  std::vector<std::complex<double>> Zxy;       // field units (mV/km/nT), one per period
  double Noise = 0.0;       // relative standard deviation F of Z; 0 writes no variances
  std::uint64_t Seed = 1;   // the noise is the same for the same seed on every machine
};

// The model's response at the periods (model as for MTForward1D).
TEdiStationResponse ModelResponse(const std::vector<double> &periods, std::int32_t L, const DArray &resistivities,
                                  const DArray &thicknesses);

// The text of an EDI file: Zxy (noisy when Noise > 0), Zyx = -Zxy, zero
// diagonal, variances (F |Z|)^2 when Noise > 0.
std::string WriteEdi(const TEdiStationResponse &station);

// The text of an EDI file holding a transfer function as a reader gives it:
// the impedance blocks of the components it has (variances where any is
// known), its apparent resistivity and phase blocks, its rotation; no-data
// values written as 1.0E32; rows by frequency, highest first. info is the
// >INFO section's line. Reading it back gives the same sounding as the
// transfer function converts to, to 12 significant digits, except that a
// variance of EDI's no-data magnitude (1e30) or more is written as just
// below it, so its point keeps a large error rather than none.
std::string WriteEdi(const TTransferFunction &tf, const std::string &info);


}  // namespace orvika
