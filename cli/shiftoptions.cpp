#include "cli/shiftoptions.h"

#include <vector>
#include "core/base/numtext.h"
#include "core/batch/stationshift.h"

namespace orvika::cli {

std::optional<std::string> ReadNeighbourShiftSettings(const TOptions &o, TNeighbourShiftSettings &s) {
  std::string error;
  if (auto radius = NumberOption(o, "--radius", error)) s.RadiusM = *radius;
  if (!error.empty()) return error;
  if (auto tolerance = NumberOption(o, "--tolerance", error)) s.Tolerance = *tolerance;
  if (!error.empty()) return error;
  if (const auto it = o.Values.find("--band"); it != o.Values.end()) {
    const std::vector<std::string> items = SplitList(it->second);
    const auto a = items.size() == 2 ? ParseReal(items[0]) : std::nullopt;
    const auto b = items.size() == 2 ? ParseReal(items[1]) : std::nullopt;
    if (!a || !b) return "--band: give two periods in s, TMIN,TMAX";
    s.BandMin = *a;
    s.BandMax = *b;
  }
  if (const TRefusal bad = NeighbourShiftSettingsRefusal(s))
    return NeighbourShiftSettingText(bad, "--radius", "--band", "--tolerance");
  return std::nullopt;
}

bool HasNeighbourShiftOptions(const TOptions &o) {
  return o.Values.count("--radius") || o.Values.count("--band") || o.Values.count("--tolerance");
}

}  // namespace orvika::cli
