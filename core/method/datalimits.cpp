#include "core/method/datalimits.h"

#include <algorithm>
#include <cmath>
#include "core/base/arrays.h"
#include "core/base/numtext.h"
#include "core/method/bostick.h"
#include "core/method/domain.h"
#include "core/method/viewrules.h"

namespace orvika {

namespace {

bool IncludedPoint(const TWorkspace &ws, std::int32_t i) {
  // Points are numbered from 1, and a negative number becomes a huge index that the size tests
  // reject.
  const auto at = static_cast<std::size_t>(i);
  return at < ws.PointIncluded.size() && at < ws.SoundingRhoApp.size() && ws.PointIncluded[at] == 1;
}

double SliderLimit(int position) { return LabelRounded(LimitFromSlider(position)); }

}  // namespace

double PointLimitValue(double rhoApp, double phaseDegrees) {
  if (!std::isfinite(phaseDegrees)) return rhoApp;
  const double nb = NiblettBostickFromPhase(rhoApp, phaseDegrees);
  return std::isfinite(nb) && InDomain(nb, ApparentRhoRange) ? nb : rhoApp;
}

std::optional<TDataLimits> LimitsForRhoApp(const std::vector<double> &rhoApp, double initialRho) {
  if (rhoApp.empty()) return std::nullopt;
  for (const double r : rhoApp)
    if (!InDomain(r, ApparentRhoRange)) return std::nullopt;
  const auto [lo, hi] = std::minmax_element(rhoApp.begin(), rhoApp.end());
  TDataLimits limits;
  limits.RhoMin = std::max(SmallestWholeLimit, std::floor(*lo / DataLimitFactor));
  // Keeping the maximum at least 1 above the minimum gives the clamp below an ordered range.
  limits.RhoMax = std::max(limits.RhoMin + 1.0, std::ceil(*hi * DataLimitFactor));
  limits.InitialRho = std::clamp(LabelRounded(initialRho), limits.RhoMin, limits.RhoMax);
  // False when the smallest allowed limit has lifted RhoMin above the lowest datum.
  limits.ContainsData = limits.RhoMin <= *lo;
  return limits;
}

std::optional<TDataLimits> LimitsFromData(const TWorkspace &ws) {
  std::vector<double> rhoApp;
  for (std::int32_t i = 1; i <= ws.SoundingCount; ++i)
    if (IncludedPoint(ws, i)) {
      const auto at = static_cast<std::size_t>(i);
      rhoApp.push_back(PointLimitValue(ws.SoundingRhoApp[at], AtOrNaN(ws.SoundingPhase, i)));
    }
  return LimitsForRhoApp(rhoApp, ws.InitialRho);
}

TLimitSliders LimitSlidersHolding(double rhoMin, double rhoMax) {
  TLimitSliders s;
  s.LowerPosition = LowerLimitSliderMin;
  // Searching downwards stops at the highest position whose label is not above rhoMin. If none
  // fits, the end position set before stays and Reached turns false.
  for (int p = LowerLimitSliderMax; p >= LowerLimitSliderMin; --p) {
    if (SliderLimit(p) <= rhoMin) {
      s.LowerPosition = p;
      break;
    }
  }
  s.UpperPosition = UpperLimitSliderMax;
  for (int p = UpperLimitSliderMin; p <= UpperLimitSliderMax; ++p) {
    if (SliderLimit(p) >= rhoMax) {
      s.UpperPosition = p;
      break;
    }
  }
  s.RhoMin = SliderLimit(s.LowerPosition);
  s.RhoMax = SliderLimit(s.UpperPosition);
  s.Reached = s.RhoMin <= rhoMin && s.RhoMax >= rhoMax;
  return s;
}

std::optional<TWindowDataLimits> WindowLimitsFromData(const TWorkspace &ws) {
  const std::optional<TDataLimits> rule = LimitsFromData(ws);
  if (!rule) return std::nullopt;
  TWindowDataLimits w{*rule, LimitSlidersHolding(rule->RhoMin, rule->RhoMax), 0.0};
  w.Sliders.Reached = w.Sliders.Reached && rule->ContainsData;
  // Clamped afresh from the workspace value, because the slider range can differ from the rule's.
  w.InitialRho = std::clamp(LabelRounded(ws.InitialRho), w.Sliders.RhoMin, w.Sliders.RhoMax);
  return w;
}

}  // namespace orvika
