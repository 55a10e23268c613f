// The options of the model ensemble, read the same way for `ensemble` and
// for `survey --method ensemble`.
#pragma once
#include <optional>
#include <set>
#include <string>
#include "cli/options.h"
#include "core/method/ensemble.h"

namespace orvika::cli {

// --iterations, --chains, --seed, --max-layers, --burn-in, --thin,
// --until-converged, --budget, --temperatures, --max-temperature: the options only the ensemble reads (--jobs
// is every survey's too). The defaults run until converged; --iterations
// alone asks for one run of that length.
std::set<std::string> EnsembleOptionNames();

// Reads them and --jobs into options, which holds the defaults. A reason
// when one is unusable or the run they ask for is (EnsembleOptionsRefusal).
std::optional<std::string> ReadEnsembleOptions(const TOptions &o, TEnsembleOptions &options);

}  // namespace orvika::cli
