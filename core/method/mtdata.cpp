#include "core/method/mtdata.h"

#include <cmath>
#include <numbers>

namespace orvika {

namespace {
// The error of a datum, or the floor where it is missing or smaller.
double Floored(double error, double floor) { return std::isfinite(error) && error > floor ? error : floor; }

double RmsOf(double chi2, std::size_t count) { return count > 0 ? std::sqrt(chi2 / static_cast<double>(count)) : 0.0; }
}  // namespace

std::size_t TMtData::PhaseCount() const {
  std::size_t count = 0;
  for (double p : Phase) count += std::isfinite(p) ? 1 : 0;
  return count;
}

std::string_view DataUseName(TDataUse use) {
  switch (use) {
    case TDataUse::Rho: return "rho";
    case TDataUse::Phase: return "phase";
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
    const double phase = i < data.Phase.size() ? data.Phase[i] : NAN;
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
    const double calc = d.IsPhase ? phase[d.Point] : std::log10(rhoApp[d.Point]);
    const double r = (d.Value - calc) / d.Sigma;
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

}  // namespace orvika
