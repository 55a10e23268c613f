#include "cli/layeredoptions.h"

#include <string>
#include <vector>
#include "cli/occamoptions.h"
#include "core/base/numtext.h"
#include "core/method/settingtexts.h"

namespace orvika::cli {

std::set<std::string> LayeredOptionNames() {
  return {"--layers", "--fix", "--margin", "--target", "--use", "--rho-floor", "--phase-floor"};
}

std::optional<std::string> ParseFixList(const std::string &text, std::vector<TLayerFix> &fixes) {
  for (const std::string &item : SplitList(text)) {
    const std::size_t equals = item.find('=');
    const std::optional<double> value =
        equals == std::string::npos ? std::nullopt : ParseReal(std::string_view(item).substr(equals + 1));
    const std::optional<TLayerFix> fix =
        value ? LayerFixNamed(std::string_view(item).substr(0, equals), *value) : std::nullopt;
    if (!fix) return "--fix: " + item + " is not rhoK=VALUE or hK=VALUE (K a layer from 1, as rho2=10)";
    fixes.push_back(*fix);
  }
  return std::nullopt;
}

std::optional<std::string> ReadLayeredSettings(const TOptions &o, TLayeredSettings &s) {
  if (const auto it = o.Values.find("--layers"); it != o.Values.end() && it->second == "auto") {
    s.Layers = 0;
  } else {
    std::int32_t layers = static_cast<std::int32_t>(s.Layers);
    if (auto e = CountOption(o, "--layers", 1, static_cast<std::int32_t>(MaxLayeredLayers), layers))
      return *e + " (or auto)";
    s.Layers = static_cast<std::size_t>(layers);
  }
  std::string error;
  if (const auto margin = NumberOption(o, "--margin", error); margin || !error.empty()) {
    if (!error.empty()) return error;
    if (!(*margin > 0.0 && *margin <= MaxEquivalenceMargin)) return PositiveAtMostText("--margin", MaxEquivalenceMargin);
    s.Margin = *margin;
  }
  if (const auto target = NumberOption(o, "--target", error); target || !error.empty()) {
    if (!error.empty()) return error;
    if (!(*target > 0.0 && *target <= MaxLayeredTarget)) return PositiveAtMostText("--target", MaxLayeredTarget);
    s.Target = *target;
  }
  if (auto e = ReadErrorFloors(o, s.Floors)) return e;
  if (const auto it = o.Values.find("--use"); it != o.Values.end()) {
    const auto use = DataUseFromName(it->second);
    if (!use) return "--use: give rho, phase or both";
    s.Use = *use;
  }
  if (const auto it = o.Values.find("--fix"); it != o.Values.end())
    if (auto e = ParseFixList(it->second, s.Fixed)) return e;
  if (const TRefusal bad = LayeredSettingsRefusal(s)) return "--fix: " + bad.Reason;
  return std::nullopt;
}

}  // namespace orvika::cli
