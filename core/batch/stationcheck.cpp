#include "core/batch/stationcheck.h"

#include <cmath>
#include "core/base/numtext.h"
#include "core/method/domain.h"
#include "core/method/settingtexts.h"
#include "core/method/viewrules.h"

namespace orvika {

namespace {

// A step length is read as the slider position it names; a typed 0.3 is
// 3 tenths within rounding, 0.25 is none.
constexpr double StepLengthTolerance = 1e-9;

TStationSettingRefusal Refused(TStationSetting setting, std::string reason, double low = 0.0, double high = 0.0) {
  return {Refuse(std::move(reason)), setting, low, high};
}

TStationSettingRefusal Resistivity(TStationSetting setting, double value) {
  if (TRefusal outside = OutsideDomain(value, ModelRhoRange)) return Refused(setting, std::move(outside.Reason));
  return {};
}

}  // namespace

TStationSettingRefusal CheckStationSettings(TStationSettings &s) {
  if (s.Steps < 0 || s.Steps > MaxIterations)
    return Refused(TStationSetting::Steps, WholeNumberRangeReason(0, MaxIterations));
  const double tenths = s.StepLength * StepLengthDivisor;
  const double position = std::round(tenths);
  if (!std::isfinite(tenths) || std::fabs(tenths - position) > StepLengthTolerance || position < 1 ||
      position > StepLengthDivisor)
    return Refused(TStationSetting::StepLength, "give 0.1, 0.2, ... or 1.0");
  if (s.InitialRho)
    if (auto r = Resistivity(TStationSetting::InitialRho, *s.InitialRho)) return r;
  if (auto r = Resistivity(TStationSetting::RhoMin, s.RhoMin)) return r;
  if (auto r = Resistivity(TStationSetting::RhoMax, s.RhoMax)) return r;
  const double low = LabelRounded(s.RhoMin), high = LabelRounded(s.RhoMax);
  if (s.Limits != TLimitsSource::Data && !LimitsOrdered(low, high))
    return Refused(TStationSetting::LimitOrder, "the lower limit must lie below the upper", low, high);
  // No limit at all (infinity) is the error-weighted methods' default.
  if (!(s.ErrorLimit > 0.0) || std::isnan(s.ErrorLimit))
    return Refused(TStationSetting::ErrorLimit, "give a positive number");
  for (const std::int32_t k : s.Include)
    for (const std::int32_t x : s.Exclude)
      if (k == x)
        return Refused(TStationSetting::PointLists, "point " + std::to_string(k) + " is both excluded and included");
  s.StepLength = StepLengthFromSlider(static_cast<int>(position));
  return {};
}

std::string StationSettingText(const TStationSettingRefusal &refusal, const TStationSettingNames &names) {
  const auto named = [&](const char *name) { return std::string(name) + ": " + refusal.Refusal.Reason; };
  const char *rhoMin = names.Limits ? names.Limits : names.RhoMin;
  const char *rhoMax = names.Limits ? names.Limits : names.RhoMax;
  switch (refusal.Setting) {
    case TStationSetting::Steps: return named(names.Steps);
    case TStationSetting::StepLength: return named(names.StepLength);
    case TStationSetting::InitialRho: return named(names.InitialRho);
    case TStationSetting::RhoMin: return named(rhoMin);
    case TStationSetting::RhoMax: return named(rhoMax);
    case TStationSetting::LimitOrder: {
      const std::string a = FormatFloat("%.0f", refusal.Low), b = FormatFloat("%.0f", refusal.High);
      // Rounded, since only the label's whole ohm.m ever take effect.
      const char *note = " (after rounding to whole ohm.m)";
      if (names.Limits) return std::string(names.Limits) + ": " + a + " must lie below " + b + note;
      return std::string(names.RhoMin) + " " + a + " must lie below " + names.RhoMax + " " + b + note;
    }
    case TStationSetting::ErrorLimit: return named(names.ErrorLimit);
    case TStationSetting::PointLists: return refusal.Refusal.Reason;
  }
  return refusal.Refusal.Reason;
}

}  // namespace orvika
