// The options of the layered model, read the same way wherever it runs
// (`layers` and `survey --method layers`).
#pragma once
#include <optional>
#include <set>
#include <string>
#include "cli/options.h"
#include "core/method/layered.h"

namespace orvika::cli {

// --layers, --fix, --margin, --target, --use, --rho-floor, --phase-floor.
std::set<std::string> LayeredOptionNames();

// --fix's list, "rho2=10,h1=300": rhoK and hK name layer K's resistivity
// (ohm.m) and thickness (m), layers counted from 1 at the top. A reason when
// an item is not of that form; whether the layer exists and the value is
// usable is the model's own check (LayeredSettingsRefusal).
std::optional<std::string> ParseFixList(const std::string &text, std::vector<TLayerFix> &fixes);

// --layers N|auto, --fix, --margin, --target, --use, --rho-floor,
// --phase-floor into settings, which holds the defaults. A reason, naming
// the option, when one is unusable.
std::optional<std::string> ReadLayeredSettings(const TOptions &o, TLayeredSettings &settings);

}  // namespace orvika::cli
