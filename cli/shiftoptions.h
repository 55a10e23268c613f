// The options of the neighbours' static factors, shared by shift and
// survey --static-shift neighbours: --radius M, --band TMIN,TMAX, --tolerance F.
#pragma once
#include <optional>
#include <string>
#include "cli/options.h"
#include "core/method/shiftestimate.h"

namespace orvika::cli {

// Into settings (left as they are where absent); the reason, naming the
// option, when one is unusable.
std::optional<std::string> ReadNeighbourShiftSettings(const TOptions &o, TNeighbourShiftSettings &settings);

// True when any of them was given.
bool HasNeighbourShiftOptions(const TOptions &o);

}  // namespace orvika::cli
