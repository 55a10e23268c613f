// Conventions: docs/methods/static-shift.md
#include "core/method/shiftestimate.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace orvika {

namespace {

constexpr double Ln10 = 2.302585092994046;
// Two files' periods are the same period within this relative part: the
// modes of one file share their frequencies to the last digit written.
constexpr double SamePeriodPart = 1e-6;

bool SamePeriod(double a, double b) { return std::abs(a - b) <= SamePeriodPart * std::max(a, b); }

std::string Number(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.4g", v);
  return text;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
}

double ErrorOrZero(double e) { return std::isfinite(e) && e > 0.0 ? e : 0.0; }

struct TCommon {
  double Period;
  double Log10Ratio;  // log10(rho_xy / rho_yx)
  double Sigma;       // its standard deviation from the relative errors
  bool PhasesAgree;
};

}  // namespace

TModeShift EstimateShiftFromModes(const TMtData &xy, const TMtData &yx, const std::vector<TPeriodVerdict> &verdicts,
                                  const TModeShiftSettings &settings) {
  TModeShift r;
  std::vector<TCommon> common;
  for (std::size_t i = 0, j = 0; i < xy.Size() && j < yx.Size();) {
    if (SamePeriod(xy.Period[i], yx.Period[j])) {
      const double dPhase = std::abs(xy.Phase[i] - yx.Phase[j]);
      const double phaseSd = std::hypot(ErrorOrZero(xy.PhaseError[i]), ErrorOrZero(yx.PhaseError[j]));
      const bool agree = std::isfinite(dPhase) && dPhase <= settings.PhaseToleranceDeg + phaseSd;
      const double sigma = std::hypot(ErrorOrZero(xy.RhoError[i]), ErrorOrZero(yx.RhoError[j])) / Ln10;
      if (xy.RhoApp[i] > 0.0 && yx.RhoApp[j] > 0.0)
        common.push_back({xy.Period[i], std::log10(xy.RhoApp[i] / yx.RhoApp[j]), sigma, agree});
      ++i;
      ++j;
    } else if (xy.Period[i] < yx.Period[j]) {
      ++i;
    } else {
      ++j;
    }
  }
  if (common.empty()) {
    r.Refusal = Refuse("xy and yx share no period");
    return r;
  }

  // The candidates: the tensor's 1-D periods from the shortest of them, or
  // without the analysis the shortest decade, both one decade long.
  std::vector<const TCommon *> chosen;
  if (!verdicts.empty()) {
    r.Chosen = "the tensor's 1-D periods";
    std::vector<const TCommon *> oneD;
    for (const TCommon &c : common)
      for (const TPeriodVerdict &v : verdicts)
        if (v.OneD && SamePeriod(v.Period, c.Period)) {
          oneD.push_back(&c);
          break;
        }
    if (oneD.empty()) {
      r.Refusal = Refuse("the tensor is 1-D at none of the periods of xy and yx: the modes differ by more than a static shift");
      return r;
    }
    const double top = oneD.front()->Period * std::pow(10.0, ShiftBandDecades) * (1.0 + SamePeriodPart);
    for (const TCommon *c : oneD)
      if (c->Period <= top) chosen.push_back(c);
  } else {
    r.Chosen = "the shortest decade";
    const double top = common.front().Period * std::pow(10.0, ShiftBandDecades) * (1.0 + SamePeriodPart);
    for (const TCommon &c : common)
      if (c.Period <= top) chosen.push_back(&c);
  }
  r.Candidates = chosen.size();
  std::vector<const TCommon *> used;
  for (const TCommon *c : chosen)
    if (c->PhasesAgree) used.push_back(c);
  if (used.size() < MinModeShiftPeriods) {
    r.Refusal = Refuse("the phases of xy and yx agree (within " + Number(settings.PhaseToleranceDeg) +
                       " deg and their errors) at " + std::to_string(used.size()) + " of the " +
                       std::to_string(chosen.size()) + " periods of " + r.Chosen + ", and at least " +
                       std::to_string(MinModeShiftPeriods) +
                       " are needed: where the phases differ the modes differ by more than a static shift");
    return r;
  }

  // Weighted by the data errors where every period has one, else equally.
  bool weighted = true;
  for (const TCommon *c : used) weighted = weighted && c->Sigma > 0.0;
  double sumW = 0.0, sumWd = 0.0;
  for (const TCommon *c : used) {
    const double w = weighted ? 1.0 / (c->Sigma * c->Sigma) : 1.0;
    sumW += w;
    sumWd += w * c->Log10Ratio;
    r.Periods.push_back(c->Period);
  }
  const double mean = sumWd / sumW;
  double scatter = 0.0;
  for (const TCommon *c : used) scatter += (c->Log10Ratio - mean) * (c->Log10Ratio - mean);
  const double n = static_cast<double>(used.size());
  const double scatterSd = std::sqrt(scatter / (n - 1.0) / n);
  const double dataSd = weighted ? 1.0 / std::sqrt(sumW) : 0.0;
  r.Log10Ratio = mean;
  r.Log10RatioSd = std::max(scatterSd, dataSd);
  r.FactorXy = std::pow(10.0, -mean / 2.0);
  r.FactorYx = std::pow(10.0, mean / 2.0);
  r.Log10FactorSd = r.Log10RatioSd / 2.0;
  return r;
}

