// The options of the smooth model, read the same way for `occam` and for
// `survey --method occam`.
#pragma once
#include <optional>
#include <set>
#include <string>
#include "cli/options.h"
#include "core/method/occam.h"

namespace orvika::cli {

// --layers, --target, --use, --rho-floor, --phase-floor, --max-iterations, --roughness.
std::set<std::string> OccamOptionNames();

// --rho-floor and --phase-floor into floors, which hold the defaults: the
// one misfit's least errors, read alike by occam and dplus.
std::optional<std::string> ReadErrorFloors(const TOptions &o, TErrorFloors &floors);

// Reads them into settings, which holds the defaults. A reason when one is unusable.
std::optional<std::string> ReadOccamSettings(const TOptions &o, TOccamSettings &settings);

// The station options of the teaching inversion that the smooth model does
// not take (--steps, --step-length, --initial-rho, --rho-min, --rho-max, --limits,
// --engine).
std::set<std::string> TeachingOnlyOptionNames();

}  // namespace orvika::cli
