// The options that say how one sounding is inverted, read the same way for
// `invert` and for every station of `survey`.
#pragma once
#include <optional>
#include <string>
#include "cli/options.h"
#include "core/batch/stationinversion.h"
#include "core/method/ensemble.h"

namespace orvika::cli {

// Reads --steps, --step-length, --initial-rho (a number, or "auto" when
// allowAuto), --rho-min, --rho-max, --max-error, --auto-exclude, --engine,
// --mode, --error-floor, --exclude and --include into settings, starting
// from its values. A reason when an option is unusable.
std::optional<std::string> ReadStationSettings(const TOptions &o, bool allowAuto, TStationSettings &settings);

// --engine exact|fast into engine, which holds the default. A reason when unusable.
std::optional<std::string> ReadEngine(const TOptions &o, TForwardEngine &engine);

// --iterations, --chains, --jobs, --seed, --max-layers, --burn-in and
// --thin into options, starting from its values; "" when usable, else the
// reason (also EnsembleOptionsProblem's).
std::string ReadEnsembleOptions(const TOptions &o, TEnsembleOptions &options);

// The points --auto-exclude left out, one line each on err.
void ReportAutoExcluded(const TStationRun &run, std::ostream &err);

// The sounding FILE of a one-sounding command (ensemble, occam): read as
// invert reads it, an EDI file's report printed on err. Nothing, with the
// usage failure's code in code, when the EDI options were given for a
// sounding file.
std::optional<TSoundingSource> ReadCommandSource(const TOptions &o, const std::string &path, const TEdiOptions &edi,
                                                 std::ostream &err, int &code);

// The intake's end for a one-sounding command: the points left out listed,
// and a failure reported; its exit code, ExitOk when there was none.
int ReportIntake(const TStationRun &run, std::ostream &err);

// The exit code of a station's failure, as invert reports it.
int StationExitCode(TStationFailure failure);

// A station's failure as orvika-cli words it: core's message with the
// option that names the point list, or the option that helps.
std::string StationFailureText(const TStationRun &run);

}  // namespace orvika::cli
