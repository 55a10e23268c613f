#include "core/method/mtdata.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/base/arrays.h"
#include "core/method/workspace.h"

namespace orvika {

namespace {
// The error of a datum, or the floor where it is missing or smaller.
double Floored(double error, double floor) { return std::isfinite(error) && error > floor ? error : floor; }

double RmsOf(double chi2, std::size_t count) { return count > 0 ? std::sqrt(chi2 / static_cast<double>(count)) : 0.0; }

// The normalised residual of one datum against the response.
double Residual(const TDatum &d, const std::vector<double> &rhoApp, const std::vector<double> &phase) {
  const double calc = d.IsPhase ? phase[d.Point] : std::log10(rhoApp[d.Point]);
  return (d.Value - calc) / d.Sigma;
}

bool SameValues(const std::vector<double> &a, const std::vector<double> &b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (!(a[i] == b[i] || (std::isnan(a[i]) && std::isnan(b[i])))) return false;
  return true;
}
}  // namespace

TMtData IncludedMtData(const TWorkspace &ws) {
  const std::int32_t n = HeldCount(ws.SoundingCount, ws.SoundingPeriod, ws.SoundingRhoApp, ws.SoundingError,
                                   ws.PointIncluded);
  std::vector<std::int32_t> order;
  for (std::int32_t i = 1; i <= n; ++i)
    if (ws.PointIncluded[static_cast<std::size_t>(i)] == 1) order.push_back(i);
  std::stable_sort(order.begin(), order.end(), [&](std::int32_t a, std::int32_t b) {
    return ws.SoundingPeriod[static_cast<std::size_t>(a)] < ws.SoundingPeriod[static_cast<std::size_t>(b)];
  });
  TMtData d;
  for (std::int32_t i : order) {
    d.Period.push_back(AtOrNaN(ws.SoundingPeriod, i));
    d.RhoApp.push_back(AtOrNaN(ws.SoundingRhoApp, i));
    d.RhoError.push_back(AtOrNaN(ws.SoundingError, i));
    d.Phase.push_back(AtOrNaN(ws.SoundingPhase, i));
    d.PhaseError.push_back(AtOrNaN(ws.SoundingPhaseError, i));
  }
  return d;
}

std::size_t TMtData::PhaseCount() const {
  std::size_t count = 0;
  for (double p : Phase) count += std::isfinite(p) ? 1 : 0;
  return count;
}

bool SamePoints(const TMtData &a, const TMtData &b) {
  return SameValues(a.Period, b.Period) && SameValues(a.RhoApp, b.RhoApp) && SameValues(a.RhoError, b.RhoError) &&
         SameValues(a.Phase, b.Phase) && SameValues(a.PhaseError, b.PhaseError);
}

std::string_view DataUseName(TDataUse use) {
  switch (use) {
    case TDataUse::Rho: return "rho";
    case TDataUse::Phase: return "phase";
    // Leaves the switch for the final return, which also serves a value outside the enum.
    case TDataUse::Both: break;
  }
  return "both";
}

std::optional<TDataUse> DataUseFromName(std::string_view name) {
  for (TDataUse use : {TDataUse::Rho, TDataUse::Phase, TDataUse::Both})
    if (name == DataUseName(use)) return use;
  return std::nullopt;
}

double PhaseFloorFor(double rhoFloor) { return rhoFloor / 2.0 * 180.0 / std::numbers::pi; }

std::vector<TDatum> WeighData(const TMtData &data, TDataUse use, const TErrorFloors &floors) {
  std::vector<TDatum> out;
  const double rhoFloor = floors.Rho;
  const double phaseFloor = floors.PhaseDegrees();
  for (std::size_t i = 0; i < data.Size(); ++i) {
    if (use != TDataUse::Phase) {
      const double error = i < data.RhoError.size() ? data.RhoError[i] : 0.0;
      out.push_back({i, false, std::log10(data.RhoApp[i]), Floored(error, rhoFloor) / std::numbers::ln10});
    }
    const double phase = AtOrNaN(data.Phase, i);
    if (use != TDataUse::Rho && std::isfinite(phase)) {
      const double error = i < data.PhaseError.size() ? data.PhaseError[i] : 0.0;
      out.push_back({i, true, phase, Floored(error, phaseFloor)});
    }
  }
  return out;
}

TMisfit Misfit(const std::vector<TDatum> &data, const std::vector<double> &rhoApp, const std::vector<double> &phase) {
  TMisfit m;
  double chi2Rho = 0.0;
  double chi2Phase = 0.0;
  for (const TDatum &d : data) {
    const double r = Residual(d, rhoApp, phase);
    if (d.IsPhase) {
      chi2Phase += r * r;
      ++m.PhaseCount;
    } else {
      chi2Rho += r * r;
      ++m.RhoCount;
    }
  }
  m.Chi2 = chi2Rho + chi2Phase;
  m.Count = m.RhoCount + m.PhaseCount;
  m.Rms = RmsOf(m.Chi2, m.Count);
  m.RmsRho = RmsOf(chi2Rho, m.RhoCount);
  m.RmsPhase = RmsOf(chi2Phase, m.PhaseCount);
  return m;
}

std::vector<double> Chi2ByPoint(const std::vector<TDatum> &data, const std::vector<double> &rhoApp,
                                const std::vector<double> &phase, std::size_t pointCount) {
  std::vector<double> out(pointCount, 0.0);
  for (const TDatum &d : data) {
    if (d.Point >= pointCount) continue;
    const double r = Residual(d, rhoApp, phase);
    out[d.Point] += r * r;
  }
  return out;
}

TRefusal TooFewDataRefusal(std::size_t count) {
  if (count >= MinFitData) return {};
  return Refuse(std::to_string(count) + (count == 1 ? " datum is" : " data are") +
                " too few to fit (rho_a and phase counted apart): at least " + std::to_string(MinFitData) +
                " are needed, since a two-layer earth fits any three exactly");
}

}  // namespace orvika