double SurfaceDistanceM(double lat1, double lon1, double lat2, double lon2) {
  constexpr double EarthRadiusM = 6371008.8;  // the mean radius (IUGG)
  constexpr double Radians = 3.14159265358979323846 / 180.0;
  const double dLat = (lat2 - lat1) * Radians, dLon = (lon2 - lon1) * Radians;
  const double a = std::sin(dLat / 2) * std::sin(dLat / 2) +
                   std::cos(lat1 * Radians) * std::cos(lat2 * Radians) * std::sin(dLon / 2) * std::sin(dLon / 2);
  return 2.0 * EarthRadiusM * std::asin(std::min(1.0, std::sqrt(a)));
}

TRefusal NeighbourShiftSettingsRefusal(const TNeighbourShiftSettings &s) {
  if (!(s.RadiusM > 0.0) || !std::isfinite(s.RadiusM)) return Refuse("the radius must be a positive distance in m");
  const bool minSet = !std::isnan(s.BandMin), maxSet = !std::isnan(s.BandMax);
  if (minSet != maxSet) return Refuse("the band needs both its periods");
  if (minSet && !(s.BandMin > 0.0 && s.BandMax > s.BandMin && std::isfinite(s.BandMax)))
    return Refuse("the band must be two positive periods, the shorter first");
  if (!(s.Tolerance >= 0.0 && s.Tolerance < 1.0)) return Refuse("the tolerance must be from 0 to below 1");
  return {};
}

namespace {

// log10 rho_a of the curve at the period, interpolated in log-log between
// its neighbouring points; nothing outside the curve's periods.
std::optional<double> Log10RhoAt(const TMtData &curve, double period) {
  const std::size_t n = curve.Size();
  for (std::size_t k = 0; k < n; ++k) {
    if (!(curve.RhoApp[k] > 0.0)) continue;
    if (SamePeriod(curve.Period[k], period)) return std::log10(curve.RhoApp[k]);
    if (k + 1 < n && curve.Period[k] < period && period < curve.Period[k + 1] && curve.RhoApp[k + 1] > 0.0) {
      const double t = std::log(period / curve.Period[k]) / std::log(curve.Period[k + 1] / curve.Period[k]);
      return (1.0 - t) * std::log10(curve.RhoApp[k]) + t * std::log10(curve.RhoApp[k + 1]);
    }
  }
  return std::nullopt;
}

}  // namespace

