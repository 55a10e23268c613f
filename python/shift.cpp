// orvika.shift: a station's static factors from its modes and from its
// neighbours, the document orvika-cli shift --json gives.
#include "python/bindings.h"

#include "core/batch/stationshift.h"
#include "core/method/shiftestimate.h"

namespace orvika::python {

std::string Shift(const std::vector<std::string> &paths, const std::string &mode, double errorFloor,
                  const py::dict &k) {
  const TTfOptions read = TfOptionsOf(mode, errorFloor);
  TNeighbourShiftSettings near;
  if (!k["radius"].is_none()) near.RadiusM = k["radius"].cast<double>();
  if (!k["tolerance"].is_none()) near.Tolerance = k["tolerance"].cast<double>();
  if (!k["band"].is_none()) {
    const auto band = k["band"].cast<std::vector<double>>();
    if (band.size() != 2) throw py::value_error("band: give two periods in s, (TMIN, TMAX)");
    near.BandMin = band[0];
    near.BandMax = band[1];
  }
  if (const TRefusal bad = NeighbourShiftSettingsRefusal(near))
    throw py::value_error(NeighbourShiftSettingText(bad, "radius", "band", "tolerance"));
  TStationShiftReport report;
  RunInterruptible([&](const std::atomic<bool> &) { report = StationShiftOf(paths, read, near); });
  if (report.Refusal && report.CannotOpen) {
    PyErr_SetString(PyExc_OSError, report.Refusal.Reason.c_str());
    throw py::error_already_set();
  }
  if (report.Refusal) throw py::value_error(report.Refusal.Reason);
  return StationShiftJson(report);
}

}  // namespace orvika::python
