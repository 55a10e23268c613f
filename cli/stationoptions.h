// The options that say how one sounding is inverted, read the same way for
// `invert` and for every station of `survey`.
#pragma once
#include <iosfwd>
#include <optional>
#include <string>
#include "cli/options.h"
#include "core/batch/stationinversion.h"

namespace orvika::cli {

// Reads --steps, --step-length, --initial-rho (a number, or "auto" when
// allowAuto), --rho-min, --rho-max, --limits, --max-error, --auto-exclude
// or --no-auto-exclude (neither: the file kind's default), --engine, --mode, --error-floor, --exclude,
// --include and --max-points into settings,
// starting from its values (settings.Limits too: a command whose default is
// the data's limits sets Data before). A reason when an option is unusable.
std::optional<std::string> ReadStationSettings(const TOptions &o, bool allowAuto, TStationSettings &settings);

// The input of a command that takes one FILE or --example (invert, plot,
// occam, ensemble, dplus): nothing when usable, else the usage text (the
// example takes no transfer-function options). command names it.
std::optional<std::string> CheckStationInput(const TOptions &o, const std::string &command);

// --engine exact|fast into engine, which holds the default. A reason when unusable.
std::optional<std::string> ReadEngine(const TOptions &o, TForwardEngine &engine);

// Reads the one FILE of a station command into source: the transfer-function
// options are refused for a sounding file (they cannot change its numbers),
// and a transfer-function file's import report goes to err. A usage error text when refused.
std::optional<std::string> ReadStationFile(const std::string &path, const TOptions &o, const TStationSettings &s,
                                           std::ostream &err, TSoundingSource &source);

// The points the depth-order rule left out (a transfer-function file's by
// default, any file's with --auto-exclude), one line each on err, and the
// option that keeps them.
void ReportAutoExcluded(const TStationRun &run, std::ostream &err);

// The intake's end for a one-sounding command: the points left out listed,
// and a failure reported; its exit code, ExitOk when there was none.
int ReportIntake(const TStationRun &run, std::ostream &err);

// The exit code of a station's failure, as invert reports it.
int StationExitCode(TStationFailure failure);

// How orvika-cli names the point lists and the remedies: by its options.
TStationWords StationWords();

// A station's failure as orvika-cli words it: core's message with the
// option that names the point list, or the option that helps.
std::string StationFailureText(const TStationRun &run);

}  // namespace orvika::cli
