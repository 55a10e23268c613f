#include "cli/occamoptions.h"

#include <cmath>
#include "core/base/numtext.h"
#include "core/method/settingtexts.h"

namespace orvika::cli {

std::set<std::string> OccamOptionNames() {
  return {"--layers", "--target", "--use", "--rho-floor", "--phase-floor", "--max-iterations", "--roughness"};
}

std::set<std::string> TeachingOnlyOptionNames() {
  return {"--steps", "--step-length", "--initial-rho", "--rho-min", "--rho-max", "--limits", "--engine"};
}

namespace {

// A number in (0, high]; a reason otherwise.
std::optional<std::string> ReadPositive(const TOptions &o, const char *name, double high, double &value) {
  std::string error;
  const auto v = NumberOption(o, name, error);
  if (!error.empty()) return error;
  if (!v) return std::nullopt;
  if (!(*v > 0.0) || !(*v <= high))
    return PositiveAtMostText(name, high);
  value = *v;
  return std::nullopt;
}

}  // namespace

std::optional<std::string> ReadErrorFloors(const TOptions &o, TErrorFloors &floors) {
  if (auto e = ReadPositive(o, "--rho-floor", MaxRhoFloor, floors.Rho)) return e;
  return ReadPositive(o, "--phase-floor", MaxPhaseFloor, floors.Phase);
}

std::optional<std::string> ReadOccamSettings(const TOptions &o, TOccamSettings &s) {
  if (auto e = CountOption(o, "--layers", MinOccamLayers, MaxOccamLayers, s.Layers)) return e;
  if (auto e = CountOption(o, "--max-iterations", 1, MaxOccamIterations, s.MaxIterations)) return e;
  if (auto e = ReadPositive(o, "--target", MaxOccamTarget, s.Target)) return e;
  if (auto e = ReadErrorFloors(o, s.Floors)) return e;
  if (const auto it = o.Values.find("--use"); it != o.Values.end()) {
    const auto use = DataUseFromName(it->second);
    if (!use) return "--use: give rho, phase or both";
    s.Use = *use;
  }
  if (const auto it = o.Values.find("--roughness"); it != o.Values.end()) {
    if (it->second != "first" && it->second != "second") return "--roughness: give first or second";
    s.Order = it->second == "first" ? TRoughnessOrder::First : TRoughnessOrder::Second;
  }
  return std::nullopt;
}

}  // namespace orvika::cli
