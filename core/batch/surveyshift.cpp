#include "core/batch/surveyshift.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace orvika {

TShiftStation ShiftStationOf(const TSoundingSource &source, const std::string &stem) {
  TShiftStation station;
  station.Name = source.Import.Station.empty() ? stem : source.Import.Station;
  if (source.Kind == TSoundingKind::TransferFunction && source.Import.Latitude && source.Import.Longitude) {
    station.Latitude = source.Import.Latitude;
    station.Longitude = source.Import.Longitude;
  }
  if (source.Read.Status != TReadStatus::Ok) return station;
  const TSoundingData &d = source.Read.Data;
  std::vector<std::int32_t> order(static_cast<std::size_t>(std::max(d.Count, 0)));
  std::iota(order.begin(), order.end(), 1);
  std::stable_sort(order.begin(), order.end(), [&d](std::int32_t a, std::int32_t b) { return d.Period[a] < d.Period[b]; });
  TMtData &m = station.Curve;
  for (std::int32_t i : order) {
    const auto at = static_cast<std::size_t>(i);
    m.Period.push_back(d.Period[at]);
    m.RhoApp.push_back(d.RhoApp[at]);
    m.RhoError.push_back(d.Error[at]);
    m.Phase.push_back(at < d.Phase.size() ? d.Phase[at] : NAN);
    m.PhaseError.push_back(at < d.PhaseError.size() ? d.PhaseError[at] : NAN);
  }
  return station;
}

std::vector<TStationShift> NeighbourShiftsOf(const std::vector<TStationInput> &all,
                                             const std::vector<TStationInput> &mine, const TTfOptions &read,
                                             const TNeighbourShiftSettings &settings, const std::atomic<bool> &cancel) {
  TTfOptions plain = read;
  plain.StaticShift = 1.0;
  std::vector<TShiftStation> stations;
  std::vector<std::string> unread(all.size());  // why a station was not read
  for (std::size_t i = 0; i < all.size(); ++i) {
    if (cancel.load(std::memory_order_relaxed)) return {};
    TShiftStation s;
    s.Name = all[i].Name;
    if (all[i].Refusal) {
      unread[i] = all[i].Refusal.Reason;
    } else {
      const TSoundingSource source = ReadSoundingSource(all[i].Path, plain);
      if (source.Read.Status != TReadStatus::Ok)
        unread[i] = source.Read.Refusal.Reason;
      else
        s = ShiftStationOf(source, all[i].Name);
    }
    // An unread station has no position, so it is no one's neighbour.
    stations.push_back(std::move(s));
  }
  std::vector<TStationShift> out;
  for (const TStationInput &in : mine) {
    if (cancel.load(std::memory_order_relaxed)) return {};
    const auto it = std::find_if(all.begin(), all.end(), [&in](const TStationInput &a) { return a.Path == in.Path; });
    TStationShift shift;
    if (it == all.end()) {
      shift.Note = "not among the survey's stations";
    } else if (const auto at = static_cast<std::size_t>(it - all.begin()); !unread[at].empty()) {
      shift.Note = "not read: " + unread[at];
    } else {
      const TNeighbourShift n = EstimateShiftFromNeighbours(stations, at, settings);
      if (n.Refusal) {
        shift.Note = n.Refusal.Reason;
      } else {
        shift.Factor = n.Factor;
        shift.Estimate = n.RawFactor;
        if (n.Snapped) shift.Note = "within the tolerance of 1";
      }
    }
    out.push_back(std::move(shift));
  }
  return out;
}

}  // namespace orvika
