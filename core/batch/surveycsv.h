// The survey's table: one CSV text for all stations, in the long form
// (one row per station and layer), and the progress line of a run.
//
// Why long form: a station has one layer per point it used, so stations
// differ in layer count. With one column pair per layer the header would
// depend on the largest station of a run, and the CSVs of the shards of an
// array job would not join into the whole run's CSV. In long form every
// run has the same header, and the shards' rows (header once) join to it.
//
// Columns, in order:
//   station, file, latitude, longitude, points_used, excluded_by_error,
//   excluded_automatically, steps, first_rms, final_rms, status, reason,
//   layer, top_m, rho_ohm_m, rho_min_ohm_m, rho_max_ohm_m, limits_from
// A done station has one row per layer (layer 1 at the top, the last one
// the half-space); a refused station has one row with the layer columns
// empty. Latitude and longitude are empty when the file lacks them; the
// RMS columns are empty for a refused station and one run with no step.
// The last three, added after the layer columns so that readers of the
// older table keep working, give the model limits the start took, ohm.m,
// and where they came from ("default", "options" or "data"); they are
// empty for a station refused before its start.
// With the band (survey --method ensemble) two more columns follow them,
//   rho_p5_ohm_m, rho_p95_ohm_m
// and a done station has one row per cell of the ensemble's depth grid:
// layer is the cell's number, top_m its upper edge (0 for the first),
// rho_ohm_m the median and the two new columns the 5th and 95th
// percentile of the resistivity there; steps holds the iterations per
// chain, first_rms and final_rms the chains' mean misfit at the start and
// the end of their runs.
// With the layered model (survey --method layers) these follow the limits:
//   thickness_m, rho_low_ohm_m, rho_high_ohm_m, h_low_m, h_high_m,
//   conductance_S, conductance_low_S, conductance_high_S,
//   resistance_ohm_m2, resistance_low_ohm_m2, resistance_high_ohm_m2,
//   resolved, fixed
// one row per layer of the model: its thickness, the least and greatest
// value of rho, h, S = h / rho and T = h rho among the models whose RMS is
// within the margin of the best (the equivalence limits; the h, S and T
// columns are empty for the half-space), what the data resolve ("rho and
// h", "S only", "T only", "h only", "poorly") and what was held fixed
// ("rho", "h", "rho and h" or empty). steps holds the final fit's
// iterations, first_rms the RMS of the first number of layers tried (the
// best half-space with auto, the model itself with --layers N).
// With survey --doi, last of all: doi_m (TSurveyColumns::Doi), the same on
// every row of a station.
// Numbers are written in full (the shortest text that reads back to the
// same double) with a period, whatever the locale.
#pragma once
#include <array>
#include <cstddef>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>
#include "core/batch/survey.h"

namespace orvika {

// The columns that follow the others when asked for: the band (survey
// --method ensemble) or the layered model's (--method layers) first, then
// the bound's (--bound).
struct TSurveyColumns {
  bool Band = false;
  // Three columns: best_rms, model_rms (the station's model in the same
  // misfit, rho_a and phase) and rms_over_best; empty for a station without phases.
  bool Bound = false;
  // The layered model's columns (survey --method layers), after the band's
  // place; after {band, bound} so that those keep their meaning.
  bool Layered = false;
  // Three columns, last: static_shift (the factor applied), static_shift_estimate
  // (before the tolerance; empty where refused) and static_shift_note.
  bool Shift = false;
  // Four columns after all others but doi_m: strike_deg (the phase-tensor strike from
  // north, modulo 90), one_d_share (of the periods with a verdict),
  // worst_verdict ("1-D", "2-D", "3-D") and max_abs_beta_deg; empty for a
  // sounding file and where undefined.
  bool Dimensionality = false;
  // One column after all others: doi_m, the depth of investigation of the
  // station's model, m, as its method's command gives it (invert, occam,
  // ensemble or layers --json); empty for a refused station. Asked for
  // (survey --doi) rather than always there: readers of the table find the
  // columns by position and count them (the bound's three right after
  // limits_from), so a new column that is always written would move or add
  // to what they count in every existing table; asked for, last, it leaves
  // every table without it as it was.
  bool Doi = false;
};

// The layered model's columns (survey --method layers), in order: the
// numbers of a layer first, then resolved and fixed.
inline constexpr std::string_view LayeredColumns[] = {
    "thickness_m", "rho_low_ohm_m", "rho_high_ohm_m", "h_low_m", "h_high_m", "conductance_S", "conductance_low_S",
    "conductance_high_S", "resistance_ohm_m2", "resistance_low_ohm_m2", "resistance_high_ohm_m2", "resolved", "fixed"};

// One layer's values for those columns: the numbers (NaN where a layer lacks
// one: the half-space's h, S and T), what the data resolve and what was held
// fixed ("rho", "h", "rho and h" or empty). Every front end's table takes them here.
struct TLayeredValues {
  std::array<double, std::size(LayeredColumns) - 2> Numbers{};
  std::string_view Resolved;
  std::string_view Fixed;
};
TLayeredValues LayeredValuesOf(const TLayerEstimate &estimate);

// The header line, with its line end.
std::string SurveyCsvHeader(const TSurveyColumns &columns = {});

// The rows of one station, each with its line end.
std::string SurveyCsvRows(const TStationResult &station, const TSurveyColumns &columns = {});

// Header and the rows of every station, in the order given.
std::string SurveyCsv(const std::vector<TStationResult> &stations);

// One field, quoted when it holds a comma, a quote, a line break or
// leading/trailing blanks; quotes inside are doubled.
std::string CsvField(std::string_view text);

// Shortest round-trip text of a double with a period, as every CSV of the
// program writes it (ExactNumber).
std::string CsvNumber(double value);

// "done" or "refused".
std::string_view StatusText(const TStationResult &station);

}  // namespace orvika