TNeighbourShift EstimateShiftFromNeighbours(const std::vector<TShiftStation> &stations, std::size_t index,
                                            const TNeighbourShiftSettings &settings) {
  TNeighbourShift r;
  if (TRefusal bad = NeighbourShiftSettingsRefusal(settings)) {
    r.Refusal = bad;
    return r;
  }
  if (index >= stations.size()) {
    r.Refusal = Refuse("no such station");
    return r;
  }
  const TShiftStation &me = stations[index];
  if (!me.Latitude || !me.Longitude) {
    r.Refusal = Refuse(me.Name + " has no position, so it has no neighbours");
    return r;
  }
  if (me.Curve.Size() == 0) {
    r.Refusal = Refuse(me.Name + " has no data");
    return r;
  }
  if (std::isnan(settings.BandMin)) {
    r.BandMin = me.Curve.Period.front();
    r.BandMax = r.BandMin * std::pow(10.0, ShiftBandDecades);
  } else {
    r.BandMin = settings.BandMin;
    r.BandMax = settings.BandMax;
  }
  std::vector<std::size_t> own;
  for (std::size_t k = 0; k < me.Curve.Size(); ++k) {
    const double t = me.Curve.Period[k];
    if (me.Curve.RhoApp[k] > 0.0 && t >= r.BandMin * (1.0 - SamePeriodPart) && t <= r.BandMax * (1.0 + SamePeriodPart))
      own.push_back(k);
  }
  const std::string band = Number(r.BandMin) + " to " + Number(r.BandMax) + " s";
  if (own.size() < MinNeighbourShiftPeriods) {
    r.Refusal = Refuse("the band " + band + " holds " + std::to_string(own.size()) + " of " + me.Name +
                       "'s periods, and at least " + std::to_string(MinNeighbourShiftPeriods) + " are needed");
    return r;
  }
  std::vector<std::size_t> near;
  for (std::size_t s = 0; s < stations.size(); ++s) {
    if (s == index || !stations[s].Latitude || !stations[s].Longitude) continue;
    if (SurfaceDistanceM(*me.Latitude, *me.Longitude, *stations[s].Latitude, *stations[s].Longitude) <= settings.RadiusM)
      near.push_back(s);
  }
  if (near.empty()) {
    r.Refusal = Refuse("no other station with a position lies within " + Number(settings.RadiusM) + " m of " + me.Name);
    return r;
  }
  std::vector<bool> counted(stations.size(), false);
  std::vector<double> differences;
  for (std::size_t k : own) {
    std::vector<double> theirs;
    for (std::size_t s : near)
      if (std::optional<double> v = Log10RhoAt(stations[s].Curve, me.Curve.Period[k])) {
        theirs.push_back(*v);
        counted[s] = true;
      }
    if (theirs.empty()) continue;
    differences.push_back(Median(theirs) - std::log10(me.Curve.RhoApp[k]));
    r.Periods.push_back(me.Curve.Period[k]);
  }
  if (differences.size() < MinNeighbourShiftPeriods) {
    r.Refusal = Refuse("the neighbours of " + me.Name + " within " + Number(settings.RadiusM) + " m cover " +
                       std::to_string(differences.size()) + " of its periods in the band " + band + ", and at least " +
                       std::to_string(MinNeighbourShiftPeriods) + " are needed");
    r.Periods.clear();
    return r;
  }
  for (std::size_t s : near)
    if (counted[s]) r.Neighbours.push_back(stations[s].Name);
  r.Log10Factor = Median(differences);
  std::vector<double> deviations;
  for (double d : differences) deviations.push_back(std::abs(d - r.Log10Factor));
  r.Log10FactorSd = 1.4826 * Median(deviations) / std::sqrt(static_cast<double>(differences.size()));
  r.RawFactor = std::pow(10.0, r.Log10Factor);
  r.Snapped = std::abs(r.RawFactor - 1.0) < settings.Tolerance;
  r.Factor = r.Snapped ? 1.0 : r.RawFactor;
  return r;
}

}  // namespace orvika
