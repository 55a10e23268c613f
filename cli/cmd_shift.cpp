// orvika-cli shift: the static factors a station's data suggest, from its
// two modes and from its neighbours, each with what it rests on. Nothing is
// applied: the factor goes to --static-shift of the command that inverts.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numeric>
#include <ostream>
#include "cli/options.h"
#include "cli/shiftoptions.h"
#include "core/batch/surveyshift.h"
#include "core/formats/filebytes.h"
#include "core/formats/jsonwriter.h"
#include "core/formats/reader.h"
#include "core/formats/soundingsource.h"
#include "core/formats/tftensor.h"
#include "core/method/shiftestimate.h"
#include "core/method/tensor.h"

namespace orvika::cli {

namespace {

std::string Short(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.4g", v);
  return text;
}

// The modes' estimate of a transfer-function file: xy and yx read as every
// command reads them, the tensor's verdicts where the file has the tensor.
TModeShift ModesOf(const std::string &path, const TTfOptions &read, const TModeShiftSettings &settings) {
  TModeShift refused;
  const TFileBytes file = ReadRegularFileBytes(path);
  if (file.Refusal) {
    refused.Refusal = Refuse("cannot open " + path + ": " + file.Refusal.Reason);
    return refused;
  }
  if (IdentifyReader(file.Bytes, path).Read == nullptr) {
    refused.Refusal = Refuse(path + " is a sounding file: one curve, no modes to compare");
    return refused;
  }
  TMtData modes[2];
  const TTfMode which[2] = {TTfMode::Xy, TTfMode::Yx};
  for (int m = 0; m < 2; ++m) {
    TTfOptions options = read;
    options.Mode = which[m];
    const TSoundingSource s = ParseSoundingSource(file.Bytes, FileStem(path), options, path);
    if (s.Read.Status != TReadStatus::Ok) {
      refused.Refusal = Refuse("no " + std::string(TfModeName(which[m])) + " mode: " + s.Read.Refusal.Reason);
      return refused;
    }
    modes[m] = ShiftStationOf(s, FileStem(path)).Curve;
  }
  std::vector<TPeriodVerdict> verdicts;
  const TTransferFunction tf = ReadTransferFunction(file.Bytes, FileStem(path), path);
  if (!tf.Refusal) {
    const TTensorAnalysis a = AnalyseTensor(TensorStationOf(tf).Rows);
    for (const TTensorPeriod &p : a.Periods)
      if (p.Verdict != TVerdict::Undefined) verdicts.push_back({p.Period, p.Verdict == TVerdict::OneD});
  }
  return EstimateShiftFromModes(modes[0], modes[1], verdicts, settings);
}

std::string ModesJson(const TModeShift &s) {
  if (s.Refusal) return JsonObject({JsonTextMember("refused", s.Refusal.Reason)});
  return JsonObject({JsonTextMember("chosen", s.Chosen), JsonMember("periods_s", JsonArray(s.Periods)),
                     JsonNumberMember("candidate_periods", static_cast<double>(s.Candidates)),
                     JsonNumberMember("log10_ratio_xy_yx", s.Log10Ratio),
                     JsonNumberMember("log10_ratio_sd", s.Log10RatioSd),
                     JsonMember("static_shift", JsonObject({JsonNumberMember("xy", s.FactorXy),
                                                            JsonNumberMember("yx", s.FactorYx)})),
                     JsonNumberMember("log10_factor_sd", s.Log10FactorSd)});
}

std::string NeighboursJson(const TNeighbourShift &s, bool given) {
  if (!given) return "null";
  if (s.Refusal) return JsonObject({JsonTextMember("refused", s.Refusal.Reason)});
  std::string names = "[";
  for (std::size_t i = 0; i < s.Neighbours.size(); ++i) names += (i ? ", " : "") + JsonString(s.Neighbours[i]);
  names += "]";
  return JsonObject({JsonMember("band_s", JsonArray(std::vector<double>{s.BandMin, s.BandMax})),
                     JsonMember("periods_s", JsonArray(s.Periods)), JsonMember("neighbours", names),
                     JsonNumberMember("log10_factor", s.Log10Factor),
                     JsonNumberMember("log10_factor_sd", s.Log10FactorSd),
                     JsonNumberMember("raw_factor", s.RawFactor), JsonFlagMember("snapped", s.Snapped),
                     JsonNumberMember("static_shift", s.Factor)});
}

void PrintModes(const TModeShift &s, std::ostream &out) {
  out << "From the modes: ";
  if (s.Refusal) {
    out << "none (" << s.Refusal.Reason << ")\n";
    return;
  }
  out << "rho_xy / rho_yx = " << Short(std::pow(10.0, s.Log10Ratio)) << " (log10 " << Short(s.Log10Ratio) << " +- "
      << Short(s.Log10RatioSd) << ") over " << s.Periods.size() << " of the " << s.Candidates << " periods of "
      << s.Chosen << ", " << Short(s.Periods.front()) << " to " << Short(s.Periods.back())
      << " s, where the phases agree\n"
      << "  to their geometric mean: xy times " << Short(s.FactorXy) << ", yx times " << Short(s.FactorYx)
      << " (log10 +- " << Short(s.Log10FactorSd) << ")\n";
}

void PrintNeighbours(const TNeighbourShift &s, const std::string &mode, bool given, std::ostream &out) {
  out << "From the neighbours (" << mode << "): ";
  if (!given) {
    out << "none given (name their files after FILE)\n";
    return;
  }
  if (s.Refusal) {
    out << "none (" << s.Refusal.Reason << ")\n";
    return;
  }
  out << "times " << Short(s.Factor);
  if (s.Snapped) out << " (" << Short(s.RawFactor) << ", within the tolerance of 1)";
  out << ", log10 " << Short(s.Log10Factor) << " +- " << Short(s.Log10FactorSd) << ", the median of "
      << s.Neighbours.size() << " neighbours over " << s.Periods.size() << " periods of the band "
      << Short(s.BandMin) << " to " << Short(s.BandMax) << " s:";
  for (const std::string &n : s.Neighbours) out << ' ' << n;
  out << '\n';
}

}  // namespace

int RunShift(const std::vector<std::string> &args, std::ostream &out, std::ostream &err) {
  std::string error;
  auto o = SplitOptions(args, error);
  if (!o) return UsageError(err, error);
  if (o->Positional.empty()) return UsageError(err, "shift needs a FILE, and its neighbours' files after it");
  TTfOptions read;
  if (std::string bad = ReadTfOptions(*o, read); !bad.empty()) return UsageError(err, bad);
  TNeighbourShiftSettings near;
  if (auto e = ReadNeighbourShiftSettings(*o, near)) return UsageError(err, *e);
  TModeShiftSettings modeSettings;

  const std::string &path = o->Positional[0];
  // Every file read in the one mode the neighbours compare.
  std::vector<TShiftStation> stations;
  for (const std::string &p : o->Positional) {
    const TSoundingSource s = ReadSoundingSource(p, read);
    if (s.Read.Status == TReadStatus::CannotOpen) return Fail(err, {ExitCannotOpen, "cannot open " + p + ": " + s.Read.Refusal.Reason});
    if (s.Read.Status != TReadStatus::Ok) return Fail(err, {ExitUnreadable, p + ": " + s.Read.Refusal.Reason});
    TShiftStation station = ShiftStationOf(s, FileStem(p));
    stations.push_back(std::move(station));
  }
  const TModeShift modes = ModesOf(path, read, modeSettings);
  const bool given = stations.size() > 1;
  const TNeighbourShift neighbours = given ? EstimateShiftFromNeighbours(stations, 0, near) : TNeighbourShift{};
  const std::string mode(TfModeName(read.Mode));

  if (o->Values.count("--json")) {
    out << "{\n  " << JsonTextMember("source", path) << ",\n  " << JsonTextMember("station", stations[0].Name)
        << ",\n  " << JsonTextMember("mode", mode) << ",\n  " << JsonMember("modes", ModesJson(modes)) << ",\n  "
        << JsonMember("neighbours", NeighboursJson(neighbours, given)) << "\n}\n";
  } else {
    out << "Static shift of " << stations[0].Name << " (" << path << "): factors that multiply rho_a\n";
    PrintModes(modes, out);
    PrintNeighbours(neighbours, mode, given, out);
    out << "Nothing is applied: give --static-shift F to the command that inverts.\n";
  }
  const bool none = modes.Refusal && (!given || neighbours.Refusal);
  return none ? ExitCannotStart : ExitOk;
}

}  // namespace orvika::cli
