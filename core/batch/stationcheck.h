// Which of a station's settings is unusable and why, checked once for every
// front end: orvika-cli words the refusal with its options (--max-error),
// the Python module with its keywords (max_error). Reading the values
// (a number, "auto", "data", a list) stays with each front end.
#pragma once
#include <string>
#include "core/base/refusal.h"
#include "core/batch/stationinversion.h"

namespace orvika {

// The settings a refusal can name.
enum class TStationSetting {
  Steps,         // outside 0..MaxIterations
  StepLength,    // not one of 0.1, 0.2, ... 1.0
  InitialRho,    // outside the model's resistivities
  RhoMin,        // outside the model's resistivities
  RhoMax,        // outside the model's resistivities
  LimitOrder,    // the lower limit, rounded as its label shows it, not below the upper
  ErrorLimit,    // not a positive finite number
  PointLists     // a point both excluded and included
};

// Core's one refusal, with the setting it names so that each front end can
// word it: the reason is what follows the setting's name ("give a positive
// number"), except with LimitOrder, whose wording puts the names between the
// limits (Low and High).
struct TStationSettingRefusal {
  TRefusal Refusal;  // empty: every setting is usable
  TStationSetting Setting = TStationSetting::Steps;
  double Low = 0.0;    // with LimitOrder: the two limits as rounded
  double High = 0.0;

  explicit operator bool() const { return static_cast<bool>(Refusal); }
};

// How a front end names the settings. Limits names the pair of limits when
// they came as one (orvika-cli --limits A,B, the module's limits=(a, b)):
// then a limit's refusal is the pair's; null when they came one by one.
struct TStationSettingNames {
  const char *Steps;
  const char *StepLength;
  const char *InitialRho;
  const char *RhoMin;
  const char *RhoMax;
  const char *Limits;
  const char *ErrorLimit;
};

// No refusal when every setting is usable, and the step length is then the
// exact slider step it names (0.30000000000000004 becomes 0.3); else the
// first unusable setting in the order above. The limits' order is not
// checked when they come from the data.
TStationSettingRefusal CheckStationSettings(TStationSettings &s);

// The refusal as the front end that names its settings so says it:
// "--max-error: give a positive number", "--rho-min 1000 must lie below
// --rho-max 10 (after rounding to whole ohm.m)".
std::string StationSettingText(const TStationSettingRefusal &refusal, const TStationSettingNames &names);

}  // namespace orvika
