// orvika-cli forward --edi and --tem: the model's MT response written as an
// EDI file and its central-loop TEM sounding, with optional reproducible
// noise, so a synthetic station can be handed out like field data.
#include <cmath>
#include <ostream>
#include "cli/options.h"
#include "core/base/numtext.h"
#include "core/formats/ediwriter.h"
#include "core/formats/filebytes.h"
#include "core/formats/temsynthetic.h"
#include "views/savefile.h"

namespace orvika::cli {

namespace {

struct TForwardNoise {
  std::optional<double> Noise;
  std::uint64_t Seed = TEdiStationResponse{}.Seed;
};

// --noise and --seed, which the EDI and the TEM file share; a usage error's
// text otherwise.
std::optional<std::string> ReadForwardNoise(const TOptions &o, TForwardNoise &n) {
  std::string error;
  n.Noise = NumberOption(o, "--noise", error);
  if (!error.empty()) return error;
  if (n.Noise && (!std::isfinite(*n.Noise) || *n.Noise < 0.0 || *n.Noise > 1.0))
    return "--noise: give a relative standard deviation from 0 to 1";
  if (auto e = ReadSeed(o, n.Seed)) return e;
  if (!o.Values.count("--edi") && !o.Values.count("--tem") && (n.Noise || o.Values.count("--seed")))
    return "--noise and --seed need --edi or --tem";
  return std::nullopt;
}

int WriteTem(const TOptions &o, const TForwardNoise &n, const DArray &rho, const DArray &thickness,
             std::int32_t layers, std::ostream &err) {
  const bool radius = o.Values.count("--loop-radius") > 0, side = o.Values.count("--loop-side") > 0;
  if (!o.Values.count("--tem")) {
    if (radius || side) return UsageError(err, "--loop-radius and --loop-side need --tem");
    return ExitOk;
  }
  if (radius == side) return UsageError(err, "--tem needs the loop: give --loop-radius A or --loop-side L, one of them");
  const std::string name = radius ? "--loop-radius" : "--loop-side";
  std::string error;
  const auto size = NumberOption(o, name, error);
  if (!error.empty()) return UsageError(err, error);
  if (!size || !std::isfinite(*size) || !(*size > 0.0)) return UsageError(err, name + ": give the loop's size in m, above 0");
  TTemSyntheticRequest request;
  request.SquareLoop = side;
  request.LoopSize = *size;
  request.Noise = n.Noise.value_or(0.0);
  request.Seed = n.Seed;
  const TTemSounding s = SyntheticTemSounding(request, layers, rho, thickness);
  std::string comment = "A synthetic central-loop sounding written by orvika-cli forward";
  if (request.Noise > 0.0) {
    comment += ", Gaussian relative noise ";
    comment += RoundTripNumber(request.Noise);
    comment += ", seed ";
    comment += std::to_string(request.Seed);
  }
  const std::string &path = o.Values.at("--tem");
  if (std::string failure = views::SaveFileAtomically(path, FormatTemSounding(s, comment)); !failure.empty())
    return Fail(err, {ExitPicture, failure});
  return ExitOk;
}

}  // namespace

int WriteForwardEdi(const TOptions &o, const TSyntheticSounding &s, const DArray &rho,
                    const DArray &thickness, std::int32_t layers, std::ostream &err) {
  TForwardNoise noise;
  if (auto e = ReadForwardNoise(o, noise)) return UsageError(err, *e);
  if (o.Values.count("--edi")) {
    const std::string &path = o.Values.at("--edi");
    std::vector<double> periods(s.Period.begin() + 1, s.Period.begin() + 1 + s.Count);
    TEdiStationResponse station = ModelResponse(periods, layers, rho, thickness);
    station.Station = FileStem(path);
    station.Noise = noise.Noise.value_or(station.Noise);
    station.Seed = noise.Seed;
    if (std::string failure = views::SaveFileAtomically(path, WriteEdi(station)); !failure.empty())
      return Fail(err, {ExitPicture, failure});
  }
  return WriteTem(o, noise, rho, thickness, layers, err);
}

}  // namespace orvika::cli
