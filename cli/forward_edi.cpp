// orvika-cli forward --edi: the model's response written as an EDI file,
// with optional reproducible noise, so a synthetic station can be handed out
// like field data.
#include <cmath>
#include <ostream>
#include "cli/options.h"
#include "core/formats/ediwriter.h"
#include "core/formats/filebytes.h"
#include "views/savefile.h"

namespace orvika::cli {

int WriteForwardEdi(const TOptions &o, const TSyntheticSounding &s, const DArray &rho,
                    const DArray &thickness, std::int32_t layers, std::ostream &err) {
  std::string error;
  const auto noise = NumberOption(o, "--noise", error);
  if (!error.empty()) return UsageError(err, error);
  if (noise && (!std::isfinite(*noise) || *noise < 0.0 || *noise > 1.0))
    return UsageError(err, "--noise: give a relative standard deviation from 0 to 1");
  std::uint64_t seed = TEdiStationResponse{}.Seed;
  if (auto e = ReadSeed(o, seed)) return UsageError(err, *e);
  if (!o.Values.count("--edi")) {
    if (noise || o.Values.count("--seed")) return UsageError(err, "--noise and --seed need --edi");
    return ExitOk;
  }

  const std::string &path = o.Values.at("--edi");
  std::vector<double> periods(s.Period.begin() + 1, s.Period.begin() + 1 + s.Count);
  TEdiStationResponse station = ModelResponse(periods, layers, rho, thickness);
  station.Station = FileStem(path);
  station.Noise = noise.value_or(station.Noise);
  station.Seed = seed;
  if (std::string failure = views::SaveFileAtomically(path, WriteEdi(station)); !failure.empty())
    return Fail(err, {ExitPicture, failure});
  return ExitOk;
}

}  // namespace orvika::cli
