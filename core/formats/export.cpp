#include "core/formats/export.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "core/base/arrays.h"
#include "core/method/response.h"

namespace orvika {

namespace {

constexpr const char *DataHeader =
    "number,period (s),apparent resistivity (ohm.m),error,included";
constexpr const char *DataPhaseHeader = ",phase (degrees),phase error (degrees)";
constexpr const char *DataResponseHeader = ",calculated apparent resistivity (ohm.m),calculated phase (degrees)";
constexpr const char *ModelHeader =
    "layer,resistivity (ohm.m),top depth (m),bottom depth (m),thickness (m)";
constexpr const char *RmsHeader = "step,RMS";
constexpr const char *ForwardHeader = "period (s),apparent resistivity (ohm.m),phase (degrees)";

// A negative count becomes 0 before the cast; otherwise -1 would turn into a huge unsigned size.
std::size_t Count(std::int32_t n) { return static_cast<std::size_t>(std::max(n, 0)); }

bool HasPhase(const TWorkspace &ws) {
  for (std::int32_t i = 1; i <= ws.SoundingCount; ++i)
    if (std::isfinite(AtOrNaN(ws.SoundingPhase, static_cast<std::size_t>(i)))) return true;
  return false;
}

}  // namespace

std::string ExactNumber(double v) {
  if (std::isnan(v)) return "nan";
  if (std::isinf(v)) return v > 0 ? "inf" : "-inf";
  char buffer[32];
  // The shortest round-trip text of a double takes at most 24 characters. to_chars writes no
  // terminating NUL, so the string is built from the pointer range.
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, v);
  return std::string(buffer, result.ptr);
}

std::vector<std::size_t> SubsetPointsPerSoundingPoint(const TWorkspace &ws) {
  const std::size_t n = Count(ws.SoundingCount);
  const std::size_t m = std::min({Count(ws.SubsetCount) + 1, ws.Period.size(),
                                  ws.ObsRhoApp.size(), ws.CalcRhoApp.size()});
  if (!ws.StepReady || m <= 1) return {};
  std::vector<std::size_t> subset(n + 1, 0);
  std::size_t j = 1;
  for (std::size_t i = 1; i <= n && j < m; ++i) {
    if (AtOrNaN(ws.SoundingPeriod, i) == ws.Period[j] && AtOrNaN(ws.SoundingRhoApp, i) == ws.ObsRhoApp[j]) subset[i] = j++;
  }
  return subset;
}

DArray ResponsePerSoundingPoint(const TWorkspace &ws) {
  const std::vector<std::size_t> subset = SubsetPointsPerSoundingPoint(ws);
  if (subset.empty()) return {};
  DArray response(subset.size(), std::numeric_limits<double>::quiet_NaN());
  for (std::size_t i = 1; i < subset.size(); ++i)
    if (subset[i] > 0) response[i] = ws.CalcRhoApp[subset[i]];
  return response;
}

DArray PhasePerSoundingPoint(const TWorkspace &ws) {
  const std::vector<std::size_t> subset = SubsetPointsPerSoundingPoint(ws);
  // Also protects the size() - 1 below from wrapping: a non-empty subset means Period has at least
  // two elements.
  if (subset.empty()) return {};
  // The subset's periods as far as the arrays hold them (the subset matched above lies within).
  const std::size_t m = std::min(Count(ws.SubsetCount), ws.Period.size() - 1);
  const std::vector<double> periods(ws.Period.begin() + 1, ws.Period.begin() + 1 + static_cast<std::ptrdiff_t>(m));
  const TResponse model = WorkspaceModelResponse(ws, periods);
  if (model.Phase.size() != periods.size()) return {};
  DArray phase(subset.size(), std::numeric_limits<double>::quiet_NaN());
  // model.Phase counts from 0 while subset numbers count from 1, so subset point 1 reads element
  // 0.
  for (std::size_t i = 1; i < subset.size(); ++i)
    if (subset[i] > 0) phase[i] = model.Phase[subset[i] - 1];
  return phase;
}

bool HasResponse(const DArray &response, std::int32_t i) {
  return i >= 1 && static_cast<std::size_t>(i) < response.size() &&
         !std::isnan(response[static_cast<std::size_t>(i)]);
}

std::string DataCsv(const TWorkspace &ws) {
  const DArray response = ResponsePerSoundingPoint(ws);
  const DArray phase = response.empty() ? DArray() : PhasePerSoundingPoint(ws);
  const bool observedPhase = HasPhase(ws);
  // A missing value is an empty cell.
  const auto cell = [](double v) { return std::isnan(v) ? std::string() : ExactNumber(v); };
  std::string csv = DataHeader;
  if (observedPhase) csv += DataPhaseHeader;
  if (!response.empty()) csv += DataResponseHeader;
  csv += "\n";
  for (std::int32_t i = 1; i <= ws.SoundingCount; ++i) {
    const auto k = static_cast<std::size_t>(i);
    csv += std::to_string(i) + "," + ExactNumber(AtOrNaN(ws.SoundingPeriod, k)) + "," +
           ExactNumber(AtOrNaN(ws.SoundingRhoApp, k)) + "," + ExactNumber(AtOrNaN(ws.SoundingError, k)) +
           "," + (k < ws.PointIncluded.size() && ws.PointIncluded[k] == 1 ? "1" : "0");
    if (observedPhase) {
      csv += ',';
      csv += cell(AtOrNaN(ws.SoundingPhase, k));
      csv += ',';
      csv += cell(AtOrNaN(ws.SoundingPhaseError, k));
    }
    if (!response.empty()) {
      csv += ',';
      if (HasResponse(response, i)) csv += ExactNumber(response[k]);
      csv += ',';
      csv += cell(AtOrNaN(phase, k));
    }
    csv += "\n";
  }
  return csv;
}

std::string ModelCsv(const TWorkspace &ws) {
  std::string csv = ModelHeader;
  csv += "\n";
  // Between a sounding load and the next start Depth may be shorter than the model.
  const std::size_t layers = std::min(
      {Count(ws.LayerCount) + 1, ws.ModelRho.size(), ws.Depth.size(), ws.Thickness.size()});
  for (std::size_t k = 1; k < layers; ++k) {
    // Compared with LayerCount, not with the last row written. Three layers with a Depth of size 3
    // give rows 1 and 2 only, and row 2 still shows its bottom and thickness.
    const bool halfSpace = k == Count(ws.LayerCount);
    csv += std::to_string(k) + "," + ExactNumber(ws.ModelRho[k]) + "," +
           ExactNumber(ws.Depth[k - 1]) + "," + (halfSpace ? "" : ExactNumber(ws.Depth[k])) +
           "," + (halfSpace ? "" : ExactNumber(ws.Thickness[k])) + "\n";
  }
  return csv;
}

std::string RmsCsv(const std::vector<double> &rmsPerStep) {
  std::string csv = RmsHeader;
  csv += "\n";
  for (std::size_t i = 0; i < rmsPerStep.size(); ++i)
    csv += std::to_string(i + 1) + "," + ExactNumber(rmsPerStep[i]) + "\n";
  return csv;
}

std::string ForwardCsv(const TSyntheticSounding &s) {
  std::string csv = ForwardHeader;
  csv += "\n";
  const std::size_t n = std::min({Count(s.Count) + 1, s.Period.size(), s.AppRho.size()});
  for (std::size_t i = 1; i < n; ++i)
    csv += ExactNumber(s.Period[i]) + "," + ExactNumber(s.AppRho[i]) + "," + ExactNumber(AtOrNaN(s.Phase, i)) + "\n";
  return csv;
}

}  // namespace orvika
