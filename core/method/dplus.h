// Conventions: docs/methods/dplus.md
// The best fit any layered earth can reach: the least misfit of every 1-D
// model to a sounding, and the model of conducting sheets that reaches it.
// The derivation, the conventions and the choices below are written down in
// docs/methods/dplus.md.
//
// The admittance c = Z / (i omega mu0) of any 1-D conductivity, with the
// time factor e^{+i omega t} of core/method/response.h, is
//   c(omega) = a0 + sum_n a_n / (lambda_n + i omega),  a0, a_n, lambda_n >= 0,
// (c in m, lambda in rad/s). The fit takes non-negative weights on a dense
// grid of lambda and minimises the one misfit of core/method/mtdata.h.
#pragma once
#include <atomic>
#include <complex>
#include <string>
#include <vector>

#include "core/base/refusal.h"
#include "core/method/dplussheets.h"
#include "core/method/mtdata.h"
#include "core/method/response.h"

namespace orvika {

struct TDplusOptions {
  // The grid of lambda reaches this many decades beyond the data's band of
  // omega on each side, with this many poles per decade.
  double DecadesBeyond = 4.0;
  double PolesPerDecade = 100.0;
  // Gauss-Newton steps in the misfit's own metric after the first fit.
  int MaxSteps = 50;
};

struct TDplusResult {
  TRefusal Refusal;         // why there is no result
  TMisfit Misfit;           // the least misfit: chi2, count, best RMS
  TSpectrum Spectrum;       // its positive weights
  TSheetModel Model;        // the sheets that have that admittance
  TResponse Response;       // rho_a and phase at the data's periods
  int Steps = 0;            // Gauss-Newton steps taken
  bool Cancelled = false;   // stopped on request (then refused)
};

// The least misfit of every 1-D model to the data used (both rho_a and
// phase by default, weighed by WeighData with the floors). Refuses, with a
// reason, data without any phase (the bound needs them), without any datum,
// or with a period or resistivity that is not a positive number. cancel
// is looked at in every NNLS iteration and Gauss-Newton step: once set, the
// result is Cancelled, without a fit.
TDplusResult BestPossibleFit(const TMtData &data, const TErrorFloors &floors = {}, TDataUse use = TDataUse::Both,
                             const TDplusOptions &options = {}, const std::atomic<bool> *cancel = nullptr);

// rho_a (ohm.m) and phase (degrees) of an admittance c (m) at omega (rad/s).
void ApparentFromAdmittance(std::complex<double> c, double omega, double &rhoApp, double &phaseDegrees);

// The response of a spectrum's admittance at these periods (s): the best
// fit's response at its data's periods (TDplusResult::Response) and its
// curve at any others.
TResponse SpectrumResponse(const TSpectrum &spectrum, const std::vector<double> &periods);

}  // namespace orvika
