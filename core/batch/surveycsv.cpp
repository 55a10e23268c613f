#include "core/batch/surveycsv.h"

#include <array>
#include <cmath>
#include <charconv>
#include <cmath>
#include <iterator>
#include <system_error>

#include "core/base/safetext.h"
#include "core/formats/export.h"

namespace orvika {

namespace {

constexpr std::string_view Columns[] = {
    "station", "file", "latitude", "longitude", "points_used", "excluded_by_error",
    "excluded_automatically", "steps", "first_rms", "final_rms", "status", "reason",
    "layer", "top_m", "rho_ohm_m", "rho_min_ohm_m", "rho_max_ohm_m", "limits_from"};
// With --bound, after the others.
// With --method ensemble, after the layer columns.
constexpr std::string_view BandColumns[] = {"rho_p5_ohm_m", "rho_p95_ohm_m"};
constexpr std::string_view BoundColumns[] = {"best_rms", "model_rms", "rms_over_best"};
// With survey --static-shift neighbours, last.
constexpr std::string_view ShiftColumns[] = {"static_shift", "static_shift_estimate", "static_shift_note"};

// A number, or nothing for what a layer lacks (the half-space's h, S and T).
std::string NumberOrEmpty(double value) { return std::isfinite(value) ? CsvNumber(value) : std::string(); }

std::vector<std::string> LayeredFields(const TLayerEstimate &e) {
  const TLayeredValues values = LayeredValuesOf(e);
  std::vector<std::string> fields;
  for (const double v : values.Numbers) fields.push_back(NumberOrEmpty(v));
  fields.emplace_back(values.Resolved);
  fields.emplace_back(values.Fixed);
  return fields;
}

// With survey --dimensionality, last: a transfer-function file's
// dimensionality (its whole tensor), empty for a sounding file.
constexpr std::string_view DimensionalityColumns[] = {"strike_deg", "one_d_share", "worst_verdict", "max_abs_beta_deg"};
// With survey --doi, last of all (TSurveyColumns::Doi says why).
constexpr std::string_view DoiColumns[] = {"doi_m"};

// An empty field still gets its comma, which keeps later columns in place: "a", "" and "b" give
// a,,b and a line feed.
std::string Join(const std::vector<std::string> &fields) {
  std::string line;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i) line += ',';
    line += fields[i];
  }
  line += '\n';
  return line;
}

}  // namespace

std::string_view StatusText(const TStationResult &station) {
  return station.Refusal ? "refused" : "done";
}

std::string CsvField(std::string_view raw) {
  // A formula's guard quote and the text stay one quoted cell.
  const std::string text = SpreadsheetText(raw);
  const bool edgeBlank = !text.empty() && (text.front() == ' ' || text.back() == ' ');
  if (!edgeBlank && !LooksLikeFormula(raw) && text.find_first_of(",\"\r\n") == std::string_view::npos) return text;
  std::string out = "\"";
  for (char c : text) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
  return out;
}

std::string CsvNumber(double value) { return ExactNumber(value); }

TLayeredValues LayeredValuesOf(const TLayerEstimate &e) {
  return {{e.Thickness, e.RhoLimits.Min, e.RhoLimits.Max, e.HLimits.Min, e.HLimits.Max, e.Conductance, e.SLimits.Min,
           e.SLimits.Max, e.Resistance, e.TLimits.Min, e.TLimits.Max},
          LayerResolutionName(e.Resolved),
          e.RhoFixed && e.ThicknessFixed ? "rho and h" : e.RhoFixed ? "rho" : e.ThicknessFixed ? "h" : ""};
}

std::string SurveyCsvHeader(const TSurveyColumns &columns) {
  std::vector<std::string> fields(std::begin(Columns), std::end(Columns));
  if (columns.Band) fields.insert(fields.end(), std::begin(BandColumns), std::end(BandColumns));
  if (columns.Layered) fields.insert(fields.end(), std::begin(LayeredColumns), std::end(LayeredColumns));
  if (columns.Bound) fields.insert(fields.end(), std::begin(BoundColumns), std::end(BoundColumns));
  if (columns.Shift) fields.insert(fields.end(), std::begin(ShiftColumns), std::end(ShiftColumns));
  if (columns.Dimensionality)
    fields.insert(fields.end(), std::begin(DimensionalityColumns), std::end(DimensionalityColumns));
  if (columns.Doi) fields.insert(fields.end(), std::begin(DoiColumns), std::end(DoiColumns));
  return Join(fields);
}

