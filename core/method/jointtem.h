// Conventions: docs/methods/static-shift.md
// The layered model fitted to MT soundings and a central-loop TEM sounding
// together, with the static factor of each MT sounding (a mode) a free
// parameter: the TEM data, which galvanic distortion does not touch, fix
// the level the MT curves alone cannot (every factor fits them as well,
// with rho x g^2 and h x g).
#pragma once
#include <atomic>
#include <cstddef>
#include <string>
#include <vector>
#include "core/base/refusal.h"
#include "core/method/layered.h"
#include "core/method/mtdata.h"
#include "core/method/response.h"

namespace orvika {

// A central-loop sounding as the fit takes it: dB_z/dt per ampere
// (V/(A m^2), negative for a decay) at the gates, with its errors.
struct TTemData {
  std::vector<double> Times;   // s, increasing
  std::vector<double> DBdt;    // V/(A m^2)
  std::vector<double> Errors;  // V/(A m^2), positive
  double LoopRadius = 0.0;     // m, the circle the forward takes
};

// Every gate's relative error is at least this: the forward itself holds
// 1e-4, and a 1 % floor keeps a noise-free synthetic's gates from weighing
// a thousand times the MT points.
inline constexpr double DefaultTemErrorFloor = 0.01;
// log10 of a static factor stays within +-3 (the range of --static-shift).
inline constexpr double JointShiftLog10Limit = 3.0;

struct TJointSettings {
  std::size_t Layers = 3;  // 1..MaxLayeredLayers
  TDataUse Use = TDataUse::Both;
  TErrorFloors Floors;
  double TemFloor = DefaultTemErrorFloor;
  // A free static factor per MT sounding; else the MT data are taken as
  // they are (a factor set by hand already applied).
  bool EstimateShift = true;
};

struct TJointResult {
  TRefusal Refusal;
  bool Cancelled = false;
  TLayeredModel Model;
  // Per MT sounding, in the order given: the factor F that multiplies its
  // observed rho_a onto the model's (what --static-shift F applies), and
  // the standard error of log10 F from the covariance at the fit (1 and 0
  // without EstimateShift).
  std::vector<double> StaticShift;
  std::vector<double> Log10ShiftSd;
  // The standard errors of log10 rho (layer by layer) and log10 h.
  std::vector<double> Log10RhoSd, Log10HSd;
  std::vector<TResponse> MtResponse;  // the model's, unshifted, at each sounding's periods
  std::vector<TMisfit> MtMisfit;      // against the shifted data
  std::vector<double> TemResponse;    // dB/dt at the gates
  double TemRms = 0.0;                // over the gates
  double Rms = 0.0;                   // over every datum, MT and TEM
  std::size_t Iterations = 0;
  // The MT-alone layered fit of the first sounding the search starts from:
  // its depths are off by sqrt(F) and its resistivities by F.
  TLayeredModel MtAlone;
};

// The fit. Refused: no MT sounding, a number of layers outside
// 1..MaxLayeredLayers, an MT sounding with too few data, a TEM sounding
// with no gates, a loop that is not a positive size, a gate whose time is
// not positive or whose dB/dt is zero. cancel is looked at before every
// iteration and between the TEM forwards of a Jacobian.
TJointResult FitJointTem(const std::vector<TMtData> &mt, const TTemData &tem, const TJointSettings &settings,
                         const std::atomic<bool> *cancel = nullptr);

// Why an MT sounding alone cannot give its factor: the one sentence every
// front end says where a factor is asked for without a TEM sounding.
std::string ShiftNeedsTemText();

}  // namespace orvika