std::string SurveyCsvRows(const TStationResult &s, const TSurveyColumns &columns) {
  const bool bound = columns.Bound, band = columns.Band, layered = columns.Layered;
  // Without a step there is no misfit yet, as `invert --steps 0` prints none.
  const bool hasRms = !s.Refusal && s.Steps > 0;
  std::vector<std::string> station = {
      CsvField(s.Name),
      CsvField(s.File),
      s.Position ? CsvNumber(s.Position->Latitude) : std::string(),
      s.Position ? CsvNumber(s.Position->Longitude) : std::string(),
      std::to_string(s.PointsUsed),
      std::to_string(s.ExcludedByError),
      std::to_string(s.ExcludedAutomatically),
      std::to_string(s.Steps),
      hasRms ? CsvNumber(s.FirstRms) : std::string(),
      hasRms ? CsvNumber(s.FinalRms) : std::string(),
      std::string(StatusText(s)),
      CsvField(s.Refusal.Reason)};
  // The limits follow the layer columns older readers know; the bound's
  // columns, when asked for, close each row.
  const std::vector<std::string> limits = {s.Limits ? CsvNumber(s.Limits->RhoMin) : std::string(),
                                           s.Limits ? CsvNumber(s.Limits->RhoMax) : std::string(),
                                           s.Limits ? CsvField(s.Limits->From) : std::string()};
  std::vector<std::string> closingFields;
  if (bound) {
    const bool has = !s.Refusal && s.Bound && !s.Bound->Refusal;
    closingFields = {has ? CsvNumber(s.Bound->BestRms) : std::string(), has ? CsvNumber(s.Bound->ModelRms) : std::string(),
                   has ? CsvNumber(s.Bound->Ratio) : std::string()};
  }
  if (columns.Shift) {
    const TStationShift shift = s.Shift.value_or(TStationShift{});
    closingFields.push_back(CsvNumber(shift.Factor));
    closingFields.push_back(std::isfinite(shift.Estimate) ? CsvNumber(shift.Estimate) : std::string());
    closingFields.push_back(CsvField(shift.Note));
  }
  const auto number = [](double v) { return std::isfinite(v) ? CsvNumber(v) : std::string(); };
  if (columns.Dimensionality) {
    const std::vector<std::string> dimensionality =
        s.Dimensionality ? std::vector<std::string>{number(s.Dimensionality->StrikeDeg),
                                                    number(s.Dimensionality->OneDShare()),
                                                    std::string(VerdictName(s.Dimensionality->Worst)),
                                                    number(s.Dimensionality->MaxAbsBetaDeg)}
                         : std::vector<std::string>(std::size(DimensionalityColumns));
    closingFields.insert(closingFields.end(), dimensionality.begin(), dimensionality.end());
  }
  if (columns.Doi) closingFields.push_back(s.Refusal ? std::string() : number(s.DoiM));
  if (s.Refusal || s.Layers.empty()) {
    station.insert(station.end(), {std::string(), std::string(), std::string()});
    station.insert(station.end(), limits.begin(), limits.end());
    if (band) station.insert(station.end(), {std::string(), std::string()});
    if (layered) station.insert(station.end(), std::size(LayeredColumns), std::string());
    station.insert(station.end(), closingFields.begin(), closingFields.end());
    return Join(station);
  }
  std::string rows;
  for (std::size_t k = 0; k < s.Layers.size(); ++k) {
    std::vector<std::string> row = station;
    row.push_back(std::to_string(k + 1));
    row.push_back(CsvNumber(s.Layers[k].TopM));
    row.push_back(CsvNumber(s.Layers[k].RhoOhmM));
    row.insert(row.end(), limits.begin(), limits.end());
    if (band) {
      row.push_back(k < s.LowOhmM.size() ? CsvNumber(s.LowOhmM[k]) : std::string());
      row.push_back(k < s.HighOhmM.size() ? CsvNumber(s.HighOhmM[k]) : std::string());
    }
    if (layered) {
      const std::vector<std::string> fields =
          k < s.Estimates.size() ? LayeredFields(s.Estimates[k]) : std::vector<std::string>(std::size(LayeredColumns));
      row.insert(row.end(), fields.begin(), fields.end());
    }
    row.insert(row.end(), closingFields.begin(), closingFields.end());
    rows += Join(row);
  }
  return rows;
}

std::string SurveyCsv(const std::vector<TStationResult> &stations) {
  std::string out = SurveyCsvHeader();
  for (const TStationResult &s : stations) out += SurveyCsvRows(s);
  return out;
}

}  // namespace orvika
